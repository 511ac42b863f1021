/*
 * Keeps the player's daily tasks and turns finished ones into rewards and points, and points into
 * a box. Fast finishing only completes a task's progress; its reward still has to be fetched,
 * which adds the points that the box later uses up. Requests and accessors work on mTasks under
 * mMutex, and each accepted request answers with the updated task list. A request that cannot be
 * met changes nothing, is logged and gets no answer.
 */
#include "foundation/Util.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "tools/testpeers/MainServerPlayer.h"

namespace testpeers {

namespace {

// Half an hour, given to a slot as its waiting time once its reward has been fetched.
constexpr int kSlotRefreshSeconds = 1800;

} // namespace

void MainServerPlayer::SetDailyTasks(DailyTasks tasks) {
    std::lock_guard lock(mMutex);
    mTasks = std::move(tasks);
}

MainServerPlayer::DailyTasks MainServerPlayer::GetDailyTasks() const {
    std::lock_guard lock(mMutex);
    return mTasks;
}

std::shared_ptr<Msg> MainServerPlayer::DailyTaskMessage() const {
    std::lock_guard lock(mMutex);
    return DailyTaskLocked();
}

// Builds the message from copies of the slots, so later changes to a slot's own fields do not
// reach a message already made. The caller holds mMutex.
std::shared_ptr<Msg> MainServerPlayer::DailyTaskLocked() const {
    std::vector<std::shared_ptr<Msgs::DailyTaskItemData>> tasks;
    for (const auto& task : mTasks.tasks) {
        tasks.push_back(std::make_shared<Msgs::DailyTaskItemData>(task));
    }
    return std::make_shared<Msgs::CmdDailyTaskData>(mTasks.currentIntegral, mTasks.needIntegral,
                                                    mTasks.integralMagicBoxId, mTasks.fastFinishTaskCount,
                                                    mTasks.resetSeconds, std::move(tasks));
}

MainServerPeer::Answer MainServerPlayer::FetchTaskReward(int taskId) {
    std::lock_guard lock(mMutex);
    for (std::size_t index = 0; index < mTasks.tasks.size(); ++index) {
        Msgs::DailyTaskItemData& task = mTasks.tasks[index];
        // Task id 0 never matches, even if a slot holds it.
        if (task.taskId != taskId || taskId == 0) {
            continue;
        }
        if (task.currentProgress < task.amountProgress) {
            Util::LogWarning("MainServerPlayer: task " + std::to_string(taskId) + " is not finished");
            return MainServerPeer::Silence();
        }
        // Copied before the slot is reset, because the reward message below still needs the items.
        // A task without a list gives an empty one.
        const auto items =
            task.rewardItems ? *task.rewardItems : std::vector<std::pair<std::int32_t, std::int32_t>>();
        const int integral = task.rewardIntegral;
        GrantLocked(items);
        mTasks.currentIntegral += integral;
        // The slot is emptied in place rather than erased, so the other tasks keep the index the
        // reward message reports.
        task = Msgs::DailyTaskItemData();
        task.residueOpenSeconds = kSlotRefreshSeconds;
        MainServerPeer::Answer answer;
        // Taken after the grant, so the state sent first includes the reward.
        answer.replies = StateLocked();
        answer.replies.push_back(std::make_shared<Msgs::CmdDailyTaskReward>(
            taskId, static_cast<std::int32_t>(index), integral, items));
        answer.replies.push_back(DailyTaskLocked());
        return answer;
    }
    Util::LogWarning("MainServerPlayer: no task " + std::to_string(taskId));
    return MainServerPeer::Silence();
}

MainServerPeer::Answer MainServerPlayer::FetchIntegralBox() {
    std::lock_guard lock(mMutex);
    if (mTasks.currentIntegral < mTasks.needIntegral) {
        Util::LogWarning("MainServerPlayer: too few task points for the box");
        return MainServerPeer::Silence();
    }
    // Surplus points are kept: 120 points with 100 needed leave 20 towards the next box.
    mTasks.currentIntegral -= mTasks.needIntegral;
    MainServerPeer::Answer answer;
    answer.replies = StateLocked();
    answer.replies.push_back(DailyTaskLocked());
    // The result names the box but lists no items; only the points have changed.
    answer.replies.push_back(std::make_shared<Msgs::CmdOpenMagicBoxResult>(
        mTasks.integralMagicBoxId, std::vector<std::shared_ptr<Msgs::CmdOpenMagicBoxResult::ItemInfo>>()));
    return answer;
}

MainServerPeer::Answer MainServerPlayer::FastFinish(int taskId) {
    std::lock_guard lock(mMutex);
    for (auto& task : mTasks.tasks) {
        // A task already at its target is passed over, so it does not raise the fast finish count.
        if (task.taskId == taskId && taskId != 0 && task.currentProgress < task.amountProgress) {
            task.currentProgress = task.amountProgress;
            ++mTasks.fastFinishTaskCount;
            return MainServerPeer::Reply(DailyTaskLocked());
        }
    }
    Util::LogWarning("MainServerPlayer: no unfinished task " + std::to_string(taskId) + " to finish");
    return MainServerPeer::Silence();
}

// The handlers capture this, so the player must outlive their use by the peer.
void MainServerPlayer::ServeTasks(MainServerPeer& peer) {
    peer.On(MsgNoNS::Game::ReqDailyTaskFetchTaskReward, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqDailyTaskFetchTaskReward>(msg);
        return req ? FetchTaskReward(req->taskId) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqDailyTaskFetchIntegralMagicBox,
            [this](const std::shared_ptr<Msg>&) { return FetchIntegralBox(); });
    peer.On(MsgNoNS::Game::ReqDailyTaskFastFinish, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqDailyTaskFastFinish>(msg);
        return req ? FastFinish(req->taskId) : MainServerPeer::Silence();
    });
}

} // namespace testpeers
