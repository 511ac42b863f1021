/*
 * Runs a player's daily tasks: it builds the kinds of task from the game tables, fills the day's
 * slots, advances them from match results and pays the rewards. ReadPlayTaskRules yields the
 * rules; the functions in play_tasks apply them to a PlayTaskDay passed in, without locking.
 * PlayDailyTasks holds one such day behind mMutex, supplies the current time and answers the
 * client's requests through the handlers that Serve registers. A change of day and the refilling
 * of emptied slots both go through CheckLocked, which the constructor, Check and CountMatch call.
 */
#include "tools/testpeers/play/PlayDailyTasks.h"

#include "foundation/Util.h"
#include "gamedata/CommonTaskCsv.h"
#include "gamedata/DailyTaskCsv.h"
#include "gamedata/DailyTaskIntegralMagicBoxCsv.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/PickUpWeaponCsv.h"
#include "gamedata/TrainUseHeroCsv.h"
#include "gamedata/TrainUseWeaponCsv.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/Clock.h"
#include "platform/TimeSpan.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace testpeers {

namespace {

using Answer = MainServerPeer::Answer;
constexpr std::int64_t kTicksPerDay = platform::TimeSpan::TicksPerDay;
constexpr std::int64_t kTicksPerSecond = platform::TimeSpan::TicksPerSecond;

std::int64_t NowTicks() {
    return platform::CurrentClock()->UtcNowTicks();
}

// Maps a table event to the statistic that counts it. An event without one gives nullopt, and
// ReadPlayTaskRules then leaves its row out.
std::optional<PlayTaskCount> CountOf(CommonTaskCsv::事件类型 event) {
    using E = CommonTaskCsv::事件类型;
    switch (event) {
    case E::进行匹配战斗:
        return PlayTaskCount::Matches;
    case E::比赛胜利:
        return PlayTaskCount::Wins;
    case E::比赛第一名:
        return PlayTaskCount::FirstPlaces;
    case E::拾取血包:
        return PlayTaskCount::HPBags;
    case E::连杀10人:
        return PlayTaskCount::TenKillStreaks;
    case E::获取密码卡:
        return PlayTaskCount::PasswordCards;
    default:
        return std::nullopt;
    }
}

PlayTaskKind KindOf(const DailyTaskItemData& row, PlayTaskCount counts, int subject, int amount,
                    const std::vector<int>& fragments) {
    // The amount is at least 1, because a task asking for 0 would count as finished the moment it
    // was drawn.
    PlayTaskKind kind{row.任务id, row.生成权重, counts, subject, std::max(1, amount), row.奖励积分, {}};
    kind.rewardItems = row.奖励物品;
    if (row.奖励碎片的数量 > 0) {
        // The row names a quality and not an item, so the first fragment in the list with that
        // quality is the reward. If none matches, the task keeps its other rewards.
        const auto fragment = std::find_if(fragments.begin(), fragments.end(), [&](int id) {
            const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
            return item != nullptr && item->quality == row.奖励碎片的颜色;
        });
        if (fragment != fragments.end()) {
            kind.rewardItems.emplace_back(*fragment, row.奖励碎片的数量);
        }
    }
    return kind;
}

// A missing map and a missing subject both count as 0, so a result without these details moves
// nothing.
int CountIn(const std::optional<std::map<std::int32_t, std::int32_t>>& counts, int subject) {
    if (!counts) {
        return 0;
    }
    const auto found = counts->find(subject);
    return found != counts->end() ? found->second : 0;
}

// Gives what one match adds to a task of this kind. Wins and first places add 0 or 1, while
// pick-ups and kills add the number the result reports.
int Statistic(const PlayTaskKind& kind, const Msgs::GVGResult& result) {
    switch (kind.counts) {
    case PlayTaskCount::Matches:
        return 1;
    case PlayTaskCount::Wins:
        return result.isWin ? 1 : 0;
    case PlayTaskCount::FirstPlaces:
        return result.rank == 1 ? 1 : 0;
    case PlayTaskCount::HPBags:
        return result.pickUpHPBagCount;
    case PlayTaskCount::TenKillStreaks:
        // One match adds at most 1 here, however long the streak: a best streak of 25 counts once,
        // and 9 counts as 0.
        return result.maxContinuousKillCount >= 10 ? 1 : 0;
    case PlayTaskCount::PasswordCards:
        return result.totalPDNum;
    case PlayTaskCount::WeaponPickUps:
        return CountIn(result.pickUpWeaponCount, kind.subject);
    case PlayTaskCount::HeroKills:
        return CountIn(result.heroKillCount, kind.subject);
    case PlayTaskCount::WeaponKills:
        return CountIn(result.weaponKillCount, kind.subject);
    }
    return 0;
}

// The pointer leads into rules.kinds, so it holds only while that vector is left unchanged. Null
// means the rules have no such task.
const PlayTaskKind* FindKind(const PlayTaskRules& rules, int taskId) {
    const auto found = std::find_if(rules.kinds.begin(), rules.kinds.end(),
                                    [&](const auto& k) { return k.taskId == taskId; });
    return found != rules.kinds.end() ? &*found : nullptr;
}

// Copies the amount and rewards into the slot, so paying out later does not need the rule again.
// Progress and openTicks keep the defaults of PlayTaskSlot.
PlayTaskSlot SlotOf(const PlayTaskKind& kind) {
    PlayTaskSlot slot;
    slot.taskId = kind.taskId;
    slot.amount = kind.amount;
    slot.rewardIntegral = kind.rewardIntegral;
    slot.rewardItems = kind.rewardItems;
    return slot;
}

// A weighted draw among the kinds the player may get today (not in a slot, owned subject), seeded by
// the day and the draws made; null when none is left.
const PlayTaskKind* Draw(PlayTaskDay& tasks, const PlayTaskRules& rules, const std::map<int, int>& owned) {
    std::vector<const PlayTaskKind*> candidates;
    int total = 0;
    for (const PlayTaskKind& kind : rules.kinds) {
        const bool taken = std::any_of(tasks.slots.begin(), tasks.slots.end(),
                                       [&](const PlayTaskSlot& s) { return s.taskId == kind.taskId; });
        const auto have = owned.find(kind.subject);
        // Subject 0 marks a task tied to no weapon or hero; for the others the player must hold at
        // least one of the subject.
        const bool usable = kind.subject == 0 || (have != owned.end() && have->second > 0);
        // Only positive weights enter the list, so the total is above zero whenever there is a
        // candidate and the modulo below cannot divide by zero.
        if (!taken && usable && kind.weight > 0) {
            candidates.push_back(&kind);
            total += kind.weight;
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // A small linear congruential step: the same day and draw give the same task on every machine.
    std::uint64_t seed =
        static_cast<std::uint64_t>(tasks.day) * 1000003u + static_cast<std::uint64_t>(tasks.draws);
    // Unsigned arithmetic wraps modulo 2^64 by definition, which is what makes the result the same
    // everywhere.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Moves on so that the next draw of the same day gets another seed. A call that found no
    // candidate has returned earlier and uses up no number.
    ++tasks.draws;
    // Takes the high bits, since the low bits of such a generator repeat in short cycles. The
    // result lies between 0 and total - 1.
    int pick = static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(total));
    for (const PlayTaskKind* kind : candidates) {
        // Walks the weights until the pick falls below zero. With weights 3, 5 and 2 and a pick of
        // 6, the first leaves 3 and the second leaves -2, so the second kind is drawn.
        pick -= kind->weight;
        if (pick < 0) {
            return kind;
        }
    }
    return candidates.back();
}

// Adds the items inside one Apply call on the player and returns the messages that call produces.
// Coins, diamonds and password cards go to the balances, everything else to the held items by id.
std::vector<std::shared_ptr<Msg>> Grant(MainServerPlayer& player,
                                        const std::vector<std::pair<int, int>>& items) {
    return player.Apply([&](PlayerData& balances, std::map<int, int>& held) {
        for (const auto& [id, count] : items) {
            const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
            if (item == nullptr) {
                // An unknown id is skipped with a warning, and the remaining items are still
                // granted.
                Util::LogWarning("PlayDailyTasks: unknown item " + std::to_string(id) + " not granted");
            } else if (item->category == ItemCategory::游戏币) {
                balances.mGameCurrency += count;
            } else if (item->category == ItemCategory::钻石) {
                balances.mDiamond += count;
            } else if (item->category == ItemCategory::密码卡) {
                balances.mPasswordCard += count;
            } else {
                held[id] += count;
            }
        }
    });
}

} // namespace

PlayTaskRules ReadPlayTaskRules() {
    PlayTaskRules rules;
    // An exception from the tables is logged and not passed on. The caller then gets the rules
    // read up to that point, so the order of reading decides what is still there.
    try {
        rules.openSlots = std::max(1, DailyTaskCsv::初始开放任务个数());
        rules.fastFinishes = std::max(0, DailyTaskCsv::每日快速完成任务最大次数());
        rules.refillSeconds = std::max(0, DailyTaskCsv::任务刷新cd());
        // The table's order is kept because the boxes are opened in turn by index.
        for (const auto& row : DailyTaskIntegralMagicBoxCsv::config().lines()) {
            rules.integralBoxes.emplace_back(row.宝箱id, row.打开需要消耗积分);
        }
        const std::vector<int> fragments = ItemCsv::GetItemIdsByCategory(ItemCategory::碎片);
        for (const auto& row : CommonTaskCsv::config().lines()) {
            if (const auto counts = CountOf(row.事件)) {
                // Subject 0 leaves these tasks open to every player, while the three tables below
                // pass the id of a weapon or hero that Draw looks up among the owned items.
                rules.kinds.push_back(KindOf(row, *counts, 0, row.总进度, fragments));
            }
        }
        for (const auto& row : PickUpWeaponCsv::config().lines()) {
            rules.kinds.push_back(KindOf(row, PlayTaskCount::WeaponPickUps, row.需要拾取的武器id,
                                         row.需要拾取的次数, fragments));
        }
        for (const auto& row : TrainUseHeroCsv::config().lines()) {
            rules.kinds.push_back(KindOf(row, PlayTaskCount::HeroKills, row.需要拥有的英雄id,
                                         row.需要击杀敌人的数量, fragments));
        }
        for (const auto& row : TrainUseWeaponCsv::config().lines()) {
            rules.kinds.push_back(KindOf(row, PlayTaskCount::WeaponKills, row.需要拥有的武器id,
                                         row.需要击杀敌人的数量, fragments));
        }
    } catch (const std::exception& e) {
        Util::LogError(std::string("PlayDailyTasks: the daily-task tables did not load: ") + e.what());
    }
    return rules;
}

// Numbers the days by local time, so the day changes at local midnight. With an offset of +8
// hours, 17:00 UTC on day N is 01:00 local time and gives N + 1.
std::int64_t LocalDay(std::int64_t utcTicks) {
    const std::int64_t local = utcTicks + platform::CurrentClock()->LocalOffsetTicks(utcTicks);
    return local / kTicksPerDay;
}

// Works out the start of the next local day and takes the offset off again to return UTC ticks.
// With +8 hours, 17:00 UTC on day N gives 16:00 UTC on day N + 1, which is 23 hours later.
std::int64_t NextLocalMidnight(std::int64_t utcTicks) {
    const std::int64_t offset = platform::CurrentClock()->LocalOffsetTicks(utcTicks);
    return (LocalDay(utcTicks) + 1) * kTicksPerDay - offset;
}

namespace play_tasks {

// Drops the old slots, with any reward not yet fetched, and sets the points and counters to zero.
// integralIndex is left alone, so the turn of the boxes carries on from day to day.
void NewDay(PlayTaskDay& tasks, const PlayTaskRules& rules, std::int64_t day,
            const std::map<int, int>& owned) {
    tasks.day = day;
    tasks.integral = 0;
    tasks.fastFinished = 0;
    tasks.draws = 0;
    tasks.slots.clear();
    // The day's first task: the lightest count of matches played, one a player finishes soonest.
    const PlayTaskKind* first = nullptr;
    for (const PlayTaskKind& kind : rules.kinds) {
        // The strict comparison keeps the earlier of two equal amounts: from 3, 1 and 1 the second
        // is taken. Weight plays no part in this choice.
        if (kind.counts == PlayTaskCount::Matches && (first == nullptr || kind.amount < first->amount)) {
            first = &kind;
        }
    }
    if (first != nullptr) {
        tasks.slots.push_back(SlotOf(*first));
    }
    // Each drawn task is pushed before the next draw, which lets Draw see it and avoid a
    // duplicate. When the candidates run out, the day starts with fewer slots.
    while (static_cast<int>(tasks.slots.size()) < rules.openSlots) {
        const PlayTaskKind* kind = Draw(tasks, rules, owned);
        if (kind == nullptr) {
            break;
        }
        tasks.slots.push_back(SlotOf(*kind));
    }
}

// Fills the empty slots whose waiting time is over and tells whether any got a task. Slots are
// replaced in place and the vector is not resized, so the loop's references stay valid while Draw
// reads the same slots.
bool Refill(PlayTaskDay& tasks, const PlayTaskRules& rules, std::int64_t nowTicks,
            const std::map<int, int>& owned) {
    bool filled = false;
    for (PlayTaskSlot& slot : tasks.slots) {
        // A taskId of 0 marks an empty slot, and openTicks is the earliest time it may be filled.
        if (slot.taskId != 0 || slot.openTicks > nowTicks) {
            continue;
        }
        if (const PlayTaskKind* kind = Draw(tasks, rules, owned)) {
            slot = SlotOf(*kind);
            filled = true;
        } else {
            // Nothing left to draw today: the slot waits for the next day.
            slot.openTicks = NextLocalMidnight(nowTicks);
        }
    }
    return filled;
}

// Adds one match to each unfinished task and returns true if any moved. A slot whose task is no
// longer in the rules stays as it is.
bool CountMatch(PlayTaskDay& tasks, const PlayTaskRules& rules, const Msgs::GVGResult& result) {
    bool moved = false;
    for (PlayTaskSlot& slot : tasks.slots) {
        const PlayTaskKind* kind = slot.taskId != 0 ? FindKind(rules, slot.taskId) : nullptr;
        if (kind == nullptr || slot.progress >= slot.amount) {
            continue;
        }
        const int add = std::max(0, Statistic(*kind, result));
        if (add > 0) {
            // Capped at the amount: with 4 of 5 done and 3 more counted, the progress becomes 5.
            slot.progress = std::min(slot.amount, slot.progress + add);
            moved = true;
        }
    }
    return moved;
}

// Builds the full state for the client, one entry for each slot in order, with empty slots
// included, so the position of an entry matches the slot index sent with a reward.
std::shared_ptr<Msgs::CmdDailyTaskData> Message(const PlayTaskDay& tasks, const PlayTaskRules& rules,
                                                std::int64_t nowTicks) {
    std::vector<std::shared_ptr<Msgs::DailyTaskItemData>> slots;
    for (const PlayTaskSlot& slot : tasks.slots) {
        auto item = std::make_shared<Msgs::DailyTaskItemData>();
        item->taskId = slot.taskId;
        item->currentProgress = slot.progress;
        item->amountProgress = slot.amount;
        item->rewardIntegral = slot.rewardIntegral;
        item->rewardItems = std::vector<std::pair<std::int32_t, std::int32_t>>(slot.rewardItems.begin(),
                                                                               slot.rewardItems.end());
        // Only an empty slot has a waiting time. It is cut to whole seconds, and a time already
        // past gives 0.
        item->residueOpenSeconds =
            slot.taskId == 0 ? static_cast<std::int32_t>(
                                   std::max<std::int64_t>(0, slot.openTicks - nowTicks) / kTicksPerSecond)
                             : 0;
        slots.push_back(std::move(item));
    }
    int boxId = 0;
    int need = 0;
    if (!rules.integralBoxes.empty()) {
        // integralIndex is the box opened last, so the next one is offered and the turn wraps:
        // with three boxes, index 2 leads to 0. FetchIntegralBox must use the same step, or the
        // client would see one box and get another. Without boxes, id and price stay 0.
        const auto next = static_cast<std::size_t>(tasks.integralIndex + 1) % rules.integralBoxes.size();
        boxId = rules.integralBoxes[next].first;
        need = rules.integralBoxes[next].second;
    }
    // Rounded up, so that a countdown does not reach zero before midnight: 0.2 seconds left are
    // sent as 1.
    const auto toMidnight = static_cast<std::int32_t>(
        (NextLocalMidnight(nowTicks) - nowTicks + kTicksPerSecond - 1) / kTicksPerSecond);
    return std::make_shared<Msgs::CmdDailyTaskData>(tasks.integral, need, boxId, tasks.fastFinished,
                                                    toMidnight, std::move(slots));
}

} // namespace play_tasks

PlayDailyTasks::PlayDailyTasks(PlayTaskRules rules, PlayTaskDay tasks, MainServerPlayer& player)
    : mRules(std::move(rules))
    , mPlayer(player)
    , mTasks(std::move(tasks)) {
    // CheckLocked expects the mutex to be held. Running it here replaces tasks handed in from
    // another day before anyone can ask for them.
    const std::lock_guard lock(mMutex);
    CheckLocked(NowTicks());
}

// The handlers capture this, so the object has to outlive any call the peer makes to them. A
// message that does not cast to the expected type gets no reply.
void PlayDailyTasks::Serve(MainServerPeer& peer) {
    peer.On(MsgNoNS::Game::ReqDailyTaskFetchTaskReward, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqDailyTaskFetchTaskReward>(msg);
        return req ? FetchReward(req->taskId) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqDailyTaskFetchIntegralMagicBox,
            [this](const std::shared_ptr<Msg>&) { return FetchIntegralBox(); });
    peer.On(MsgNoNS::Game::ReqDailyTaskFastFinish, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqDailyTaskFastFinish>(msg);
        return req ? FastFinish(req->taskId) : MainServerPeer::Silence();
    });
}

// The caller must hold mMutex. Any difference in the day starts a new one, which already fills the
// slots, so Refill runs only within the same day. The result tells whether tasks were drawn or the
// day was replaced.
bool PlayDailyTasks::CheckLocked(std::int64_t now) {
    const std::map<int, int> owned = mPlayer.Snapshot().items;
    const std::int64_t today = LocalDay(now);
    if (mTasks.day != today) {
        play_tasks::NewDay(mTasks, mRules, today, owned);
        return true;
    }
    return play_tasks::Refill(mTasks, mRules, now, owned);
}

// Returns null when nothing changed, so the caller has a message only when there is news. One time
// value serves both the check and the message.
std::shared_ptr<Msg> PlayDailyTasks::Check() {
    const std::lock_guard lock(mMutex);
    const std::int64_t now = NowTicks();
    return CheckLocked(now) ? play_tasks::Message(mTasks, mRules, now) : nullptr;
}

std::shared_ptr<Msg> PlayDailyTasks::CountMatch(const Msgs::GVGResult& result) {
    const std::lock_guard lock(mMutex);
    const std::int64_t now = NowTicks();
    // Comes before the counting, so a match that ends after midnight counts towards the new day's
    // tasks and not the old ones.
    CheckLocked(now);
    return play_tasks::CountMatch(mTasks, mRules, result) ? play_tasks::Message(mTasks, mRules, now)
                                                          : nullptr;
}

std::shared_ptr<Msg> PlayDailyTasks::Message() const {
    const std::lock_guard lock(mMutex);
    return play_tasks::Message(mTasks, mRules, NowTicks());
}

// Returns a copy taken under the lock, which the caller can keep or store while the tasks go on
// changing.
PlayTaskDay PlayDailyTasks::tasks() const {
    const std::lock_guard lock(mMutex);
    return mTasks;
}

// Pays a finished task and empties its slot under one lock, so a repeated request no longer finds
// the task and is not paid twice.
Answer PlayDailyTasks::FetchReward(int taskId) {
    const std::lock_guard lock(mMutex);
    const std::int64_t now = NowTicks();
    for (std::size_t index = 0; index < mTasks.slots.size(); ++index) {
        PlayTaskSlot& slot = mTasks.slots[index];
        // Id 0 stands for an empty slot, so a request for task 0 must not match one.
        if (slot.taskId != taskId || taskId == 0) {
            continue;
        }
        if (slot.progress < slot.amount) {
            Util::LogWarning("PlayDailyTasks: task " + std::to_string(taskId) + " is not finished");
            return MainServerPeer::Silence();
        }
        // Copied first because the slot is overwritten before the reward is granted and reported.
        const std::vector<std::pair<int, int>> items = slot.rewardItems;
        const int integral = slot.rewardIntegral;
        mTasks.integral += integral;
        slot = PlayTaskSlot();
        // The slot stays empty until a later check finds this time reached. With a refill time of
        // 0, the very next check may fill it.
        slot.openTicks = now + static_cast<std::int64_t>(mRules.refillSeconds) * kTicksPerSecond;
        Answer answer;
        answer.replies = Grant(mPlayer, items);
        answer.replies.push_back(std::make_shared<Msgs::CmdDailyTaskReward>(
            taskId, static_cast<std::int32_t>(index), integral,
            std::vector<std::pair<std::int32_t, std::int32_t>>(items.begin(), items.end())));
        // The state goes last, after the granted items and the reward, and already shows the new
        // points and the emptied slot.
        answer.replies.push_back(play_tasks::Message(mTasks, mRules, now));
        return answer;
    }
    Util::LogWarning("PlayDailyTasks: no task " + std::to_string(taskId));
    return MainServerPeer::Silence();
}

// Opens the next box in turn if the points cover its price; otherwise points and turn stay as they
// are.
Answer PlayDailyTasks::FetchIntegralBox() {
    const std::lock_guard lock(mMutex);
    if (mRules.integralBoxes.empty()) {
        Util::LogWarning("PlayDailyTasks: no points box");
        return MainServerPeer::Silence();
    }
    const auto next = static_cast<std::size_t>(mTasks.integralIndex + 1) % mRules.integralBoxes.size();
    const auto [boxId, need] = mRules.integralBoxes[next];
    if (mTasks.integral < need) {
        Util::LogWarning("PlayDailyTasks: too few task points for the box");
        return MainServerPeer::Silence();
    }
    // Only the price is taken, so with 130 points and a price of 100 the player keeps 30 towards
    // the following box.
    mTasks.integral -= need;
    mTasks.integralIndex = static_cast<int>(next);
    Answer answer;
    answer.replies = mPlayer.OpenGiftBox(boxId);
    answer.replies.push_back(play_tasks::Message(mTasks, mRules, NowTicks()));
    return answer;
}

// Sets an unfinished task to its full amount and uses up one of the day's fast finishes. The
// reward is not paid here; the client still has to ask for it through FetchReward.
Answer PlayDailyTasks::FastFinish(int taskId) {
    const std::lock_guard lock(mMutex);
    if (mTasks.fastFinished >= mRules.fastFinishes) {
        Util::LogWarning("PlayDailyTasks: no fast finish left today");
        return MainServerPeer::Silence();
    }
    for (PlayTaskSlot& slot : mTasks.slots) {
        // Finished tasks and id 0 are passed over, so neither costs a fast finish.
        if (slot.taskId == taskId && taskId != 0 && slot.progress < slot.amount) {
            slot.progress = slot.amount;
            ++mTasks.fastFinished;
            return MainServerPeer::Reply(play_tasks::Message(mTasks, mRules, NowTicks()));
        }
    }
    Util::LogWarning("PlayDailyTasks: no unfinished task " + std::to_string(taskId) + " to finish");
    return MainServerPeer::Silence();
}

} // namespace testpeers
