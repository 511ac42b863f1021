// The mailbox against the loopback main server: one mail request per successful login, the list
// sorted newest first with its red dot, reading and collecting with the requests they send, and the
// pushed items of a collected mail.

#include "PlayerStateFixture.h"

namespace {

using player_state_test::PlayerStateFixture;
using State = Msgs::MailData::State;
using Items = PlayerMailData::Items;
using E = Msgs::ResLogin::ErrorNo;

// Drives the static mailbox from the server side and checks the list, the red dot, the events and
// the requests that result. Mail and MailList build the server's data; Mail turns an empty item
// list into an absent one, and the day alone sets the date that decides the order. Lists arrive
// either as the reply to the request that follows a login, which a test has to wait for, or
// through Push, after which the result can be read at once. The fixture's two listeners record the
// refresh and item events.
std::shared_ptr<Msgs::MailData> Mail(std::string id, State state, int day, Items items = {}) {
    return std::make_shared<Msgs::MailData>(id, state, "标题" + id, "内容",
                                            platform::DateTime(2026, 5, day, 8),
                                            items.empty() ? std::nullopt : std::optional<Items>(items));
}

// size() and std::move can stand in one call because make_shared takes references: the vector is
// still full when its size is read.
std::shared_ptr<Msgs::ResFetchMails> MailList(std::vector<std::shared_ptr<Msgs::MailData>> mails) {
    return std::make_shared<Msgs::ResFetchMails>(0, static_cast<int>(mails.size()), std::move(mails));
}

class PlayerMailDataTest : public PlayerStateFixture {
protected:
    PlayerMailDataTest() {
        // The base constructor has already reset the holder and bound its handlers, so these
        // listeners join a fresh state and count from 0.
        PlayerMailData::mailListRefreshEvent().Add([this] { ++refreshes; });
        PlayerMailData::fetchItemEvent().Add([this](const Items& items) { fetched.push_back(items); });
    }

    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& mail : PlayerMailData::mailDatas()) {
            ids.push_back(mail->id);
        }
        return ids;
    }
    // Returns a shared pointer, so the caller keeps the mail alive after a later list has replaced
    // the one it came from. Null when no mail has this id.
    std::shared_ptr<PlayerMailData::MailData> Find(const std::string& id) const {
        for (const auto& mail : PlayerMailData::mailDatas()) {
            if (mail->id == id) {
                return mail;
            }
        }
        return nullptr;
    }

    int refreshes = 0;
    // One entry per event, so two events with the same items still show as two.
    std::vector<Items> fetched;
};

TEST_F(PlayerMailDataTest, EverySuccessfulLoginAsksForTheMailOnceAndTheReplyIsStoredNewestFirst) {
    // Set before SignIn, since the client asks for the mail as soon as the login succeeds. The
    // days come as 1, 3, 2, so neither the order sent nor its reverse would pass.
    server.On(MsgNoNS::Game::ReqFetchMails, [](const auto&) {
        return Peer::Reply(MailList(
            {Mail("a", State::read, 1), Mail("c", State::read, 3, {{100, 5}}), Mail("b", State::read, 2)}));
    });
    SignIn();
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqFetchMails, 1), 1u);
    // This list is a reply and not a Push, so its dispatch has to be waited for.
    ASSERT_TRUE(Until([&] { return refreshes == 1; }));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"c", "b", "a"}));
    const auto& newest = *PlayerMailData::mailDatas().front();
    EXPECT_EQ(newest.title, "标题c");
    EXPECT_EQ(newest.content, "内容");
    EXPECT_EQ(newest.date, platform::DateTime(2026, 5, 3, 8));
    EXPECT_EQ(newest.items, (Items{{100, 5}}));
    EXPECT_TRUE(PlayerMailData::mailDatas().back()->items.empty());

    // A refused login asks for nothing; the next successful one asks once more.
    server.On(MsgNoNS::Game::ReqLogin, [](const auto&) { return Peer::Reply(LoginError(E::密码不正确)); });
    // The peer's counts run over the whole test: this is login request 2, while the mail requests
    // must stay at 1.
    auto refused = Start(Login::LoginProcess("", "", false));
    ASSERT_TRUE(UntilEnded(refused));
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqLogin, 2), 2u);
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqFetchMails).size(), 1u);
    // So does a success without the player's data.
    server.On(MsgNoNS::Game::ReqLogin, [](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResLogin>("acc", "", nullptr, false, true, ""));
    });
    auto empty = Start(Login::LoginProcess("", "", false));
    ASSERT_TRUE(UntilEnded(empty));
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqLogin, 3), 3u);
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqFetchMails).size(), 1u);
    // SignIn installs its own login answer again, replacing the one without player data, so this
    // login counts and brings the second mail request.
    SignIn();
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqFetchMails, 2), 2u);
}

TEST_F(PlayerMailDataTest, TheRedDotFollowsTheLastListAndAnEmptyListEmptiesTheMailbox) {
    SignIn();
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Msgs::MailData>> mails;
        bool redDot;
    };
    // Unread mail or items not yet collected raise the dot; items in state fetch no longer do.
    const Case cases[] = {
        {"one read mail without items", {Mail("a", State::read, 1)}, false},
        {"one unread mail", {Mail("a", State::read, 1), Mail("b", State::unread, 2)}, true},
        {"a read mail with uncollected items", {Mail("a", State::read, 1, {{100, 1}})}, true},
        {"a collected mail", {Mail("a", State::fetch, 1, {{100, 1}})}, false},
        {"an empty list", {}, false},
    };
    // No answer to the mail request is set in this test, so only the pushes below refresh the
    // list.
    int expectedRefreshes = 0;
    for (const Case& c : cases) {
        // The dot is first set to the wrong value, so each case passes only if the push itself
        // writes it.
        PlayerMailData::showRedDot(!c.redDot);
        Push(MailList(c.mails));
        ++expectedRefreshes;
        EXPECT_EQ(refreshes, expectedRefreshes) << c.what;
        EXPECT_EQ(PlayerMailData::showRedDot(), c.redDot) << c.what;
        EXPECT_EQ(PlayerMailData::mailDatas().size(), c.mails.size()) << c.what;
    }
    // An absent list is an empty one.
    Push(MailList({Mail("a", State::unread, 1)}));
    // The mail pushed just before raised the dot and filled the list, so both checks below show a
    // real change.
    Push(std::make_shared<Msgs::ResFetchMails>(0, 0, std::nullopt));
    EXPECT_TRUE(PlayerMailData::mailDatas().empty());
    EXPECT_FALSE(PlayerMailData::showRedDot());
}

TEST_F(PlayerMailDataTest, ReadingAndCollectingChangeTheMailAtOnceAndSendOneRequestEach) {
    SignIn();
    // One mail for each path: one to be read, one already read without items, and one read with
    // items still to collect.
    Push(MailList({Mail("unread", State::unread, 3), Mail("plain", State::read, 2),
                   Mail("gift", State::read, 1, {{100, 5}, {2001, 1}})}));
    ASSERT_TRUE(PlayerMailData::showRedDot());
    const auto unread = Find("unread");
    const auto plain = Find("plain");
    const auto gift = Find("gift");
    ASSERT_TRUE(unread && plain && gift);

    // Only the first of these four calls may send a request: the second finds the mail already
    // read, as does the third, and null is ignored.
    PlayerMailData::ReadMail(unread.get());
    PlayerMailData::ReadMail(unread.get());
    PlayerMailData::ReadMail(plain.get());
    PlayerMailData::ReadMail(nullptr);
    // The state is checked without waiting for any answer, so ReadMail has to set it itself.
    EXPECT_EQ(unread->state, State::read);

    // Again one request out of four calls: plain has no items, and the second call for gift finds
    // it in state fetch.
    PlayerMailData::FecthItems(plain.get());
    PlayerMailData::FecthItems(gift.get());
    PlayerMailData::FecthItems(gift.get());
    PlayerMailData::FecthItems(nullptr);
    EXPECT_EQ(gift->state, State::fetch);
    EXPECT_EQ(plain->state, State::read) << "a mail without items is not collected";

    ASSERT_EQ(ReceivedSettled(MsgNoNS::Game::ReqReadMail, 1), 1u);
    const auto read =
        std::dynamic_pointer_cast<Msgs::ReqReadMail>(server.Received(MsgNoNS::Game::ReqReadMail)[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mailIds, (std::vector<std::string>{"unread"}));
    ASSERT_EQ(ReceivedSettled(MsgNoNS::Game::ReqFetchMailItems, 1), 1u);
    const auto fetch = std::dynamic_pointer_cast<Msgs::ReqFetchMailItems>(
        server.Received(MsgNoNS::Game::ReqFetchMailItems)[0]);
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(fetch->mailId, "gift");

    // Nothing needs attention now, but the dot keeps the last list's value until the next one.
    EXPECT_TRUE(PlayerMailData::showRedDot());
    // This list leaves gift out, so from here only the pointer held by the test keeps that mail
    // alive.
    Push(MailList({Mail("unread", State::read, 3)}));
    EXPECT_FALSE(PlayerMailData::showRedDot());
    EXPECT_EQ(gift->state, State::fetch) << "a mail held by a screen outlives the list it came in";
}

TEST_F(PlayerMailDataTest, CollectedItemsReachTheListenersWhenThereAreAnyAlsoBeforeTheLoginReply) {
    // A server may push before its login reply: the items still reach the listeners.
    Connect();
    Push(std::make_shared<Msgs::CmdFetchMailItems>(Items{{100, 5}}));
    EXPECT_EQ(fetched, (std::vector<Items>{{{100, 5}}}));
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "PlayerMailData.HandleCmdFetchMailItems"), 0);

    SignIn();
    Push(std::make_shared<Msgs::CmdFetchMailItems>(Items{{100, 5}, {5001, 2}}));
    // Neither an empty nor an absent item list may raise the event, so fetched stays at two
    // entries.
    Push(std::make_shared<Msgs::CmdFetchMailItems>(Items{}));
    Push(std::make_shared<Msgs::CmdFetchMailItems>(std::nullopt));
    EXPECT_EQ(fetched, (std::vector<Items>{{{100, 5}}, {{100, 5}, {5001, 2}}}));
}

} // namespace
