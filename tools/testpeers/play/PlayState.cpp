#include "tools/testpeers/play/PlayState.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace testpeers {

namespace {

constexpr int kFormat = 1;

} // namespace

PlayState PlayState::NewPlayer() {
    PlayState state;
    state.account = "player";
    return state;
}

std::string PlayState::ToJson() const {
    nlohmann::ordered_json j;
    j["format"] = kFormat;
    j["account"] = account;
    j["playerName"] = playerName;
    j["level"] = level;
    j["exp"] = exp;
    j["guideFinished"] = guideFinished;
    j["gameCurrency"] = gameCurrency;
    j["diamond"] = diamond;
    j["passwordCard"] = passwordCard;
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const auto& [id, value] : items) {
        list[std::to_string(id)] = value;
    }
    j["items"] = std::move(list);
    return j.dump(2) + "\n";
}

std::optional<PlayState> PlayState::FromJson(const std::string& text, std::string& error) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.value("format", 0) != kFormat) {
            error = "unknown format " + std::to_string(j.value("format", 0));
            return std::nullopt;
        }
        PlayState state;
        state.account = j.at("account").get<std::string>();
        state.playerName = j.at("playerName").get<std::string>();
        state.level = j.at("level").get<int>();
        state.exp = j.at("exp").get<int>();
        state.guideFinished = j.at("guideFinished").get<bool>();
        state.gameCurrency = j.at("gameCurrency").get<int>();
        state.diamond = j.at("diamond").get<int>();
        state.passwordCard = j.value("passwordCard", 0);
        for (const auto& [key, value] : j.at("items").items()) {
            std::size_t used = 0;
            const int id = std::stoi(key, &used);
            if (used != key.size()) {
                error = "item id '" + key + "' is not a number";
                return std::nullopt;
            }
            state.items[id] = value.get<int>();
        }
        return state;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<PlayState> PlayState::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return NewPlayer();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto state = FromJson(text.str(), error);
    if (!state) {
        error = file.string() + ": " + error;
    }
    return state;
}

bool PlayState::Save(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson();
        if (!out.flush()) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::filesystem::path DefaultPlayStateFile() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') {
        return std::filesystem::path(state) / "csplayserver" / "state.json";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / "csplayserver" / "state.json";
    }
    return "csplayserver-state.json";
}

} // namespace testpeers
