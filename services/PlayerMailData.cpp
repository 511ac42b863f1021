/*
 * Keeps one process-wide mailbox and carries mail between it and the server's messages. A
 * successful login asks for the list; the reply is converted to the mailbox's own records, sorted
 * and stored before the refresh listeners run. Reading or collecting a mail changes its record
 * first and then sends the request. Granted items arrive in a message of their own, which goes
 * straight to the listeners and leaves the stored mails alone.
 */
#include "services/PlayerMailData.h"

#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"

#include <algorithm>

namespace {

using MailData = PlayerMailData::MailData;

struct Mailbox {
    std::vector<std::shared_ptr<MailData>> mails;
    ListenEvent<PlayerMailData::Items> fetchItem;
    ListenEvent<> listRefresh;
    bool showRedDot = false;
};

Mailbox& State() {
    static Mailbox mailbox;
    return mailbox;
}

// Copies the message's fields into a record of its own. Absent texts become empty strings, and
// absent items leave the list empty, so such a mail never counts as uncollected.
std::shared_ptr<MailData> FromMessage(const Msgs::MailData& mail) {
    auto data = std::make_shared<MailData>();
    data->id = mail.id.value_or("");
    data->state = mail.state;
    data->title = mail.title.value_or("");
    data->content = mail.content.value_or("");
    data->date = mail.sendDateTime;
    if (mail.items) {
        data->items = *mail.items;
    }
    return data;
}

} // namespace

const std::vector<std::shared_ptr<MailData>>& PlayerMailData::mailDatas() {
    return State().mails;
}

ListenEvent<PlayerMailData::Items>& PlayerMailData::fetchItemEvent() {
    return State().fetchItem;
}

ListenEvent<>& PlayerMailData::mailListRefreshEvent() {
    return State().listRefresh;
}

bool PlayerMailData::showRedDot() {
    return State().showRedDot;
}

// Overrides the flag until the next list arrives; reading or collecting a mail does not touch it.
void PlayerMailData::showRedDot(bool value) {
    State().showRedDot = value;
}

void PlayerMailData::ReadMail(MailData* mailData) {
    if (mailData == nullptr || !mailData->isUnread()) {
        return;
    }
    // Changed before the reply, so a second call for the same mail finds it no longer unread and
    // sends nothing.
    mailData->state = MailData::State::read;
    NetworkClient::Send(std::make_shared<Msgs::ReqReadMail>(mailData->id));
}

void PlayerMailData::FecthItems(MailData* mailData) {
    if (mailData == nullptr || !mailData->isUnfetch()) {
        return;
    }
    // An unread mail goes straight to fetch as well, so a later ReadMail on it sends nothing.
    mailData->state = MailData::State::fetch;
    NetworkClient::Send(std::make_shared<Msgs::ReqFetchMailItems>(mailData->id));
}

void PlayerMailData::BindHandlers() {
    MsgHandle::Bind("PlayerMailData.HandleResLogin", &PlayerMailData::HandleResLogin);
    MsgHandle::Bind("PlayerMailData.HandleResFetchMails", &PlayerMailData::HandleResFetchMails);
    MsgHandle::Bind("PlayerMailData.HandleCmdFetchMailItems", &PlayerMailData::HandleCmdFetchMailItems);
}

void PlayerMailData::HandleResLogin(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResLogin>(msg, "PlayerMailData.HandleResLogin");
    // A success without the player's data signs nobody in (Login): no mail is asked for.
    if (res && res->errorNo == Msgs::ResLogin::ErrorNo::成功 && res->playerData) {
        NetworkClient::Send(std::make_shared<Msgs::ReqFetchMails>());
    }
}

void PlayerMailData::HandleResFetchMails(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResFetchMails>(msg, "PlayerMailData.HandleResFetchMails");
    if (!res) {
        return;
    }
    std::vector<std::shared_ptr<MailData>> mails;
    // A reply without a list still replaces the mailbox, with an empty one, and turns the red dot
    // off.
    if (res->mailDatas) {
        for (const auto& mail : *res->mailDatas) {
            // Null entries have to go before the sort, whose comparison dereferences both sides.
            if (!mail) {
                Util::LogError("PlayerMailData.HandleResFetchMails: 空的邮件项被跳过");
                continue;
            }
            mails.push_back(FromMessage(*mail));
        }
    }
    std::sort(mails.begin(), mails.end(), [](const auto& a, const auto& b) { return a->date > b->date; });
    Mailbox& mailbox = State();
    // Worked out while the local list still holds the mails; the move below empties it.
    mailbox.showRedDot =
        std::any_of(mails.begin(), mails.end(), [](const auto& m) { return m->showRedDot(); });
    mailbox.mails = std::move(mails);
    // Fired last, so a listener that reads the mailbox finds the new list and the new flag.
    mailbox.listRefresh.Fire();
}

void PlayerMailData::HandleCmdFetchMailItems(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdFetchMailItems>(msg, "PlayerMailData.HandleCmdFetchMailItems");
    if (!cmd) {
        return;
    }
    if (cmd->items && !cmd->items->empty()) {
        State().fetchItem.Fire(*cmd->items);
    }
}

void PlayerMailData::ResetForTests() {
    Mailbox& mailbox = State();
    mailbox.mails.clear();
    mailbox.fetchItem.Clear();
    mailbox.listRefresh.Clear();
    mailbox.showRedDot = false;
}
