/*
 * Keeps the latest daily-task state pushed by the server and sends the player's requests.
 * HandleCmdDailyTaskData builds a new task list from the message, then replaces the fields of the
 * one shared Tasks record and raises pushCount; the getters read that record. The request methods
 * only send a message, so their effect shows here when a later push arrives. BindHandlers has to
 * run before pushes can reach the handler through MsgHandle.
 */
#include "services/PlayerDailyTaskData.h"

#include "foundation/Util.h"
#include "gamedata/DailyTaskCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"
#include "services/PlayerStatePush.h"

#include <algorithm>

namespace {

using DailyTaskItem = PlayerDailyTaskData::DailyTaskItem;

struct Tasks {
    int integralMagicBoxId = 0;
    int currentIntegral = 0;
    int needIntegral = 0;
    int fastFinishTaskResidueCount = 0;
    // Set when the record is built, so the countdown reads 0 until a push or the setter moves the
    // date.
    platform::DateTime resetFastFinishTaskCountDate = platform::DateTime::UtcNow();
    std::vector<DailyTaskItem> tasks;
    bool hasUnclaimedReward = false;
    int pushCount = 0;
};

// Held by pointer so that ResetForTests can drop the whole record and the next access builds a
// fresh one.
std::unique_ptr<Tasks>& Slot() {
    static std::unique_ptr<Tasks> tasks;
    return tasks;
}

// Access goes through here, so the record exists from the first getter call on, even before a
// push. The reference is valid until ResetForTests.
Tasks& State() {
    std::unique_ptr<Tasks>& slot = Slot();
    if (!slot) {
        slot = std::make_unique<Tasks>();
    }
    return *slot;
}

} // namespace

int PlayerDailyTaskData::DailyTaskItem::openResidueSeconds() const {
    return PlayerStatePush::SecondsUntil(openDateTime);
}

int PlayerDailyTaskData::integralMagicBoxId() {
    return State().integralMagicBoxId;
}

int PlayerDailyTaskData::currentIntegral() {
    return State().currentIntegral;
}

int PlayerDailyTaskData::pushCount() {
    return State().pushCount;
}

int PlayerDailyTaskData::needIntegral() {
    return State().needIntegral;
}

int PlayerDailyTaskData::fastFinishTaskResidueCount() {
    return State().fastFinishTaskResidueCount;
}

platform::DateTime PlayerDailyTaskData::resetFastFinishTaskCountDate() {
    return State().resetFastFinishTaskCountDate;
}

int PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds() {
    return PlayerStatePush::SecondsUntil(State().resetFastFinishTaskCountDate);
}

void PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(int seconds) {
    // Stores an instant and not the seconds, so the countdown runs down by itself without a timer.
    State().resetFastFinishTaskCountDate = PlayerStatePush::After(platform::DateTime::UtcNow(), seconds);
}

// The next push replaces the contents, so references to single tasks must not be kept across one.
const std::vector<DailyTaskItem>& PlayerDailyTaskData::tasks() {
    return State().tasks;
}

bool PlayerDailyTaskData::hasUnclaimedReward() {
    return State().hasUnclaimedReward;
}

bool PlayerDailyTaskData::isOpen() {
    const CSRef<MyPlayer>& record = MyPlayer::instance();
    // The order matters: the record and its player data are checked before the level is read, so
    // this is false before sign-in.
    return record && record->playerData() != nullptr && record->level() >= DailyTaskCsv::功能开放等级();
}

void PlayerDailyTaskData::FetchIetegralMagicBox() {
    // With 80 points of 100 nothing is sent; at exactly 100 the request goes out.
    if (State().currentIntegral >= State().needIntegral) {
        NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchIntegralMagicBox>());
    }
}

// Sends only the task's id; whether the task may be finished is not checked here.
void PlayerDailyTaskData::FastFinishTask(const DailyTaskItem& task) {
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFastFinish>(task.taskId));
}

void PlayerDailyTaskData::FetchTaskReward(const DailyTaskItem& task) {
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchTaskReward>(task.taskId));
}

void PlayerDailyTaskData::BindHandlers() {
    MsgHandle::Bind("PlayerDailyTaskData.HandleCmdDailyTaskData",
                    &PlayerDailyTaskData::HandleCmdDailyTaskData);
}

void PlayerDailyTaskData::HandleCmdDailyTaskData(const std::shared_ptr<Msg>& msg) {
    static constexpr const char* kWhere = "PlayerDailyTaskData.HandleCmdDailyTaskData";
    const auto cmd = HandlerMessage<Msgs::CmdDailyTaskData>(msg, kWhere);
    // Without a usable message the state and pushCount stay as they were.
    if (!cmd) {
        return;
    }
    // The new state is made whole first, so a push that cannot be read leaves the old one in place.
    const platform::DateTime now = platform::DateTime::UtcNow();
    // Filled apart from the shared record. A push without a task list leaves it empty, and that
    // empty list then replaces the old tasks.
    std::vector<DailyTaskItem> tasks;
    if (cmd->tasks) {
        for (const auto& pushed : *cmd->tasks) {
            if (!pushed) {
                Util::LogError(std::string(kWhere) + ": 空的任务项，推送被丢弃");
                // One empty entry drops the whole push, including the tasks already read, so a
                // half-read list never becomes visible.
                return;
            }
            DailyTaskItem& task = tasks.emplace_back();
            task.taskId = pushed->taskId;
            task.currentProgress = pushed->currentProgress;
            task.amountProgress = pushed->amountProgress;
            // All slots count from the same instant, so slots with equal remaining seconds open
            // together.
            task.openDateTime = PlayerStatePush::After(now, pushed->residueOpenSeconds);
            task.rewardIntegral = pushed->rewardIntegral;
            if (pushed->rewardItems) {
                task.rewardItems = *pushed->rewardItems;
            }
        }
    }
    // Widened, so that a count near the limits of int cannot wrap.
    const std::int64_t residue =
        static_cast<std::int64_t>(DailyTaskCsv::每日快速完成任务最大次数()) - cmd->fastFinishTaskCount;

    Tasks& state = State();
    state.tasks = std::move(tasks);
    // Clamped before it is narrowed. With a maximum of 5, a count of 2 leaves 3, while a count of
    // 7 gives -2 and is stored as 0.
    state.fastFinishTaskResidueCount = static_cast<int>(std::clamp<std::int64_t>(residue, 0, INT32_MAX));
    state.resetFastFinishTaskCountDate =
        PlayerStatePush::After(platform::DateTime::UtcNow(), cmd->resetFastFinishTaskCountResidueSeconds);
    state.currentIntegral = cmd->currentIntegral;
    state.integralMagicBoxId = cmd->integralMagicBoxId;
    state.needIntegral = cmd->needIntegral;
    // Reached only by a push that was taken; a dropped one does not raise the count, so a screen
    // comparing counts goes on waiting.
    ++state.pushCount;
    // Worked out after the assignments above, because it reads the new values. With 30 points of
    // 50 and one task at 3 of 3 it is true through the task; empty slots never count as finished.
    state.hasUnclaimedReward = state.currentIntegral >= state.needIntegral ||
                               std::any_of(state.tasks.begin(), state.tasks.end(),
                                           [](const DailyTaskItem& t) { return t.finish(); });
}

// Also sets pushCount back to 0, so counts remembered from before the reset can no longer be
// compared.
void PlayerDailyTaskData::ResetForTests() {
    Slot().reset();
}
