#pragma once

// PlayerDailyTaskData: the player's daily tasks as the game server pushes them (CmdDailyTaskData): a
// row of task slots, each empty until a given moment or holding one task with its progress and
// rewards; the day's task points toward a reward box; and the fast finishes left for the day. The
// server decides everything: the requests here change nothing locally, and the new state comes with
// the next push.
//
// The task records here are the holder's own (PlayerDailyTaskData::DailyTaskItem); the records the
// push carries are Msgs::DailyTaskItemData.
//
// Countdowns: the server's remaining seconds become UTC instants at arrival (PlayerStatePush.h).
//
// Built at the first use of the class and living for the process; never cleared at logout. Main
// thread only.

#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Msg;

class PlayerDailyTaskData {
public:
    PlayerDailyTaskData() = delete;

    // (item id, count) pairs.
    using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

    class DailyTaskItem {
    public:
        // 0: the slot has no task yet.
        int taskId = 0;
        int currentProgress = 0;
        int amountProgress = 0;
        // When an empty slot receives its task (UTC).
        platform::DateTime openDateTime;
        int rewardIntegral = 0;
        Items rewardItems;

        bool isUnknownTask() const { return taskId == 0; }
        bool finish() const { return taskId != 0 && currentProgress >= amountProgress; }
        // Whole seconds until openDateTime, truncated; 0 once it has come.
        int openResidueSeconds() const;
    };

    static int integralMagicBoxId();
    static int currentIntegral();
    static int needIntegral();
    // Never below 0.
    static int fastFinishTaskResidueCount();
    // When the fast-finish count resets (UTC); the clock's time at the first use of the class.
    static platform::DateTime resetFastFinishTaskCountDate();
    // Whole seconds until resetFastFinishTaskCountDate, truncated; 0 once it has come. The setter puts
    // the date that many seconds after now.
    static int resetFastFinishTaskCountResidueSeconds();
    static void resetFastFinishTaskCountResidueSeconds(int seconds);
    // The slots in the server's order; empty until the first push.
    static const std::vector<DailyTaskItem>& tasks();
    // The box or a finished task can be collected; recomputed only by a push.
    static bool hasUnclaimedReward();
    // The player has signed in and reached the level from which daily tasks are open.
    static bool isOpen();
    // How many pushes have been taken since the first use of the class: a screen that sent a request
    // waits for the next push (the server's answer) by comparing counts.
    static int pushCount();

    // Asks for the points' reward box, only when the points reach the need.
    static void FetchIetegralMagicBox();
    static void FastFinishTask(const DailyTaskItem& task);
    static void FetchTaskReward(const DailyTaskItem& task);

    // Binds the handler to its slot (after Msg::Init).
    static void BindHandlers();
    static void HandleCmdDailyTaskData(const std::shared_ptr<Msg>& msg);

    // Tests and tools: back to the state of a first use, the reset date taken from the clock now.
    static void ResetForTests();
};
