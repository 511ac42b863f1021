#pragma once

// PlayerMagicBoxSequenceData: the row of reward-box slots as the game server pushes it
// (CmdMagicBoxSequenceInfo). Boxes unlock one after the other: a box's countdown starts when the boxes
// before it are done, an unlocked box is opened for password cards, and a running countdown can be
// finished at once for diamonds. The remaining time, whether a countdown runs and its diamond price are
// derived at every read from the clock and the reward-box tables, so they count down by themselves
// between pushes.
//
// Countdowns: the server's remaining seconds become UTC instants at arrival (PlayerStatePush.h).
//
// A push is taken whole or not at all: the new row is built first and then replaces the old one. A box
// id without a row in the unlock table drops the whole push with an error. A box whose row gives no
// whole second per diamond (a diamond cost of 0, or one above its unlock seconds) is kept, but its
// unlock cannot be bought: its price is kNoDiamondPrice and nothing is divided by zero.
//
// Built at the first use of the class and living for the process; never cleared at logout. Main
// thread only.

#include "platform/DateTime.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class Msg;

class PlayerMagicBoxSequenceData {
public:
    PlayerMagicBoxSequenceData() = delete;

    // The diamond price of a box whose unlock cannot be bought: more than any player holds.
    static constexpr int kNoDiamondPrice = 2147483647;

    class BoxInfo {
    public:
        // The box `id` with `residueSeconds` left from `now` (UTC); the rest from its unlock-table row.
        BoxInfo(int id, int residueSeconds, platform::DateTime now);

        int id = 0;
        // The box's full unlock time.
        int unlockNeedSeconds = 0;
        int openCostPasswordCardNumber = 0;
        // When the unlock completes (UTC).
        platform::DateTime unlockDoneDateTime;
        // Unlock seconds that one diamond buys; 0 when the table gives none.
        int oneDiamondConvSeconds = 0;

        // Whole seconds until unlockDoneDateTime, truncated; 0 once it has passed.
        int unlockResidueSeconds() const;
        // The box's own countdown has started: a box queued behind others has more time left than its
        // own unlock time.
        bool unlocking() const { return unlockResidueSeconds() <= unlockNeedSeconds; }
        // Diamonds that finish the unlock now: the remaining seconds over oneDiamondConvSeconds, rounded
        // up; 0 once the countdown is over; kNoDiamondPrice when oneDiamondConvSeconds is below 1.
        int unlockCostDiamond() const;
    };

    class SlotInfo {
    public:
        // An empty slot.
        explicit SlotInfo(int slotIndex_);
        SlotInfo(int slotIndex_, BoxInfo box);

        // From 1.
        int slotIndex = 0;
        // The player level that opens the slot, from its row of the slot table. A slot past the table's
        // rows opens with the table's highest level.
        int enableLevel = 0;
        // None for an empty slot.
        std::optional<BoxInfo> boxInfo;

        // The player's level has reached enableLevel (read anew every time).
        bool enable() const;
    };

    // The slots in order, at least as many as the slot table has rows once a push has come; empty
    // before.
    static const std::vector<SlotInfo>& slotInfos();

    // Binds the handler to its slot (after Msg::Init).
    static void BindHandlers();
    static void HandleCmdMagicBoxSequenceInfo(const std::shared_ptr<Msg>& msg);

    // One open or unlock request of the row is in flight at a time: BeginRequest answers false (logged)
    // while one waits, until the next push of the row (which answers both) or the next login.
    static bool BeginRequest(std::string_view what);
    static bool IsRequestInFlight();

    // Tests and tools: forgets the row.
    static void ResetForTests();
};
