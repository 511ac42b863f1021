// The loopback main server's reward-box row: the running unlock finished for diamonds, a ready box
// opened for password cards.

#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/Clock.h"
#include "platform/TimeSpan.h"
#include "tools/testpeers/MainServerPlayer.h"

#include <algorithm>

namespace testpeers {

namespace {

using Answer = MainServerPeer::Answer;

// Stored end times and every reading of them use this one clock, so they stay comparable.
std::int64_t NowTicks() {
    return platform::CurrentClock()->UtcNowTicks();
}

// Whole seconds from now to `doneTicks`, truncated; 0 once passed.
int Residue(std::int64_t doneTicks, std::int64_t now) {
    // With 1.9 seconds left this gives 1, and with 0.9 it gives 0, so a box counts as ready during
    // its last fraction of a second.
    return doneTicks > now ? static_cast<int>((doneTicks - now) / platform::TimeSpan::TicksPerSecond) : 0;
}

// Only logs; the caller still has to add the row to its answer.
void Refuse(std::string_view what, std::string_view why) {
    Util::LogWarning("MainServerPlayer: " + std::string(what) + " refused: " + std::string(why));
}

} // namespace

// Reads the tables into local maps before taking the lock, so the peer's thread never waits on a
// table load and sees either the old row or the complete new one. Game currency, diamonds and the
// inventory stay as they were.
void MainServerPlayer::SetBoxes(BoxAccount account) {
    const std::int64_t now = NowTicks();
    std::map<int, BoxRule> rules;
    std::vector<BoxSlot> boxes;
    for (const auto& [boxId, residue] : account.boxes) {
        rules[boxId] = {MagicBoxSequenceConfig::GetUnlockMagicBoxUnlockSeconds(boxId),
                        MagicBoxSequenceConfig::GetOpenMagicBoxCostPasswordCardNumber(boxId),
                        MagicBoxSequenceConfig::GetOneDiamondConvSeconds(boxId)};
        // Storing an absolute end time lets the row count down without a timer. A residue of 0 is
        // ready at once. The widening comes before the multiplication so that long waits do not
        // overflow an int.
        boxes.push_back(
            {boxId, now + static_cast<std::int64_t>(residue) * platform::TimeSpan::TicksPerSecond});
    }
    std::map<int, std::vector<Gain>> gains = GainsOf(account.contents);
    std::lock_guard lock(mMutex);
    mBalances.mLevel = account.level;
    mBalances.mPasswordCard = account.passwordCard;
    mBoxes = std::move(boxes);
    mBoxRules = std::move(rules);
    mBoxGains = std::move(gains);
}

// Looks up each item's category ahead of time, so that adding the gains later needs no table. A
// box with an empty content list gets no entry in the result.
std::map<int, std::vector<MainServerPlayer::Gain>>
MainServerPlayer::GainsOf(const std::map<int, BoxContents>& contents) {
    std::map<int, std::vector<Gain>> gains;
    for (const auto& [boxId, lines] : contents) {
        for (const auto& [itemId, add] : lines) {
            const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId);
            gains[boxId].push_back({itemId, add, item != nullptr ? static_cast<int>(item->category) : -1});
        }
    }
    return gains;
}

void MainServerPlayer::SetGiftBoxContents(std::map<int, BoxContents> contents) {
    std::map<int, std::vector<Gain>> gains = GainsOf(contents);
    std::lock_guard lock(mMutex);
    mGiftGains = std::move(gains);
}

std::vector<std::shared_ptr<Msg>> MainServerPlayer::OpenGiftBox(int boxId, int count) {
    std::lock_guard lock(mMutex);
    // Opened before StateLocked is called, so that the balances and inventory already include the
    // gains, although the result message is sent last.
    auto opened = OpenGiftBoxLocked(boxId, count);
    std::vector<std::shared_ptr<Msg>> messages = StateLocked();
    messages.push_back(std::move(opened));
    return messages;
}

// The lock must be held. An unknown box still yields a result message, with an empty item list, so
// the client gets its answer.
std::shared_ptr<Msg> MainServerPlayer::OpenGiftBoxLocked(int boxId, int count) {
    const auto gains = mGiftGains.find(boxId);
    if (gains == mGiftGains.end()) {
        Util::LogWarning("MainServerPlayer: box " + std::to_string(boxId) + " has no contents here");
    }
    return std::make_shared<Msgs::CmdOpenMagicBoxResult>(
        boxId, gains != mGiftGains.end()
                   ? AddGainsLocked(gains->second, count)
                   : std::vector<std::shared_ptr<Msgs::CmdOpenMagicBoxResult::ItemInfo>>());
}

std::vector<std::shared_ptr<Msgs::CmdOpenMagicBoxResult::ItemInfo>>
MainServerPlayer::AddGainsLocked(const std::vector<Gain>& gains, int count) {
    std::vector<std::shared_ptr<Msgs::CmdOpenMagicBoxResult::ItemInfo>> items;
    for (const Gain& gain : gains) {
        // A count below 1 is treated as 1: a gain of 5 adds 5 for count 0 and 15 for count 3.
        const int add = gain.add * std::max(1, count);
        int old = 0;
        if (gain.category == static_cast<int>(ItemCategory::游戏币)) {
            old = mBalances.mGameCurrency;
            mBalances.mGameCurrency += add;
        } else if (gain.category == static_cast<int>(ItemCategory::钻石)) {
            old = mBalances.mDiamond;
            mBalances.mDiamond += add;
        } else if (gain.category == static_cast<int>(ItemCategory::密码卡)) {
            old = mBalances.mPasswordCard;
            mBalances.mPasswordCard += add;
        } else {
            // The old amount is read before adding, and an item not yet held starts at 0. If an
            // item is listed twice, +2 then +3 from nothing, the lines report old 0 add 2, then
            // old 2 add 3. Items of unknown category (-1) land here too.
            old = mItems[gain.itemId];
            mItems[gain.itemId] += add;
        }
        items.push_back(std::make_shared<Msgs::CmdOpenMagicBoxResult::ItemInfo>(gain.itemId, old, add));
    }
    return items;
}

int MainServerPlayer::passwordCard() const {
    std::lock_guard lock(mMutex);
    return mBalances.mPasswordCard;
}

std::vector<std::pair<int, int>> MainServerPlayer::BoxRow() const {
    std::lock_guard lock(mMutex);
    // One reading of the clock serves the whole row, so the boxes' remaining times are consistent
    // with each other.
    const std::int64_t now = NowTicks();
    std::vector<std::pair<int, int>> row;
    for (const BoxSlot& box : mBoxes) {
        row.emplace_back(box.boxId, Residue(box.unlockDoneTicks, now));
    }
    return row;
}

std::shared_ptr<Msg> MainServerPlayer::BoxRowMessage() const {
    std::lock_guard lock(mMutex);
    return BoxRowLocked();
}

// The lock must be held; BoxRowMessage is the entry for callers without it.
std::shared_ptr<Msg> MainServerPlayer::BoxRowLocked() const {
    const std::int64_t now = NowTicks();
    auto cmd = std::make_shared<Msgs::CmdMagicBoxSequenceInfo>();
    for (const BoxSlot& box : mBoxes) {
        cmd->boxInfos->emplace_back(box.boxId, Residue(box.unlockDoneTicks, now));
    }
    return cmd;
}

void MainServerPlayer::ServeBoxes(MainServerPeer& peer) {
    peer.On(MsgNoNS::Game::ReqUnlockMagicBox, [this](const std::shared_ptr<Msg>&) { return UnlockBox(); });
    peer.On(MsgNoNS::Game::ReqOpenMagicBox, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqOpenMagicBox>(msg);
        return req ? OpenBox(req->index) : MainServerPeer::Silence();
    });
}

// Picks the box itself, since the request's content is not used. Each refusal answers with the
// unchanged row, and nothing is modified before all checks have passed.
Answer MainServerPlayer::UnlockBox() {
    std::lock_guard lock(mMutex);
    const std::int64_t now = NowTicks();
    // The running unlock: the first box whose own countdown has started and not ended.
    const auto running = std::find_if(mBoxes.begin(), mBoxes.end(), [&](const BoxSlot& box) {
        const int residue = Residue(box.unlockDoneTicks, now);
        // A waiting box's remaining time includes the boxes ahead of it, so it exceeds its own
        // unlock time. With 300 seconds per box and residues of 100 and 400, the first is running
        // and the second is still waiting.
        return residue > 0 && residue <= mBoxRules[box.boxId].unlockSeconds;
    });
    Answer answer;
    if (running == mBoxes.end()) {
        Refuse("unlock magic box", "no box is unlocking");
        answer.replies.push_back(BoxRowLocked());
        return answer;
    }
    const int residue = Residue(running->unlockDoneTicks, now);
    const int perDiamond = mBoxRules[running->boxId].oneDiamondSeconds;
    // Rounds up, so a started unit costs a full diamond: at 60 seconds per diamond, 61 seconds
    // give (61 + 59) / 60 = 2. A rate of 0 or less skips the division and is refused below.
    const int price = perDiamond > 0 ? (residue + perDiamond - 1) / perDiamond : 0;
    if (perDiamond <= 0 || mBalances.mDiamond < price) {
        Refuse("unlock magic box", perDiamond <= 0 ? "no diamond price" : "too few diamonds");
        answer.replies.push_back(BoxRowLocked());
        return answer;
    }
    mBalances.mDiamond -= price;
    // Taken in ticks, not whole seconds, so the running box ends exactly now. The same amount
    // moves every box behind it: ends at 100 and 400 seconds become 0 and 300, which starts the
    // next countdown.
    const std::int64_t saved = running->unlockDoneTicks - now;
    for (auto box = running; box != mBoxes.end(); ++box) {
        box->unlockDoneTicks -= saved;
    }
    answer.replies.push_back(std::make_shared<Msgs::CmdSyncBaseAttrib>(mBalances));
    answer.replies.push_back(BoxRowLocked());
    return answer;
}

Answer MainServerPlayer::OpenBox(int index) {
    std::lock_guard lock(mMutex);
    const std::int64_t now = NowTicks();
    Answer answer;
    // The range check must come first, as the second condition indexes the row.
    if (index < 0 || index >= static_cast<int>(mBoxes.size()) ||
        Residue(mBoxes[static_cast<std::size_t>(index)].unlockDoneTicks, now) > 0) {
        Refuse("open magic box " + std::to_string(index), "no ready box there");
        answer.replies.push_back(BoxRowLocked());
        return answer;
    }
    // Copied out because the slot is erased before the id is last used.
    const int boxId = mBoxes[static_cast<std::size_t>(index)].boxId;
    const int cost = mBoxRules[boxId].passwordCards;
    if (mBalances.mPasswordCard < cost) {
        Refuse("open magic box " + std::to_string(index), "too few password cards");
        answer.replies.push_back(BoxRowLocked());
        return answer;
    }
    mBalances.mPasswordCard -= cost;
    mBoxes.erase(mBoxes.begin() + index);
    // A box without listed contents gets an empty list here and opens with no gains. The cards are
    // paid before this, so cards found inside cannot help to pay for the opening.
    auto items = AddGainsLocked(mBoxGains[boxId], 1);
    // Built after the payment and the gains, so the state sent is final; the row that follows no
    // longer holds the opened box.
    answer.replies = StateLocked();
    answer.replies.push_back(std::make_shared<Msgs::CmdOpenMagicBoxResult>(boxId, std::move(items)));
    answer.replies.push_back(BoxRowLocked());
    return answer;
}

} // namespace testpeers
