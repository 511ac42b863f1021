#pragma once

// The play server's daily tasks. A day is the server's local date: at its first sign-in or request of a
// new day the tasks start over (no points, no fast finish used, the slots drawn afresh). The day's
// first slot holds the lightest task that counts matches played; the others are drawn by the tables'
// weights among the tasks a match's statistics can count (a hero's or weapon's task only for one the
// player owns), none twice. A collected task's slot gets a new draw after the table's refresh time.
// Progress comes from each decided team match: matches played, wins, first places, health packs
// picked up, ten-kill streaks, password cards won, the pick-ups of a weapon, the kills with a hero or
// a weapon. The points claim the boxes of the points table in turn, each opened at once.

#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "tools/testpeers/MainServerPeer.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "tools/testpeers/play/PlayState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace testpeers {

// What a task counts in a match's record.
enum class PlayTaskCount {
    Matches,
    Wins,
    FirstPlaces,
    HPBags,
    TenKillStreaks,
    PasswordCards,
    WeaponPickUps, // of weapon item `subject`
    HeroKills,     // with hero item `subject`
    WeaponKills,   // with weapon item `subject`
};

struct PlayTaskKind {
    int taskId = 0;
    int weight = 0;
    PlayTaskCount counts = PlayTaskCount::Matches;
    int subject = 0; // the hero or weapon item the task needs owned and counts; 0: none
    int amount = 1;
    int rewardIntegral = 0;
    std::vector<std::pair<int, int>> rewardItems;
};

struct PlayTaskRules {
    int openSlots = 3;
    int fastFinishes = 1;
    int refillSeconds = 1800;
    // The points table's boxes in their cycle: (box id, points it takes).
    std::vector<std::pair<int, int>> integralBoxes;
    std::vector<PlayTaskKind> kinds;
};

// The rules from the daily-task tables (read on the caller's thread). A task whose event no match
// statistic counts (opening boxes, buying in the daily store, fragments, buying weapons in a match)
// is left out. A reward of fragments of a quality is given as the first fragment of that quality.
PlayTaskRules ReadPlayTaskRules();

// The local day number of the UTC instant `utcTicks` on the platform clock's time zone, and the UTC
// instant of the next local midnight after it.
std::int64_t LocalDay(std::int64_t utcTicks);
std::int64_t NextLocalMidnight(std::int64_t utcTicks);

namespace play_tasks {

// Starts `day`: no points, no fast finish used, the slots drawn afresh.
void NewDay(PlayTaskDay& tasks, const PlayTaskRules& rules, std::int64_t day,
            const std::map<int, int>& owned);
// Draws a task into each empty slot whose time has come; true when one was filled.
bool Refill(PlayTaskDay& tasks, const PlayTaskRules& rules, std::int64_t nowTicks,
            const std::map<int, int>& owned);
// Adds a decided match's statistics to the tasks (up to each task's amount); true when one moved.
bool CountMatch(PlayTaskDay& tasks, const PlayTaskRules& rules, const Msgs::GVGResult& result);
// The push of the day's tasks as of `nowTicks`.
std::shared_ptr<Msgs::CmdDailyTaskData> Message(const PlayTaskDay& tasks, const PlayTaskRules& rules,
                                                std::int64_t nowTicks);

} // namespace play_tasks

// The day's tasks of the play server's player, answering the collect, points-box and fast-finish
// requests on a main server; rewards go to `player` (balances before the reply).
class PlayDailyTasks {
public:
    PlayDailyTasks(PlayTaskRules rules, PlayTaskDay tasks, MainServerPlayer& player);

    void Serve(MainServerPeer& peer);
    // Starts a new day when the local date changed and refills the slots that are due; answers the
    // tasks' push when they changed, else null.
    std::shared_ptr<Msg> Check();
    // Counts a decided match; answers the tasks' push when they moved, else null.
    std::shared_ptr<Msg> CountMatch(const Msgs::GVGResult& result);
    std::shared_ptr<Msg> Message() const;
    PlayTaskDay tasks() const;

private:
    MainServerPeer::Answer FetchReward(int taskId);
    MainServerPeer::Answer FetchIntegralBox();
    MainServerPeer::Answer FastFinish(int taskId);
    bool CheckLocked(std::int64_t now);

    const PlayTaskRules mRules;
    MainServerPlayer& mPlayer;
    mutable std::mutex mMutex; // taken before the player's own lock, never inside it
    PlayTaskDay mTasks;
};

} // namespace testpeers
