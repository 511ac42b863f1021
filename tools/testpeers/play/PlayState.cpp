/*
 * Turns the player's state into JSON text and back, and moves that text to and from disk. Load
 * reads the whole file and hands it to FromJson; Save writes what ToJson returns to a temporary
 * file and renames it into place. Some keys are required and others fall back to defaults, so the
 * reading side decides which older files still load. The reading helpers throw on bad input and
 * rely on FromJson, which catches and turns the exception into its error text.
 */
#include "tools/testpeers/play/PlayState.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace testpeers {

namespace {

// Written into each file and compared for equality on reading. A file with another number, or with
// none (read as 0), is refused, so raising this makes existing saves unreadable unless FromJson
// also learns to take the old number.
constexpr int kFormat = 1;

// Each pair becomes a two-element array, so {7, 3} is written as [7, 3]. Starting from array()
// makes an empty vector come out as [] and not as null.
nlohmann::ordered_json PairsJson(const std::vector<std::pair<int, int>>& pairs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [a, b] : pairs) {
        list.push_back({a, b});
    }
    return list;
}

// The inverse of PairsJson. A pair with fewer than two elements, or with a value that is not a
// number, throws; elements after the second are ignored.
std::vector<std::pair<int, int>> PairsOf(const nlohmann::json& list) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& pair : list) {
        pairs.emplace_back(pair.at(0).get<int>(), pair.at(1).get<int>());
    }
    return pairs;
}

nlohmann::ordered_json TasksJson(const PlayTaskDay& tasks) {
    nlohmann::ordered_json j;
    j["day"] = tasks.day;
    j["integral"] = tasks.integral;
    j["integralIndex"] = tasks.integralIndex;
    j["fastFinished"] = tasks.fastFinished;
    j["draws"] = tasks.draws;
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const PlayTaskSlot& slot : tasks.slots) {
        nlohmann::ordered_json s;
        s["taskId"] = slot.taskId;
        s["progress"] = slot.progress;
        s["amount"] = slot.amount;
        s["rewardIntegral"] = slot.rewardIntegral;
        s["rewardItems"] = PairsJson(slot.rewardItems);
        s["openTicks"] = slot.openTicks;
        slots.push_back(std::move(s));
    }
    j["slots"] = std::move(slots);
    return j;
}

// The fallbacks repeat the initial values in PlayTaskDay and PlayTaskSlot and have to change
// together with them. They apply to absent keys only: a key with a value of the wrong type still
// throws, and so does a slot without a taskId.
PlayTaskDay TasksOf(const nlohmann::json& j) {
    PlayTaskDay tasks;
    tasks.day = j.value("day", std::int64_t{-1});
    tasks.integral = j.value("integral", 0);
    tasks.integralIndex = j.value("integralIndex", -1);
    tasks.fastFinished = j.value("fastFinished", 0);
    tasks.draws = j.value("draws", 0);
    if (j.contains("slots")) {
        for (const auto& s : j.at("slots")) {
            PlayTaskSlot slot;
            slot.taskId = s.at("taskId").get<int>();
            slot.progress = s.value("progress", 0);
            slot.amount = s.value("amount", 0);
            slot.rewardIntegral = s.value("rewardIntegral", 0);
            if (s.contains("rewardItems")) {
                slot.rewardItems = PairsOf(s.at("rewardItems"));
            }
            // value() returns the type of its fallback, so the 64-bit zero matters: with a plain 0
            // the tick count would be converted to int and cut short.
            slot.openTicks = s.value("openTicks", std::int64_t{0});
            tasks.slots.push_back(std::move(slot));
        }
    }
    return tasks;
}

// stoi stops at the first character that is not a digit, so "12a" gives 12 with used = 2 against a
// size of 3 and is rejected here. Text with no leading number, or a number too large for int,
// already throws inside stoi.
int KeyNumber(const std::string& key, std::string_view what) {
    std::size_t used = 0;
    const int id = std::stoi(key, &used);
    if (used != key.size()) {
        throw std::invalid_argument(std::string(what) + " '" + key + "' is not a number");
    }
    return id;
}

} // namespace

PlayState PlayState::NewPlayer() {
    PlayState state;
    state.account = "player";
    return state;
}

// ordered_json keeps the order of insertion, so the file's keys follow the order of the
// assignments below. A field added here also has to be read in FromJson, or it is lost at the next
// load.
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
        // JSON object keys are strings, so the id is written as text and FromJson parses it back.
        list[std::to_string(id)] = value;
    }
    j["items"] = std::move(list);
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (const auto& [id, seconds] : boxes) {
        // An array keeps the order of the row and allows the same box id twice, which an object
        // keyed by id would not.
        row.push_back({id, seconds});
    }
    j["boxes"] = std::move(row);
    j["boxIndex"] = boxIndex;
    nlohmann::ordered_json mailbox = nlohmann::ordered_json::array();
    for (const PlayMail& mail : mails) {
        nlohmann::ordered_json m;
        m["id"] = mail.id;
        m["state"] = mail.state;
        m["title"] = mail.title;
        m["content"] = mail.content;
        m["sentTicks"] = mail.sentTicks;
        m["items"] = PairsJson(mail.items);
        mailbox.push_back(std::move(m));
    }
    j["mails"] = std::move(mailbox);
    j["nextMailId"] = nextMailId;
    j["phoneRewardGiven"] = phoneRewardGiven;
    j["tasks"] = TasksJson(tasks);
    nlohmann::ordered_json lists = nlohmann::ordered_json::object();
    for (const auto& [id, store] : stores) {
        // The library takes a braced list made up of pairs that start with a string as an object,
        // so this gives one with the keys expiresTicks and bought.
        lists[std::to_string(id)] = {{"expiresTicks", store.expiresTicks}, {"bought", store.bought}};
    }
    j["stores"] = std::move(lists);
    return j.dump(2) + "\n";
}

// Fills a local state and returns it only at the end, so a failure halfway never hands out a
// partly read player.
std::optional<PlayState> PlayState::FromJson(const std::string& text, std::string& error) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // Text that is valid JSON but not an object makes value() throw, which ends in the handler
        // below like a syntax error.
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
        // Optional, unlike the balances above: a file without this key still loads, with 0.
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
        if (j.contains("boxes")) {
            for (const auto& box : j.at("boxes")) {
                state.boxes.emplace_back(box.at(0).get<int>(), box.at(1).get<int>());
            }
        }
        state.boxIndex = j.value("boxIndex", -1);
        if (j.contains("mails")) {
            for (const auto& m : j.at("mails")) {
                PlayMail mail;
                mail.id = m.at("id").get<std::string>();
                mail.state = m.value("state", 0);
                mail.title = m.value("title", std::string());
                mail.content = m.value("content", std::string());
                mail.sentTicks = m.value("sentTicks", std::int64_t{0});
                if (m.contains("items")) {
                    mail.items = PairsOf(m.at("items"));
                }
                state.mails.push_back(std::move(mail));
            }
        }
        // Has to come after the mails are read, because the fallback counts them: with three mails
        // and no stored number, the next is 4.
        state.nextMailId = j.value("nextMailId", static_cast<int>(state.mails.size()) + 1);
        state.phoneRewardGiven = j.value("phoneRewardGiven", false);
        if (j.contains("tasks")) {
            state.tasks = TasksOf(j.at("tasks"));
        }
        if (j.contains("stores")) {
            for (const auto& [key, value] : j.at("stores").items()) {
                PlayStoreList list;
                list.expiresTicks = value.value("expiresTicks", std::int64_t{0});
                list.bought = value.value("bought", std::vector<int>());
                state.stores[KeyNumber(key, "store id")] = std::move(list);
            }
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
    // Copies the whole file. An empty file gives empty text, which the parser rejects, so it is
    // reported and does not pass for a new player.
    text << in.rdbuf();
    auto state = FromJson(text.str(), error);
    if (!state) {
        // FromJson knows only the text, so the path is put in front of its message here.
        error = file.string() + ": " + error;
    }
    return state;
}

// The old file stays whole until the new text is completely written; a failure before the rename
// leaves it as it was.
bool PlayState::Save(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    // A bare name, such as the last fallback of DefaultPlayStateFile, has no parent and needs no
    // folder. A folder that could not be made shows up below, when the temporary file fails to
    // open.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // Kept in the same folder as the target, since a rename cannot cross file systems.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson();
        // A failed open or write leaves the stream in a failed state, so this one test after
        // flushing covers those as well.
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

// A variable that is set but empty counts as unset; otherwise the path would start at the current
// folder.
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
