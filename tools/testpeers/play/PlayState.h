#pragma once

// PlayState: what the play server keeps of its one player between runs, in a JSON file of its own:
// the account and name, level and experience, whether the tutorial is finished, the balances and the
// inventory (hero and weapon levels, fragment counts). A missing file is a new player; a file that
// does not read is reported and left as it is (the server then starts a new player in memory and
// saves elsewhere only when told), so a broken save is never overwritten unasked. The mailbox, the
// day's tasks and the stores' lists came later: a file without them reads as a player with none.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

// One mail of the mailbox; the state as MailData::State numbers it (0 unread, 1 read, 2 collected).
struct PlayMail {
    std::string id;
    int state = 0;
    std::string title;
    std::string content;
    std::int64_t sentTicks = 0; // UTC
    std::vector<std::pair<int, int>> items;
};

// One daily-task slot: a task (its id, progress and rewards) or, with task id 0, empty until
// `openTicks` (UTC).
struct PlayTaskSlot {
    int taskId = 0;
    int progress = 0;
    int amount = 0;
    int rewardIntegral = 0;
    std::vector<std::pair<int, int>> rewardItems;
    std::int64_t openTicks = 0;
};

// The day's tasks: the local day they were drawn for (-1: none yet), the points, the points box's
// place in its cycle (-1: none claimed), the fast finishes used and the draws made (the draw's seed).
struct PlayTaskDay {
    std::int64_t day = -1;
    int integral = 0;
    int integralIndex = -1;
    int fastFinished = 0;
    int draws = 0;
    std::vector<PlayTaskSlot> slots;
};

// A store's list: when it ends (UTC ticks; 0, never) and the shelves bought against their limits.
struct PlayStoreList {
    std::int64_t expiresTicks = 0;
    std::vector<int> bought;
};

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
    // The reward-box row: (box id, seconds left of its unlock when saved), one unlocking at a time;
    // and the position in the box sequence of the last box given (none yet: -1).
    std::vector<std::pair<int, int>> boxes;
    int boxIndex = -1;
    // The mailbox, newest first, and the number of the next mail; whether the phone binding's reward
    // was sent.
    std::vector<PlayMail> mails;
    int nextMailId = 1;
    bool phoneRewardGiven = false;
    PlayTaskDay tasks;
    // By store id.
    std::map<int, PlayStoreList> stores;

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
