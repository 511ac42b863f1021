// The hub over the in-process loopback: events raised on the main thread, dispatch in arrival order to
// the link's agent before the global handlers, messages sent from handlers waiting for the next pass,
// the queue's growth warnings and its bound.

#include "LinkTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/ConnAgent.h"
#include "net/FakeClientConnection.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a new hub. Nothing sent in a test reaches a handler until Pass() runs, so a
// check placed before Pass() sees only what happens at once, such as a link closing.
class ClientConnectionTest : public LinkTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the hub lives entirely within it.
        LinkTest::SetUp();
        hub = CSNew<ClientConnection>();
    }
    void TearDown() override {
        // The global handler is bound without reference to a hub and would outlive the test, while
        // the lambdas bound here capture locals of the test body by reference. Unbinding keeps a
        // later dispatch from calling into a finished test.
        MsgHandle::Bind(kNoticeHandler, nullptr);
        hub->Destroy();
        LinkTest::TearDown();
    }

    CSRef<ClientConnection> hub;
};

TEST_F(ClientConnectionTest, LoopbackConnectAndDisconnectAreRaisedOnTheNextPass) {
    std::vector<std::string> events;
    hub->onFakeConnected.Add([&](bool ok) { events.push_back(ok ? "connected" : "failed"); });
    hub->onFakeDisconnected.Add([&] { events.push_back("disconnected"); });

    hub->ConnectFake();
    EXPECT_TRUE(hub->fakeConnection() != nullptr);
    EXPECT_TRUE(hub->fakeConnection()->IsConnected());
    EXPECT_TRUE(events.empty()); // flags only, until the routine's pass
    Pass();
    EXPECT_EQ(events, (std::vector<std::string>{"connected"}));

    // Connected and lost before the next pass: both events in that pass, connect first.
    events.clear();
    // The earlier link is still connected at this point. Replacing it adds no event of its own:
    // the pass reports one connect and one disconnect in total.
    hub->ConnectFake();
    hub->fakeConnection()->Destroy();
    Pass();
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "disconnected"}));
    // A further pass raises nothing, so an event is used up once it has been reported.
    Pass();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ClientConnectionTest, AgentHandlersRunBeforeGlobalOnesAndLoopedMessagesComeBackAsTheSameObject) {
    hub->ConnectFake();
    // Constructing the agent with the link ties the two together, which is how the hub finds the
    // agent's handlers for a message from that link.
    auto agent = CSNew<ConnAgent>(std::shared_ptr<Connection>(hub->fakeConnection()));
    std::vector<std::string> order;
    std::shared_ptr<Msg> seenByAgent;
    agent->RegisterReceiveMsg(MsgNoNS::Game::CmdSystemNotice, [&](const std::shared_ptr<Msg>& msg) {
        order.push_back("agent " + NoticeText(msg));
        seenByAgent = msg;
    });
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler, [&](const std::shared_ptr<Msg>& msg) {
        order.push_back("global " + NoticeText(msg));
        // An answer sent from a handler waits for the next pass.
        if (NoticeText(msg) == "ping") {
            // The message carries the link it came in on, so a handler can answer without knowing
            // the hub. The test on "ping" ends the exchange; without it each pong would cause
            // another.
            msg->connection->Send(Notice("pong"));
        }
    }));

    const auto sent = Notice("ping");
    hub->fakeConnection()->Send(sent);
    Pass();
    // The pong is already queued here but missing from the list, because a pass does not pick up
    // what its own handlers send.
    EXPECT_EQ(order, (std::vector<std::string>{"agent ping", "global ping"}));
    EXPECT_EQ(seenByAgent.get(), sent.get()); // unencoded: the very object
    EXPECT_EQ(sent->connection.get(), hub->fakeConnection().get());
    Pass();
    EXPECT_EQ(order, (std::vector<std::string>{"agent ping", "global ping", "agent pong", "global pong"}));
    // This also closes the link, and it comes while the locals captured by the agent's handler
    // still exist.
    agent->Destroy();
}

TEST_F(ClientConnectionTest, AMessageOnALinkWithoutAgentGoesOnlyToTheGlobalHandlers) {
    hub->ConnectFake();
    std::vector<std::string> seen;
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler,
                                [&](const std::shared_ptr<Msg>& msg) { seen.push_back(NoticeText(msg)); }));
    hub->fakeConnection()->Send(Notice("x"));
    // A message without a link is logged and not dispatched; the next one still is.
    LogCapture log;
    // Send fills in msg->connection, but this direct call leaves it null. The orphan sits between
    // "x" and "y" to show that neither neighbour is lost.
    hub->OnReceiveMsg(Notice("orphan"));
    hub->fakeConnection()->Send(Notice("y"));
    Pass();
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "has no connection"), 1);
}

TEST_F(ClientConnectionTest, AThrowingHandlerStopsOnlyItsOwnMessage) {
    hub->ConnectFake();
    std::vector<std::string> seen;
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler, [&](const std::shared_ptr<Msg>& msg) {
        // Recorded before the throw, so seeing "2" proves that dispatch went on after the first
        // failure.
        seen.push_back(NoticeText(msg));
        throw std::runtime_error("bad handler");
    }));
    LogCapture log;
    hub->fakeConnection()->Send(Notice("1"));
    hub->fakeConnection()->Send(Notice("2"));
    Pass();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    // Each exception is caught and logged for its own message, hence two entries.
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "bad handler"), 2);
}

TEST_F(ClientConnectionTest, AFullQueueDoublesWithAWarningAndKeepsEveryMessageInOrder) {
    hub->ConnectFake();
    std::vector<std::string> seen;
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler,
                                [&](const std::shared_ptr<Msg>& msg) { seen.push_back(NoticeText(msg)); }));
    LogCapture log;
    // 2500 messages force two doublings, 1000 to 2000 to 4000, and so one warning at each limit
    // passed.
    for (int i = 0; i < 2500; ++i) {
        hub->fakeConnection()->Send(Notice(std::to_string(i)));
    }
    Pass();
    ASSERT_EQ(seen.size(), 2500u);
    // Order is checked one by one, since growth has to carry over the messages already queued
    // without mixing them up.
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], std::to_string(i));
    }
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "NetworkClient OnReceiveMsg ReceiveCount > 1000."), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "NetworkClient OnReceiveMsg ReceiveCount > 2000."), 1);
    // The total without a text filter rules out any further warning.
    EXPECT_EQ(log.Count(Util::LogLevel::警告), 2);

    // The grown arrays are reused: the next 2500 bring no new warning.
    seen.clear();
    for (int i = 0; i < 2500; ++i) {
        hub->fakeConnection()->Send(Notice(std::to_string(i)));
    }
    Pass();
    EXPECT_EQ(seen.size(), 2500u);
    EXPECT_EQ(log.Count(Util::LogLevel::警告), 2);
}

TEST_F(ClientConnectionTest, ALinkThatFloodsTheQueueIsDroppedAndWhatWasQueuedIsKept) {
    hub->ConnectFake();
    int disconnected = 0;
    hub->onFakeDisconnected.Add([&] { ++disconnected; });
    std::size_t seen = 0;
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler, [&](const std::shared_ptr<Msg>&) { ++seen; }));
    // Uses up the connect event first, so the later pass has only the disconnect to report.
    Pass();
    LogCapture log;
    // Holds the link itself, so it can still be used and queried after the hub has dropped it.
    const auto link = hub->fakeConnection().shared();
    // Exactly the bound, 64000 messages, is still accepted; the link is closed by message 64001.
    for (std::size_t i = 0; i < ClientConnection::kMaxReceiveCount; ++i) {
        link->Send(Notice("f"));
    }
    EXPECT_TRUE(link->IsConnected());
    link->Send(Notice("one too many"));
    // The close takes effect inside Send, whereas the event for it waits for the pass.
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "ReceiveCount > 64000, dropping the link 127.0.0.1:10001."), 1);
    // Sending on a closed link does not throw: the message is logged and discarded.
    link->Send(Notice("after"));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 1);
    Pass();
    // The messages queued before the drop are all delivered, but neither "one too many" nor
    // "after" is among them.
    EXPECT_EQ(seen, ClientConnection::kMaxReceiveCount);
    EXPECT_EQ(disconnected, 1);
}

TEST_F(ClientConnectionTest, TheBoundIsCountedPerLinkSoOnlyTheFloodingLinkIsDropped) {
    hub->ConnectFake();
    std::vector<std::string> seen;
    ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler,
                                [&](const std::shared_ptr<Msg>& msg) { seen.push_back(NoticeText(msg)); }));
    Pass();
    const auto flooder = hub->fakeConnection().shared();
    const auto other = std::make_shared<RecordingLink>();
    // Stamps the second link on the message and hands it straight to the hub, because this link is
    // a recorder and does not loop messages back.
    const auto fromOther = [&](std::string text) {
        auto msg = Notice(std::move(text));
        msg->connection = other;
        hub->OnReceiveMsg(msg);
    };
    LogCapture log;
    fromOther("before");
    for (std::size_t i = 0; i < ClientConnection::kMaxReceiveCount; ++i) {
        flooder->Send(Notice("f"));
    }
    // The queue holds more than one link's bound, and the quiet link still gets through.
    fromOther("while full");
    // The queue now holds 64002 messages, 64000 from the flooder and 2 from this link, so a bound
    // on the whole queue would have hit the quiet link.
    EXPECT_FALSE(other->isDestroyed());
    EXPECT_TRUE(flooder->IsConnected());
    flooder->Send(Notice("one too many"));
    EXPECT_FALSE(flooder->IsConnected());
    // Dropping one link does not close the queue to the others.
    fromOther("after");
    EXPECT_FALSE(other->isDestroyed());
    EXPECT_EQ(other->disconnects, 0);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "dropping the link"), 1);
    Pass();
    // The three extra are the quiet link's own messages. "before" has index 0, the flood fills 1
    // to 64000, "while full" follows at 64001 and "after" at 64002.
    ASSERT_EQ(seen.size(), ClientConnection::kMaxReceiveCount + 3);
    EXPECT_EQ(seen.front(), "before");
    EXPECT_EQ(seen[ClientConnection::kMaxReceiveCount + 1], "while full");
    EXPECT_EQ(seen.back(), "after");

    // The counts start again at every pass: a busy link that stays within its bound is never dropped.
    seen.clear();
    // Two rounds of exactly the bound make 128000 messages. If the count carried over, the first
    // message of the second round would be number 64001 and drop the link.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < ClientConnection::kMaxReceiveCount; ++i) {
            fromOther("busy");
        }
        Pass();
    }
    EXPECT_FALSE(other->isDestroyed());
    EXPECT_EQ(seen.size(), 2 * ClientConnection::kMaxReceiveCount);
}

TEST_F(ClientConnectionTest, NetworkClientSendWithoutMainServerLinkIsDropped) {
    LogCapture log;
    // No link was opened, so the static Send finds nothing to send on. It logs the same text as a
    // closed link does and returns normally, so callers get no sign of the loss.
    NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 1);
}

} // namespace
