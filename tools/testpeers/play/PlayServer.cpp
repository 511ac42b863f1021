/*
 * Runs the HTTP configuration, the main server and the team matches around one player account.
 * Start loads or creates the state, the constructor hands its parts to the player, tasks and
 * stores objects, and these own the live values from then on. The server's own state copy stays
 * current only for the profile: names, flags, the box sequence's index and the mail counter,
 * guarded by the mutex. A finished match is replayed, applied to the account, counted for the
 * tasks and may add a box. Reading the state merges the live values back in, and a save writes
 * that merged form.
 */
#include "tools/testpeers/play/PlayServer.h"

#include "client/GVGResultRecord.h"
#include "client/MyGVG.h"
#include "client/TeamMatchRobotNames.h"
#include "combat/Combat.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/GVG.h"
#include "gamedata/HeroType.h"
#include "gamedata/ItemCategory.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/ItemQuality.h"
#include "gamedata/MagicBoxPrizeCfg.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "gamedata/PackageInitItemCsv.h"
#include "gamedata/WeaponType.h"
#include "math/Fix64.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgNo.h"
#include "platform/Clock.h"
#include "tools/testpeers/play/PlayDailyTasks.h"
#include "tools/testpeers/play/PlayMailbox.h"
#include "tools/testpeers/play/PlayRules.h"
#include "tools/testpeers/play/PlayStores.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace testpeers {

namespace {

constexpr int kStartGameCurrency = 2000;
constexpr int kStartDiamond = 200;
// The tutorial's experience, given once.
constexpr int kTutorialExp = 50;
// Ticks a game-mode server runs beyond the match's own length: the hero choice before it and the
// result after it.
constexpr int kExtraMatchSeconds = 90;
constexpr double kTicksPerSecond = 61.0;

bool IsLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1";
}

// Turns owned item counts into levels by kind, matching each item's table name through `parse`;
// items with no count above 0 or with a name that does not parse are left out. The level is the
// count itself, held at 255 because it is stored in one byte: a count of 300 gives 255, where a
// bare cast would wrap to 44.
template <typename Kind, typename Parse>
SlotMap<Kind, std::uint8_t> Owned(const std::map<int, int>& items, ItemCategory category, Parse parse) {
    SlotMap<Kind, std::uint8_t> levels;
    for (const int id : ItemCsv::GetItemIdsByCategory(category)) {
        const auto it = items.find(id);
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
        if (it == items.end() || it->second <= 0 || item == nullptr) {
            continue;
        }
        if (const std::optional<Kind> kind = parse(item->name)) {
            levels.Set(*kind, static_cast<std::uint8_t>(std::min(it->second, 255)));
        }
    }
    return levels;
}

// What opening a box gives on this server: the middle of its prize row's game-currency and diamond
// ranges, its total of fragments shared evenly among the first blue fragment kinds of its pool, and
// the items it always gives. (A server of the game draws them; this one keeps them plain.)
MainServerPlayer::BoxContents BoxContentsOf(int boxId) {
    MainServerPlayer::BoxContents contents;
    const MagicBoxPrizeCfg::Line* prize = MagicBoxPrizeCfg::GetMagicBoxCfgById(boxId);
    if (prize == nullptr) {
        return contents;
    }
    if (prize->金币Id != 0) {
        contents.emplace_back(prize->金币Id, (prize->金币[0] + prize->金币[1]) / 2);
    }
    // Game currency rounds its middle down and diamonds round theirs up: a range of 5 to 8 gives 6
    // currency but 7 diamonds. A diamond range of 0 to 0 adds no entry at all.
    if (prize->钻石Id != 0 && prize->钻石[0] + prize->钻石[1] > 0) {
        contents.emplace_back(prize->钻石Id, (prize->钻石[0] + prize->钻石[1] + 1) / 2);
    }
    std::vector<int> fragments =
        prize->GetItemIdsByCategoryAndQuality(1, ItemCategory::碎片, ItemQuality::蓝色);
    // Keeps no more kinds than the pool has, and a negative kind count in the table is taken as 0,
    // since the cast to an unsigned size would otherwise make it huge.
    fragments.resize(
        std::min<std::size_t>(fragments.size(), static_cast<std::size_t>(std::max(0, prize->蓝色碎片种类))));
    for (std::size_t i = 0; i < fragments.size() && prize->总碎片 > 0; ++i) {
        // The first kinds take the remainder one by one, so the shares add up to the total: 10
        // fragments over 3 kinds give 4, 3 and 3. With 2 fragments over 3 kinds the last share is
        // 0 and is skipped. The division cannot meet an empty list, because the loop does not run
        // then.
        const int share = prize->总碎片 / static_cast<int>(fragments.size()) +
                          (static_cast<int>(i) < prize->总碎片 % static_cast<int>(fragments.size()) ? 1 : 0);
        if (share > 0) {
            contents.emplace_back(fragments[i], share);
        }
    }
    for (const auto& [id, count] : prize->必出的物品) {
        contents.emplace_back(id, count);
    }
    return contents;
}

MainServerPlayer::Account AccountOf(const PlayState& state) {
    MainServerPlayer::Account account;
    account.gameCurrency = state.gameCurrency;
    account.diamond = state.diamond;
    account.level = state.level;
    account.exp = state.exp;
    account.passwordCard = state.passwordCard;
    account.items = state.items;
    // The heroes and weapons lists come from the item table, not from what the player owns;
    // ownership is in `items`.
    account.heroes = ItemCsv::GetItemIdsByCategory(ItemCategory::英雄);
    account.weapons = ItemCsv::GetItemIdsByCategory(ItemCategory::武器);
    return account;
}

} // namespace

std::unique_ptr<PlayServer> PlayServer::Start(PlayServerOptions options, std::string& error) {
    if (!IsLoopback(options.address)) {
        error = "loopback addresses only (127.0.0.1, ::1), not " + options.address;
        return nullptr;
    }
    PlayState state = PlayState::NewPlayer();
    bool fresh = true;
    if (!options.stateFile.empty()) {
        std::error_code ec;
        // Asked before loading, because it decides below whether the starting balances, items, box
        // and mail are given. An existing file keeps what it holds, even balances of 0.
        fresh = !std::filesystem::exists(options.stateFile, ec);
        auto loaded = PlayState::Load(options.stateFile, error);
        if (!loaded) {
            return nullptr;
        }
        state = std::move(*loaded);
    }
    if (fresh) {
        state.gameCurrency = kStartGameCurrency;
        state.diamond = kStartDiamond;
        state.items.clear();
        for (const auto& [id, count] : PackageInitItemCsv::initItemIds()) {
            // Adds instead of assigning, so an item that the table lists in several rows gets
            // their sum.
            state.items[id] += count;
        }
        state.boxes.clear();
        // GiveNextBox takes both the row and the index by reference; -1 stands before the
        // sequence's first box.
        state.boxIndex = -1;
        play_rules::GiveNextBox(state.boxes, state.boxIndex);
        state.mails = {play_mail::WelcomeMail(state.nextMailId++, platform::CurrentClock()->UtcNowTicks())};
    }
    std::unique_ptr<PlayServer> server(new PlayServer(std::move(options), std::move(state)));
    if (!server->StartHttp(error)) {
        return nullptr;
    }
    // The saved text is still empty here, so a server with a state file writes it at once, before
    // a client has changed anything.
    server->SaveIfChanged();
    return server;
}

// The main server reads its address from the member, since the parameter has been moved from; this
// needs mOptions declared before mMain in the class. The player object must exist before SetBoxes,
// which reads the level and cards from it.
PlayServer::PlayServer(PlayServerOptions options, PlayState state)
    : mOptions(std::move(options))
    , mState(std::move(state))
    , mMain(mOptions.address, 4) {
    mPlayer.emplace(AccountOf(mState));
    SetBoxes(mState.boxes);
    mPlayer->SetMails(play_mail::ToMessages(mState.mails));
    MainServerPlayer::AccountService account;
    account.sayCode = [this](const std::string& line) {
        Print(line);
    };
    account.phoneBound = [this](const std::string& number) {
        std::vector<std::shared_ptr<Msg>> pushes;
        int mailNumber = 0;
        {
            // The flag and the mail number are taken in one locked step, so two bindings at once
            // cannot both get the reward. The lock is released before the player object is called.
            // A later binding answers with no pushes.
            const std::lock_guard lock(mMutex);
            if (mState.phoneRewardGiven) {
                return pushes;
            }
            mState.phoneRewardGiven = true;
            mailNumber = mState.nextMailId++;
        }
        pushes.push_back(mPlayer->AddMail(play_mail::ToMessage(
            play_mail::PhoneBindingMail(mailNumber, platform::CurrentClock()->UtcNowTicks()))));
        Print("phone " + number + " bound: its reward is in the mailbox");
        return pushes;
    };
    mPlayer->SetAccountService(std::move(account));
    mPlayer->Serve(mMain);
    ServeAccount();
    PlayTaskRules taskRules = ReadPlayTaskRules();
    // Boxes bought in the store and the task points' boxes open as they come.
    std::map<int, MainServerPlayer::BoxContents> gifts;
    for (const auto& shelf : mPlayer->Store(StoreID::宝箱商店)) {
        gifts[shelf.itemId] = BoxContentsOf(shelf.itemId);
    }
    // Must run before the rules are moved into the daily tasks below, which would leave this list
    // unusable.
    for (const auto& [boxId, need] : taskRules.integralBoxes) {
        gifts[boxId] = BoxContentsOf(boxId);
    }
    mPlayer->SetGiftBoxContents(std::move(gifts));
    mTasks = std::make_unique<PlayDailyTasks>(std::move(taskRules), mState.tasks, *mPlayer);
    mTasks->Serve(mMain);
    mStores = std::make_unique<PlayStores>(mState.stores, *mPlayer);
    // A new day is seen at the first request after local midnight.
    mMain.BeforeEachScript([this] {
        mStores->Check();
        if (auto tasks = mTasks->Check()) {
            mMain.Push(tasks);
        }
    });

    TeamMatchOptions matches;
    matches.map = "GVGMap01";
    matches.seed = 1;
    matches.gameMode.address = mOptions.address;
    // The limit is counted in ticks: a 300-second match gives (300 + 90) * 61 = 23790. A faster
    // pace shortens each tick and leaves this count alone, so the match keeps its full number of
    // ticks.
    const double seconds = static_cast<double>(GVG::common().一局时间) + kExtraMatchSeconds;
    matches.gameMode.tickLimit = static_cast<int>(std::ceil(seconds * kTicksPerSecond));
    matches.gameMode.tickLength /= std::max(1, mOptions.pace);
    // An explicit 0 means no robots; only a negative option falls back to the rules' place count
    // less one, so 10 places give 9 robots.
    const int robots = mOptions.robots >= 0 ? mOptions.robots : std::max(0, GVG::common().玩家数量上限 - 1);
    for (int i = 0; i < robots; ++i) {
        matches.robots.emplace_back(HeroRobotDifficulty::简单, CampId::None);
    }
    // The robots join as in an offline match: after the entry settles, one at each interval, counted in
    // ticks so that they keep pace with the match.
    matches.robotFirstTicks =
        static_cast<int>(std::lround(MyGVG::kOfflineEnterSettleSeconds * kTicksPerSecond));
    // Seconds are rounded to the nearest tick, so 1.5 seconds become 92 ticks. The floor of 1
    // keeps a very short interval from becoming 0.
    matches.robotIntervalTicks =
        std::max(1, static_cast<int>(std::lround(MyGVG::kOfflineRobotIntervalSeconds * kTicksPerSecond)));
    matches.entryOf = [this](int n) {
        return EntryOf(n);
    };
    matches.seedOf = [](int match) {
        return static_cast<std::int32_t>(1 + match);
    };
    matches.completeResult = [this](Msgs::GVGResult& result, const TeamMatch& match) {
        return CompleteResult(result, match);
    };
    // Created last, because its callbacks reach the player and the tasks set up above.
    mMatches.emplace(mMain, std::move(matches));
}

// The callback goes first, since it uses the tasks and stores, which are destroyed before the main
// server that would call it. The HTTP server must be stopped before the join, as its thread stays
// in the listening call until then. The save comes while the members it reads are still alive.
PlayServer::~PlayServer() {
    mMain.BeforeEachScript(nullptr);
    if (mHttp) {
        mHttp->stop();
    }
    if (mHttpThread.joinable()) {
        mHttpThread.join();
    }
    SaveIfChanged();
}

bool PlayServer::StartHttp(std::string& error) {
    mHttp = std::make_unique<httplib::Server>();
    // One request a connection: a client's idle connection would hold the server's stop for seconds.
    mHttp->set_keep_alive_max_count(1);
    mHttp->Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(ConfigJson(), "application/json");
    });
    // Binding here and listening on the thread means the port is known, and a failure can be
    // reported, before Start returns.
    mHttpPort = mHttp->bind_to_any_port(mOptions.address);
    if (mHttpPort <= 0) {
        error = "cannot bind the configuration's HTTP server on " + mOptions.address;
        return false;
    }
    mHttpThread = std::thread([this] { mHttp->listen_after_bind(); });
    return true;
}

std::string PlayServer::configUrl() const {
    // An IPv6 host needs brackets in a URL, otherwise its colons run into the one before the port.
    const std::string host = mOptions.address == "::1" ? "[::1]" : mOptions.address;
    return "http://" + host + ":" + std::to_string(mHttpPort) + "/config";
}

std::string PlayServer::ConfigJson() const {
    nlohmann::ordered_json config;
    config["Version"] = mOptions.version;
    config["GsIp"] = mMain.address();
    config["GsPort"] = std::to_string(mMain.port());
    config["AutoCreateAccount"] = ""; // empty: a login of an unknown account creates it
    config["BanShu"] = "false";
    config["AndroidEnabledRecharge"] = "true";
    config["Maintain"] = "false";
    config["UpdateNotice"] = "本机游戏服务器";
    return config.dump();
}

void PlayServer::ServeAccount() {
    using Peer = MainServerPeer;
    mMain.On(MsgNoNS::Game::ReqLogin, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqLogin>(msg);
        if (!req) {
            return Peer::Silence();
        }
        // Checked before anything is stored, so a refused login does not claim the account name.
        if (req->version.value_or("") != mOptions.version) {
            Print("login refused: client version " + req->version.value_or("") + ", server " +
                  mOptions.version);
            return Peer::Reply(std::make_shared<Msgs::ResLogin>(Msgs::ResLogin::ErrorNo::版本不正确));
        }
        std::string account;
        std::string name;
        bool guideFinished = false;
        {
            const std::lock_guard lock(mMutex);
            const std::string asked = req->playerAccount.value_or(req->mobileNO.value_or(""));
            // "player" marks an account that has not been named yet. The first login that brings a
            // non-empty name sets it for good: after a login as "a", one as "b" is still answered
            // with "a". The mobile number is used only when the account field is absent, not when
            // it is empty.
            if (!asked.empty() && mState.account == "player") {
                mState.account = asked;
            }
            account = mState.account;
            name = mState.playerName;
            guideFinished = mState.guideFinished;
        }
        auto data = std::make_shared<PlayerData>(mPlayer->Data());
        Peer::Answer answer;
        // The login reply leads, and the balances, box row and tasks follow it in this order.
        answer.replies.push_back(
            std::make_shared<Msgs::ResLogin>(account, name, data, false, guideFinished, ""));
        for (auto& state : mPlayer->StateMessages()) {
            answer.replies.push_back(std::move(state));
        }
        // The reward-box row, as a server pushes it with the account: the slots show their boxes at once.
        answer.replies.push_back(mPlayer->BoxRowMessage());
        answer.replies.push_back(mTasks->Message());
        Print("signed in: " + name);
        return answer;
    });
    mMain.On(MsgNoNS::Game::ReqCreateAccount, [](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqCreateAccount>(msg);
        return req ? Peer::Reply(std::make_shared<Msgs::ResCreateAccount>(
                         req->account, Msgs::ResCreateAccount::ErrorNo::成功))
                   : Peer::Silence();
    });
    mMain.On(MsgNoNS::Game::ReqGuideCombatFinish, [this](const std::shared_ptr<Msg>&) {
        bool first = false;
        std::string name;
        {
            const std::lock_guard lock(mMutex);
            // Testing and setting the flag under one lock gives the experience once, however often
            // the request comes; a repeat adds 0.
            first = !mState.guideFinished;
            mState.guideFinished = true;
            name = mState.playerName;
        }
        // Read before the experience is added, because the reply carries the old level and
        // experience together with the gain, while the state messages ahead of it carry the new
        // values.
        const PlayerData before = mPlayer->Data();
        const int add = first ? kTutorialExp : 0;
        AddExp(add);
        Peer::Answer answer;
        answer.replies = mPlayer->StateMessages();
        answer.replies.push_back(
            std::make_shared<Msgs::ResGuideCombatFinish>(name, 0, before.mLevel, before.mExp, add));
        return answer;
    });
}

std::shared_ptr<CCEnter> PlayServer::EntryOf(int n) {
    const MainServerPlayer::Account account = mPlayer->Snapshot();
    std::string name;
    std::string login;
    {
        const std::lock_guard lock(mMutex);
        name = mState.playerName;
        login = mState.account;
    }
    // Entry 0 keeps the plain name and later ones are numbered from 2, so entry 1 of "Ann" is
    // "Ann2".
    if (n > 0) {
        name += std::to_string(n + 1);
    }
    return std::make_shared<CCEnter>(
        login, name, CampId::CampA, Owned<HeroType>(account.items, ItemCategory::英雄, &HeroTypeFromName),
        Owned<WeaponType>(account.items, ItemCategory::武器, &WeaponTypeFromName));
}

std::shared_ptr<Msgs::GVGResult> PlayServer::ReplayResult(const TeamMatch& match,
                                                          const std::string& name) const {
    const CSRef<GVG> replay = GVG::CreateGVGByName(match.map, 1, true);
    if (!replay || !match.peer) {
        return nullptr;
    }
    replay->SetRobotNames(TeamMatchRobotNames());
    // The same map, seed and frames must lead to the same match, so a seed other than the one the
    // match ran with would make the replay drift from it. Driving stops at the first result, and
    // later frames are ignored.
    replay->Init(match.seed);
    for (const auto& frame : match.peer->recordedFrames()) {
        replay->DriveFrame(frame);
        if (replay->combat() && replay->combat()->hasResult()) {
            break;
        }
    }
    std::shared_ptr<Msgs::GVGResult> record;
    if (replay->combat() && replay->combat()->hasResult()) {
        // The player is the match's first entry.
        record = BuildGVGResult(*replay, replay->GetGamePlayerById(PlayerId(1)), name);
    }
    // Destroyed only after the record is built, since the record is read from the replayed game.
    replay->Destroy();
    return record;
}

std::vector<std::shared_ptr<Msg>> PlayServer::CompleteResult(Msgs::GVGResult& result,
                                                             const TeamMatch& match) {
    std::string name;
    {
        const std::lock_guard lock(mMutex);
        name = mState.playerName;
    }
    if (const auto own = ReplayResult(match, name)) {
        if (own->isWin != result.isWin || own->totalPDNum != result.totalPDNum) {
            Print("the reported result differs from the replay (reported " +
                  std::to_string(result.totalPDNum) + " password cards, replayed " +
                  std::to_string(own->totalPDNum) + "): the replay holds");
        }
        // Replaces the whole record, so it must come before ApplyMatchResult, which fills in the
        // level and experience fields.
        result = *own;
    } else {
        Print("the match's frames reach no result: the reported record is taken");
    }
    int cardsBefore = 0;
    // The account moves first and its messages open the answer, followed by the tasks' push and
    // then the box row. The result is changed in here too, so the task count and the console line
    // below see the completed record.
    auto state = mPlayer->Apply([&](PlayerData& data, std::map<int, int>&) {
        cardsBefore = data.mPasswordCard;
        play_rules::ApplyMatchResult(data, result, GVG::common());
    });
    if (auto tasks = mTasks->CountMatch(result)) {
        state.push_back(std::move(tasks));
    }
    if (result.isWin) {
        // Read again after the experience was added: a slot opened by a level gained in this very
        // match can already take the box.
        const PlayerData data = mPlayer->Data();
        std::vector<std::pair<int, int>> row = mPlayer->BoxRow();
        if (static_cast<int>(row.size()) < MagicBoxSequenceConfig::GetSlotSize(data.mLevel)) {
            int index = 0;
            {
                const std::lock_guard lock(mMutex);
                index = mState.boxIndex;
            }
            // Works on copies of the row and the index, and stores them only when a box was given.
            // With the slots full this is not reached, so the sequence does not advance and the
            // next win with a free slot gets the box that was due.
            if (play_rules::GiveNextBox(row, index)) {
                {
                    const std::lock_guard lock(mMutex);
                    mState.boxIndex = index;
                }
                SetBoxes(row);
                state.push_back(mPlayer->BoxRowMessage());
                Print("a reward box " + std::to_string(row.back().first) + " in slot " +
                      std::to_string(row.size()));
            }
        } else {
            Print("no free box slot for the win's box");
        }
    }
    Print("match result: " +
          std::string(result.isWin    ? "win"
                      : result.isLose ? "loss"
                                      : "draw") +
          ", +" + std::to_string(result.addEXP) + " experience, password cards " +
          std::to_string(cardsBefore) + " -> " + std::to_string(mPlayer->Data().mPasswordCard));
    return state;
}

void PlayServer::SetBoxes(const std::vector<std::pair<int, int>>& row) {
    const PlayerData data = mPlayer->Data();
    MainServerPlayer::BoxAccount boxes;
    boxes.level = data.mLevel;
    boxes.passwordCard = data.mPasswordCard;
    boxes.boxes = row;
    for (const auto& [id, seconds] : row) {
        // Contents are worked out once for each box id, so a row holding the same box twice shares
        // one entry.
        if (!boxes.contents.contains(id)) {
            boxes.contents[id] = BoxContentsOf(id);
        }
    }
    mPlayer->SetBoxes(std::move(boxes));
}

void PlayServer::AddExp(int exp) {
    mPlayer->Apply([exp](PlayerData& data, std::map<int, int>&) { play_rules::AddExp(data, exp); });
}

// Starts from the profile copy and overwrites the fields that the player, tasks and stores objects
// own, because those in mState date from the start. A new field owned by one of them must be
// copied here too, or saves keep writing its old value. The lock is dropped before the other
// objects are asked, so theirs are not taken inside it.
PlayState PlayServer::state() const {
    PlayState state;
    {
        const std::lock_guard lock(mMutex);
        state = mState;
    }
    const MainServerPlayer::Account account = mPlayer->Snapshot();
    state.gameCurrency = account.gameCurrency;
    state.diamond = account.diamond;
    state.level = account.level;
    state.exp = account.exp;
    state.passwordCard = account.passwordCard;
    state.items = account.items;
    state.boxes = mPlayer->BoxRow();
    state.mails = play_mail::FromMessages(mPlayer->Mails());
    state.tasks = mTasks->tasks();
    state.stores = mStores->lists();
    return state;
}

void PlayServer::SaveIfChanged() {
    if (mOptions.stateFile.empty()) {
        return;
    }
    const PlayState now = state();
    const std::string text = now.ToJson();
    // Compares the whole JSON text, so a change that was undone since the last save writes
    // nothing.
    if (text == mSaved) {
        return;
    }
    std::string error;
    if (now.Save(mOptions.stateFile, error)) {
        // Remembered only after a successful write, so a failed save is tried again at the next
        // call.
        mSaved = text;
    } else {
        Print("cannot save the state: " + error);
    }
}

void PlayServer::Print(const std::string& line) const {
    if (mOptions.console) {
        mOptions.console(line);
    }
}

} // namespace testpeers
