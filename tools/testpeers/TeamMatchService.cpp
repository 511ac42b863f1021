/*
 * Answers team match requests on the main server by starting game-mode servers and seating players
 * on them. An entry joins the newest match or, when that is full, starts another with its robots
 * and seed; a result request gets its record back, optionally adjusted first. Both handlers work
 * on one State, whose mutex also guards the scripts and counters that a test sets or reads.
 */
#include "tools/testpeers/TeamMatchService.h"

#include "combat/match/CCMatchCommands.h"
#include "gamedata/HeroType.h"
#include "gamedata/WeaponType.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgNo.h"

#include <mutex>

namespace testpeers {

// Held by shared_ptr in the service and in both handlers, so it lives as long as the last of them.
struct TeamMatchService::State {
    explicit State(TeamMatchOptions o)
        : options(std::move(o)) {}

    MainServerPeer::Answer Enter();
    MainServerPeer::Answer Result(const std::shared_ptr<Msg>& msg);

    TeamMatchOptions options;
    mutable std::mutex lock;
    EnterScript enter;
    ResultScript result;
    std::vector<std::shared_ptr<GameModePeer>> peers;
    // Runs parallel to peers: the seed at an index belongs to the server at the same index.
    std::vector<std::int32_t> seeds; // by match
    int playersInCurrent = 0;
    // Counts the requests that were let in, while resultRequests also counts those left
    // unanswered.
    int entries = 0;
    int resultRequests = 0;
};

std::shared_ptr<CCEnter> FullEntry(const std::string& account, CampId camp) {
    HeroDatas heroes;
    // The hero loop includes GhostSword, its last value, while the weapon loop stops before Max. A
    // hero added after GhostSword needs a new bound here.
    for (int h = 1; h <= static_cast<int>(HeroType::GhostSword); ++h) {
        heroes.Set(static_cast<HeroType>(h), 1);
    }
    WeaponDatas weapons;
    for (int w = 1; w < static_cast<int>(WeaponType::Max); ++w) {
        weapons.Set(static_cast<WeaponType>(w), 1);
    }
    return std::make_shared<CCEnter>(account, account, camp, heroes, weapons);
}

MainServerPeer::Answer TeamMatchService::State::Enter() {
    const std::lock_guard guard(lock);
    // The scripted refusals return before a match is started or an entry counted.
    switch (enter.answer) {
    case EnterAnswer::Silence:
        return MainServerPeer::Silence();
    case EnterAnswer::Fail:
        return MainServerPeer::Reply(std::make_shared<Msgs::CmdGVGEnterFail>(), enter.delay);
    case EnterAnswer::Leave:
        return MainServerPeer::Reply(std::make_shared<Msgs::CmdGVGLeave>(), enter.delay);
    case EnterAnswer::Enter:
        break;
    }
    // With two players per match, entries one and two share a server and the third starts the
    // next.
    if (peers.empty() || playersInCurrent >= options.playersPerMatch) {
        auto peer = std::make_shared<GameModePeer>(options.gameMode);
        int robot = 0;
        for (const auto& [difficulty, camp] : options.robots) {
            auto add = std::make_shared<CCAddRobot>(difficulty, camp);
            if (options.robotFirstTicks < 0) {
                peer->QueueCommand(std::move(add));
            } else {
                // Robots are spaced by their place in the list: a first tick of 100 and an
                // interval of 50 give 100, 150 and 200.
                peer->QueueCommandAfterEntry(options.robotFirstTicks + robot * options.robotIntervalTicks,
                                             std::move(add));
            }
            ++robot;
        }
        // Runs before the server is added, so the size of peers is still the new match's index
        // from 0.
        seeds.push_back(options.seedOf ? options.seedOf(static_cast<int>(peers.size())) : options.seed);
        peers.push_back(std::move(peer));
        playersInCurrent = 0;
    }
    // Seats count from 0 and player ids from 1. Even seats get camp A by default, odd ones camp B.
    const int n = playersInCurrent++;
    ++entries;
    const PlayerId id(static_cast<std::uint8_t>(n + 1));
    const auto entry = options.entryOf ? options.entryOf(n)
                                       : FullEntry("player" + std::to_string(n + 1),
                                                   n % 2 == 0 ? CampId::CampA : CampId::CampB);
    // Without an entry command the reply below is still sent, but the game-mode server gets no
    // entry for this id.
    if (entry) {
        peers.back()->SetEntry(id, entry);
    }
    // Match numbers start at 1, as the current server is already in the list.
    const auto number = static_cast<std::uint32_t>(peers.size());
    return MainServerPeer::Reply(std::make_shared<Msgs::ResGVGEnter>(id, number, options.gameMode.address,
                                                                     peers.back()->port(), options.map,
                                                                     seeds.back()),
                                 enter.delay);
}

MainServerPeer::Answer TeamMatchService::State::Result(const std::shared_ptr<Msg>& msg) {
    const std::lock_guard guard(lock);
    ++resultRequests;
    const auto req = std::dynamic_pointer_cast<Msgs::ReqGVGResult>(msg);
    // With unansweredFirst at 2, requests one and two get silence and the third is answered. The
    // count runs from the start of the service, not from when the script was set.
    if (!result.answer || !req || resultRequests <= result.unansweredFirst) {
        return MainServerPeer::Silence();
    }
    // A copy, so completeResult can change the record without touching the request. A request
    // without a result gives a default record.
    auto record = std::make_shared<Msgs::GVGResult>(req->result ? *req->result : Msgs::GVGResult());
    MainServerPeer::Answer answer;
    if (options.completeResult && !peers.empty()) {
        // Runs before the record is wrapped, so its changes are sent, and the messages it returns
        // go out ahead of the result.
        answer.replies = options.completeResult(*record, TeamMatch{peers.back(), options.map, seeds.back()});
    }
    answer.replies.push_back(std::make_shared<Msgs::CmdGVGResult>(std::move(record)));
    answer.delay = result.delay;
    return answer;
}

TeamMatchService::TeamMatchService(MainServerPeer& server, TeamMatchOptions options)
    : mState(std::make_shared<State>(std::move(options)))
    , mServer(server) {
    // The handlers capture the state and not the service, so a call still running does not depend
    // on the service object.
    mServer.On(MsgNoNS::Game::ReqGVGEnter,
               [state = mState](const std::shared_ptr<Msg>&) { return state->Enter(); });
    mServer.On(MsgNoNS::Game::ReqGVGResult,
               [state = mState](const std::shared_ptr<Msg>& msg) { return state->Result(msg); });
}

TeamMatchService::~TeamMatchService() {
    // Clears both handlers through the stored reference, so the server must outlive the service.
    mServer.On(MsgNoNS::Game::ReqGVGEnter, nullptr);
    mServer.On(MsgNoNS::Game::ReqGVGResult, nullptr);
}

// Replaces the whole script for later requests; the counters go on.
void TeamMatchService::ScriptEnter(EnterScript script) {
    const std::lock_guard guard(mState->lock);
    mState->enter = script;
}

void TeamMatchService::ScriptResult(ResultScript script) {
    const std::lock_guard guard(mState->lock);
    mState->result = script;
}

// Returns a copy of the list, but the servers in it are shared with the service.
std::vector<std::shared_ptr<GameModePeer>> TeamMatchService::gameModes() const {
    const std::lock_guard guard(mState->lock);
    return mState->peers;
}

int TeamMatchService::entries() const {
    const std::lock_guard guard(mState->lock);
    return mState->entries;
}

int TeamMatchService::resultRequests() const {
    const std::lock_guard guard(mState->lock);
    return mState->resultRequests;
}

} // namespace testpeers
