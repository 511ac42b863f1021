/*
 * Keeps the player's mailbox and answers requests to list it, mark mails read and collect their
 * items. A mail's state moves from unread to read to fetched, or straight to fetched, and that
 * state is what limits collection to once. Collecting changes the balances and inventory shared
 * with the rest of the player, so everything runs under the same lock.
 */
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "tools/testpeers/MainServerPlayer.h"

#include <algorithm>

namespace testpeers {

void MainServerPlayer::SetMails(std::vector<Msgs::MailData> mails) {
    std::lock_guard lock(mMutex);
    mMails = std::move(mails);
}

std::vector<Msgs::MailData> MainServerPlayer::Mails() const {
    std::lock_guard lock(mMutex);
    return mMails;
}

// Mails are sent in stored order, so inserting at the front shows this one first. The returned
// list is not sent here; the caller pushes it.
std::shared_ptr<Msg> MainServerPlayer::AddMail(Msgs::MailData mail) {
    std::lock_guard lock(mMutex);
    mMails.insert(mMails.begin(), std::move(mail));
    return MailListLocked();
}

Msgs::MailData::State MainServerPlayer::MailState(const std::string& mailId) const {
    std::lock_guard lock(mMutex);
    for (const auto& mail : mMails) {
        if (mail.id == mailId) {
            return mail.state;
        }
    }
    // An id not in the mailbox gives the same answer as an unread mail.
    return Msgs::MailData::State::unread;
}

// The lock must be held. An item missing from the table is logged and skipped, while the rest of
// the list is still granted.
void MainServerPlayer::GrantLocked(const std::vector<std::pair<std::int32_t, std::int32_t>>& items) {
    for (const auto& [id, count] : items) {
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
        if (item == nullptr) {
            Util::LogWarning("MainServerPlayer: unknown item " + std::to_string(id) + " not granted");
        } else if (item->category == ItemCategory::游戏币) {
            mBalances.mGameCurrency += count;
        } else if (item->category == ItemCategory::钻石) {
            mBalances.mDiamond += count;
        } else {
            mItems[id] += count;
        }
    }
}

std::shared_ptr<Msg> MainServerPlayer::MailListLocked() const {
    std::vector<std::shared_ptr<Msgs::MailData>> mails;
    for (const auto& mail : mMails) {
        // Each mail is copied, so a state change after the lock is released does not alter a
        // message already built.
        mails.push_back(std::make_shared<Msgs::MailData>(mail));
    }
    // Counted before the move, since the order in which call arguments are evaluated is not fixed
    // and a moved-from vector could give 0.
    const auto count = static_cast<std::int32_t>(mails.size());
    return std::make_shared<Msgs::ResFetchMails>(0, count, std::move(mails));
}

// An unknown id, a collected mail and a mail without items are all refused the same way, with a
// log line and no reply.
MainServerPeer::Answer MainServerPlayer::FetchMailItems(const std::string& mailId) {
    std::lock_guard lock(mMutex);
    const auto mail =
        std::find_if(mMails.begin(), mMails.end(), [&](const auto& m) { return m.id == mailId; });
    if (mail == mMails.end() || mail->state == Msgs::MailData::State::fetch || !mail->items ||
        mail->items->empty()) {
        Util::LogWarning("MainServerPlayer: mail " + mailId + " has nothing to collect");
        return MainServerPeer::Silence();
    }
    // Marked under the same lock as the grant, so a repeated request finds the mail fetched and
    // grants nothing.
    mail->state = Msgs::MailData::State::fetch;
    GrantLocked(*mail->items);
    MainServerPeer::Answer answer;
    // Follows the grant, so with 100 game currency and a mail giving 50 the pushed balance is 150.
    // The mailbox added last shows the mail as fetched.
    answer.replies = StateLocked();
    answer.replies.push_back(std::make_shared<Msgs::CmdFetchMailItems>(*mail->items));
    answer.replies.push_back(MailListLocked());
    return answer;
}

void MainServerPlayer::ServeMail(MainServerPeer& peer) {
    // Loads the item table here, so that the peer's thread only reads it.
    ItemCsv::GetItemData(1);
    peer.On(MsgNoNS::Game::ReqFetchMails, [this](const std::shared_ptr<Msg>&) {
        std::lock_guard lock(mMutex);
        return MainServerPeer::Reply(MailListLocked());
    });
    peer.On(MsgNoNS::Game::ReqReadMail, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqReadMail>(msg);
        std::lock_guard lock(mMutex);
        for (const std::string& id : req && req->mailIds ? *req->mailIds : std::vector<std::string>()) {
            for (auto& mail : mMails) {
                // Only unread mails change; turning a fetched one back to read would let its items
                // be collected again.
                if (mail.id == id && mail.state == Msgs::MailData::State::unread) {
                    mail.state = Msgs::MailData::State::read;
                }
            }
        }
        return MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqFetchMailItems, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqFetchMailItems>(msg);
        return req && req->mailId ? FetchMailItems(*req->mailId) : MainServerPeer::Silence();
    });
}

} // namespace testpeers
