#pragma once
// TeamMatchService: what the loopback main server knows of team matches. Attached to a MainServerPeer,
// it answers ReqGVGEnter with a ResGVGEnter naming a loopback game-mode server it starts (its address,
// port, the map and the seed), a fresh player id and the match's number; `playersPerMatch` entries
// share one game-mode server, the next entry starts another. Each player's entry command waits on the
// game-mode server for the player's authentication; the robots of the match go into its first frames
// (or join at a pace after the first entry) as CCAddRobot commands of the server's own. ReqGVGResult
// is answered with a CmdGVGResult carrying the reported record back.
//
// Both answers are scriptable: the answer itself (entry, CmdGVGEnterFail, CmdGVGLeave, or silence), a
// delay, and for results how many requests go unanswered first.
#include "combat/CampId.h"
#include "combat/match/HeroRobotDifficulty.h"
#include "net/messages/MatchMsgs.h"
#include "tools/testpeers/GameModePeer.h"
#include "tools/testpeers/MainServerPeer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testpeers {

// A match the service started: its game-mode server, map and seed.
struct TeamMatch {
    std::shared_ptr<GameModePeer> peer;
    std::string map;
    std::int32_t seed = 0;
};

struct TeamMatchOptions {
    std::string map = "GVGMap01";
    std::int32_t seed = 7;
    int playersPerMatch = 1;
    std::vector<std::pair<HeroRobotDifficulty, CampId>> robots;
    // Robots join at a pace: the first `robotFirstTicks` ticks after the first player's entry, each next
    // one `robotIntervalTicks` later; below 0, all go into the match's first frame.
    int robotFirstTicks = -1;
    int robotIntervalTicks = 0;
    GameModePeerOptions gameMode;
    // The entry command of the n-th player of a match (from 0); empty: "player{n+1}", camps A and B
    // in turn, every hero and weapon at level 1. A null entry: the player is never let in.
    std::function<std::shared_ptr<CCEnter>(int n)> entryOf;
    // The seed of the n-th match (from 0); empty: `seed` for every match.
    std::function<std::int32_t(int match)> seedOf;
    // Decides a reported result (the server's own record of the newest match, experience, levels)
    // before it is sent back, answering what goes out before it (the new balances); empty: the
    // reported record goes back as it came.
    std::function<std::vector<std::shared_ptr<Msg>>(Msgs::GVGResult& result, const TeamMatch& match)>
        completeResult;
};

class TeamMatchService {
public:
    enum class EnterAnswer { Enter, Fail, Leave, Silence };
    struct EnterScript {
        EnterAnswer answer = EnterAnswer::Enter;
        std::chrono::milliseconds delay{0};
    };
    struct ResultScript {
        bool answer = true;
        int unansweredFirst = 0; // requests that get no answer before the first answered one
        std::chrono::milliseconds delay{0};
    };

    TeamMatchService(MainServerPeer& server, TeamMatchOptions options);
    ~TeamMatchService();
    TeamMatchService(const TeamMatchService&) = delete;
    TeamMatchService& operator=(const TeamMatchService&) = delete;

    void ScriptEnter(EnterScript script);
    void ScriptResult(ResultScript script);

    // The game-mode servers started so far, oldest first.
    std::vector<std::shared_ptr<GameModePeer>> gameModes() const;
    int entries() const;
    int resultRequests() const;

private:
    struct State;
    std::shared_ptr<State> mState;
    MainServerPeer& mServer;
};

// Every hero and every weapon at level 1.
std::shared_ptr<CCEnter> FullEntry(const std::string& account, CampId camp);

} // namespace testpeers
