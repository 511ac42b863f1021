#pragma once

// PlayState: what the play server keeps of its one player between runs, in a JSON file of its own:
// the account and name, level and experience, whether the tutorial is finished, the balances and the
// inventory (hero and weapon levels, fragment counts). A missing file is a new player; a file that
// does not read is reported and left as it is (the server then starts a new player in memory and
// saves elsewhere only when told), so a broken save is never overwritten unasked.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testpeers {

struct PlayState {
    std::string account;
    std::string playerName = "玩家";
    int level = 1;
    int exp = 0;
    bool guideFinished = false;
    int gameCurrency = 0;
    int diamond = 0;
    int passwordCard = 0;
    // Item id -> level of a hero or weapon (owned when above 0) or count of a fragment.
    std::map<int, int> items;

    // A new player of the default account, with nothing yet (the server gives the starting items).
    static PlayState NewPlayer();

    std::string ToJson() const;
    // Empty, with `error` set, when the text is not a state.
    static std::optional<PlayState> FromJson(const std::string& text, std::string& error);

    // The state in `file`: a new player when there is none; empty, with `error` set, when it does not
    // read.
    static std::optional<PlayState> Load(const std::filesystem::path& file, std::string& error);
    // Writes the state to `file` (through a file beside it, renamed over it); false with `error`.
    bool Save(const std::filesystem::path& file, std::string& error) const;
};

// Where the play server keeps its state unless told: $XDG_STATE_HOME/csplayserver/state.json, else
// ~/.local/state/csplayserver/state.json, else ./csplayserver-state.json.
std::filesystem::path DefaultPlayStateFile();

} // namespace testpeers
