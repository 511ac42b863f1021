#pragma once

// PlayerMailData: the player's mailbox as the game server sends it, newest first. The mailbox is asked
// for once after every successful login (ReqFetchMails) and replaced as a whole by each reply. Reading
// a mail and collecting its items change the mail's state here at once and tell the server; the
// granted items come back as a push and reach the listeners of fetchItemEvent.
//
// The mail records here are the holder's own (PlayerMailData::MailData); the records the messages
// carry are Msgs::MailData.
//
// Built at the first use of the class and living for the process; never cleared at logout. Mails are
// held by shared pointers, so a mail a screen holds stays valid when a new list replaces the mailbox.
// Main thread only.

#include "foundation/ListenEvent.h"
#include "net/messages/MailTaskMsgs.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Msg;

class PlayerMailData {
public:
    PlayerMailData() = delete;

    // (item id, count) pairs.
    using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

    class MailData {
    public:
        using State = Msgs::MailData::State;

        std::string id;
        State state = State::unread;
        std::string title;
        // When the server sent the mail.
        platform::DateTime date;
        std::string content;
        // The attachments; empty when the mail has none.
        Items items;

        bool isUnread() const { return state == State::unread; }
        // Items that have not been collected yet.
        bool isUnfetch() const { return state != State::fetch && !items.empty(); }
        bool showRedDot() const { return isUnfetch() || isUnread(); }
    };

    static const std::vector<std::shared_ptr<MailData>>& mailDatas();
    // The items the server granted for a collected mail.
    static ListenEvent<Items>& fetchItemEvent();
    // A new mailbox has been stored.
    static ListenEvent<>& mailListRefreshEvent();
    // Some mail of the last list needed the player's attention; recomputed only when a list arrives.
    static bool showRedDot();
    static void showRedDot(bool value);

    // An unread mail becomes read and the server is told (ReqReadMail). Null or not unread: ignored.
    static void ReadMail(MailData* mailData);
    // A mail with uncollected items becomes collected and the server is asked for them
    // (ReqFetchMailItems). Null or nothing to collect: ignored.
    static void FecthItems(MailData* mailData);

    // Binds the mailbox's handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleResLogin(const std::shared_ptr<Msg>& msg);
    static void HandleResFetchMails(const std::shared_ptr<Msg>& msg);
    static void HandleCmdFetchMailItems(const std::shared_ptr<Msg>& msg);

    // Tests and tools: forgets the mailbox and its listeners.
    static void ResetForTests();
};
