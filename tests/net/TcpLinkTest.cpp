// The main-server and game-mode TCP links against a loopback peer, on 127.0.0.1 and ::1: connecting
// directly and through a chooser, frames in both directions and in order, the framing faults that
// break the stream, and the one disconnect of every way a link ends.

#include "FrameBytes.h"
#include "SocketTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/ConnAgent.h"
#include "net/Packet.h"
#include "net/messages/AccountMsgs.h"
#include "tools/testpeers/LoopbackPeers.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace frame_bytes;
using testpeers::TcpPeer;

// Each test runs once per loopback address, which GetParam() returns. Socket work goes on outside
// the test thread, while hub events and notices are recorded during a pass. That is why the tests
// wait with PassUntil for events, but can check a peer's socket or a log line without one.
class TcpLinkTest : public SocketTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Connects the main-server link directly to `peer` and waits for the connected event.
    void ConnectTo(TcpPeer& peer) {
        // The recorded events keep "tcp connected" afterwards. A test that compares the whole list
        // must expect it or clear the list first, and a second wait for the same event would
        // succeed at once on the old entry. A failed assertion leaves only this helper, not the
        // calling test.
        hub->ConnectTcp(peer.address(), peer.port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PassUntilEvent("tcp connected"));
        ASSERT_TRUE(hub->tcpConnection() != nullptr);
        ASSERT_TRUE(hub->tcpConnection()->IsConnected());
    }
    // Waits, without a pass, until both TCP links have connected and reported it.
    bool WaitUntilLinked() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // No pass may run here: it could raise the event of whichever link finished first, and the
        // order seen by the test would then depend on timing.
        const auto linked = [&] {
            return hub->tcpConnection() && hub->tcpConnection()->IsConnected() &&
                   hub->tcpGameModeConnection() && hub->tcpGameModeConnection()->IsConnected();
        };
        while (!linked() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the reports follow at once
        // Asked again after the pause, so a timeout, or a link lost in the meantime, gives false.
        return linked();
    }
};

// Cuts `bytes` into writes of `chunk` bytes.
std::vector<Bytes> Chunks(const Bytes& bytes, std::size_t chunk) {
    std::vector<Bytes> writes;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        // The end is capped at the size of the input, so the last write may be shorter: 16384
        // bytes in chunks of 3000 give five full writes and one of 1384. The chunk must be above 0
        // or the loop would not advance.
        writes.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + chunk)));
    }
    return writes;
}

TEST_P(TcpLinkTest, TenMessagesLeaveInOrderAndRepliesComeBackOnTheirLink) {
    TcpPeer peer(GetParam());
    CollectNotices();
    ConnectTo(peer);
    for (int i = 0; i < 10; ++i) {
        hub->Send(Notice(std::to_string(i)));
    }
    // All ten sends were issued before the peer reads any of them, so this checks the order kept
    // by the link and not a send-and-wait exchange.
    const auto received = peer.ReceiveMsgs(10);
    ASSERT_EQ(received.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(NoticeText(received[static_cast<std::size_t>(i)]), std::to_string(i));
    }

    peer.SendMsg(Msgs::CmdSystemNotice("reply"));
    ASSERT_TRUE(PassUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, (std::vector<std::string>{"reply"}));
    // The notice names the link it came in on, which lets a handler tell the main-server link from
    // the game-mode one.
    EXPECT_EQ(noticeLinks[0].get(), hub->tcpConnection().get());
    const auto local = hub->tcpConnection()->GetLocalEndPoint();
    const auto remote = hub->tcpConnection()->GetRemoteEndPoint();
    ASSERT_TRUE(local && remote);
    EXPECT_EQ(remote->port, peer.port());
    EXPECT_EQ(remote->address, asio::ip::make_address(GetParam()));
    EXPECT_EQ(hub->tcpConnection()->GetLocalEndPointInfo().port, local->port);
}

// The flag selects the checks: a broken stream must end in one disconnect, an intact one must
// leave the link open. The delivered notices are compared in both cases.
struct FramingCase {
    const char* name;
    std::vector<Bytes> writes; // each written on its own, with a pause after it
    std::vector<std::string> delivered;
    bool broken;
};

TEST_P(TcpLinkTest, FramingCases) {
    const Bytes a = Frame("a");
    const Bytes b = Frame("b");
    const Bytes c = Frame("c");
    const Bytes largest = FrameOfSize(16384);
    // The four bytes of the length word are skipped, since the decoder expects the bare envelope.
    const std::string largestText =
        NoticeText(Packet::UnpackDataToMsg(nullptr, std::span<const std::uint8_t>(largest).subspan(4)));
    const Bytes abc = Concat({a, b, c});
    const std::size_t twoAndAHalf = a.size() + b.size() + c.size() / 2;

    // Several refused cases send only the four length bytes, so the link has to break on the
    // length alone, without waiting for a body. The last case has a correct length of 9 but starts
    // its envelope with version 2, so it passes the length check and fails in decoding.
    const std::vector<FramingCase> cases = {
        {"two frames and half of a third, then the rest",
         {Bytes(abc.begin(), abc.begin() + static_cast<std::ptrdiff_t>(twoAndAHalf)),
          Bytes(abc.begin() + static_cast<std::ptrdiff_t>(twoAndAHalf), abc.end())},
         {"a", "b", "c"},
         false},
        {"one-byte writes", Chunks(Concat({a, b}), 1), {"a", "b"}, false},
        {"the largest accepted frame, 16384 bytes", Chunks(largest, 3000), {largestText}, false},
        {"the first refused length, 16385", {LengthWord(16385)}, {}, true},
        {"a declared length of 20000", {Concat({LengthWord(20000), Bytes(64, 0)})}, {}, true},
        {"length 0", {LengthWord(0)}, {}, true},
        {"length 3", {LengthWord(3)}, {}, true},
        {"a negative length", {LengthWord(-1)}, {}, true},
        {"an envelope of another version", {Bytes{0x09, 0, 0, 0, 0x02, 0x00, 0x2C, 0x0C, 0x00}}, {}, true},
    };
    for (const FramingCase& test : cases) {
        SCOPED_TRACE(test.name);
        LogCapture log;
        // The hub lives through all cases. Without this, the "tcp connected" of the previous case
        // would satisfy the wait inside ConnectTo.
        events.clear();
        notices.clear();
        TcpPeer peer(GetParam());
        CollectNotices();
        ConnectTo(peer);
        auto agent = CSNew<ConnAgent>(std::shared_ptr<Connection>(hub->tcpConnection()));
        // The tag is the prefix of the error line counted below, which starts with "main".
        agent->SetTag("main");
        for (const Bytes& write : test.writes) {
            peer.SendBytes(write);
            // The pause gives the link time to read each write on its own. TCP keeps no write
            // boundaries, so without it the pieces would more easily arrive merged.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (test.broken) {
            EXPECT_TRUE(PassUntilEvent("tcp disconnected"));
            EXPECT_TRUE(peer.WaitClosed());
            // Further passes give a second disconnect the chance to show up before the list is
            // compared.
            for (int i = 0; i < 5; ++i) {
                Pass();
            }
            EXPECT_EQ(events, (std::vector<std::string>{"tcp connected", "tcp disconnected"}));
            EXPECT_EQ(log.Count(Util::LogLevel::错误, "main UnpackDataToMsgs Fail."), 1);
        } else {
            EXPECT_TRUE(PassUntil([&] { return notices.size() >= test.delivered.size(); }));
            // One more pass after the expected count, so that a surplus notice would be recorded
            // and fail the comparison below.
            Pass();
            EXPECT_TRUE(hub->tcpConnection() != nullptr);
        }
        EXPECT_EQ(notices, test.delivered);
        agent->Destroy(); // closes a link that is still open; its disconnect is raised in the next pass
        // Raises the pending disconnect now; left over, it would land in the next case's list
        // after that was cleared.
        Pass();
    }
}

TEST_P(TcpLinkTest, AFrameLongerThanTheMaximumIsLoggedWithItsLengthAlsoWithoutAnAgent) {
    TcpPeer peer(GetParam());
    ConnectTo(peer);
    LogCapture log;
    // Only 68 bytes are sent for a declared 20000, so the refusal cannot depend on the rest
    // arriving.
    peer.SendBytes(Concat({LengthWord(20000), Bytes(64, 0)}));
    ASSERT_TRUE(PassUntilEvent("tcp disconnected"));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "declares 20000 bytes, outside 4 to 16384"), 1);
    // The length error is logged without an agent, while this second line needs one; the framing
    // cases above attach an agent and expect it.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "UnpackDataToMsgs Fail."), 0) << "no agent, no tag";
}

TEST_P(TcpLinkTest, AStartThatFailsAfterTheHandOverRaisesTheSuccessThenTheDisconnect) {
    // A chooser that hands over a socket which is not connected: the link's start cannot read its
    // peer's end point.
    CSRef<ManualDelegate> chooser;
    // The factory stores the chooser in the test's variable, so the test can trigger the hand-over
    // itself. The reference capture is valid as long as the hub calls the factory within this
    // test.
    hub->SetTcpDelegateFactory([&](const IPEndPoint& dst, NetworkDelegateType, asio::io_context& sockets) {
        chooser = CSNew<ManualDelegate>(dst, sockets);
        return CSRef<NetworkDelegate>(chooser);
    });
    // Nothing is ever sent to this port: the chooser only opens a socket, and uses the address
    // just to pick IPv4 or IPv6.
    hub->SetTcpDelegateDst([&] { return IPEndPoint::Parse(GetParam(), 9); });
    LogCapture log;
    hub->ConnectTcpDelegate();
    ASSERT_TRUE(chooser != nullptr);
    chooser->HandOverUnconnected();
    ASSERT_TRUE(PassUntilEvent("tcp disconnected"));
    Pass();
    // Receiving a socket already counts as connected, so the success is reported first and the
    // failed start follows as a disconnect, not as "tcp failed".
    EXPECT_EQ(events, (std::vector<std::string>{"tcp connected", "tcp disconnected"}));
    EXPECT_GE(log.Count(Util::LogLevel::异常), 1) << "the failed start is logged";
}

TEST_P(TcpLinkTest, APeerThatClosesGivesExactlyOneDisconnect) {
    TcpPeer peer(GetParam());
    ConnectTo(peer);
    auto agent = CSNew<ConnAgent>(std::shared_ptr<Connection>(hub->tcpConnection()));
    // Counted apart from the hub's events, because the agent has its own disconnect event and must
    // raise it once as well.
    int agentDisconnects = 0;
    agent->onDisconnected.Add([&] { ++agentDisconnects; });
    LogCapture log;
    peer.Close();
    ASSERT_TRUE(PassUntilEvent("tcp disconnected"));
    for (int i = 0; i < 5; ++i) {
        Pass();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"tcp connected", "tcp disconnected"}));
    EXPECT_EQ(agentDisconnects, 1);
    // After the disconnect neither the agent nor the hub still refers to the link.
    EXPECT_TRUE(agent->connection() == nullptr);
    EXPECT_TRUE(hub->tcpConnection() == nullptr);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "断开连接 "), 1);
    agent->Destroy();
}

TEST_P(TcpLinkTest, DestroyingAConnectedLinkTellsTheHubOnceAndClosesTheSocket) {
    TcpPeer peer(GetParam());
    ConnectTo(peer);
    // A reference of the test's own keeps the object usable after the hub lets go of it, as needed
    // for the second Destroy and the check after it.
    const auto link = hub->tcpConnection().shared();
    // Read while the link is still connected, because the log line expected below contains this
    // end point.
    const std::string remote = link->GetRemoteEndPoint()->ToString();
    LogCapture log;
    link->Destroy();
    link->Destroy();
    EXPECT_FALSE(link->IsConnected());
    // The line is already there before any pass: Destroy logs at once, while the hub's event waits
    // for the next pass. A count of 1 also shows that the second Destroy did nothing more.
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "断开连接 " + remote), 1);
    EXPECT_TRUE(peer.WaitClosed());
    ASSERT_TRUE(PassUntilEvent("tcp disconnected"));
    Pass();
    // Two entries in all: the connect from ConnectTo and a single disconnect.
    EXPECT_EQ(events.size(), 2u);
    // Sending on it now: dropped.
    hub->Send(Notice("late"));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 1);
}

TEST_P(TcpLinkTest, AnOversizedMessageIsDroppedAndTheNextOnesStillGo) {
    TcpPeer peer(GetParam());
    ConnectTo(peer);
    LogCapture log;
    hub->Send(Notice("before"));
    // The text alone exceeds the 16384-byte limit. Sending it must cost only this message, whereas
    // receiving such a length ends the link.
    hub->Send(Notice(std::string(20000, 'y')));
    hub->Send(Notice("after"));
    // Getting "after" as the second message shows that the dropped one did not leave the send
    // queue waiting for a completion.
    const auto received = peer.ReceiveMsgs(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(NoticeText(received[0]), "before");
    EXPECT_EQ(NoticeText(received[1]), "after");
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "超过16384"), 1);
    EXPECT_TRUE(hub->tcpConnection()->IsConnected());
}

TEST_P(TcpLinkTest, ThroughAChooserASendBeforeTheHandOverIsDroppedForGood) {
    TcpPeer peer(GetParam());
    CSRef<ManualDelegate> chooser;
    hub->SetTcpDelegateFactory(
        [&](const IPEndPoint& dst, NetworkDelegateType type, asio::io_context& sockets) {
            EXPECT_EQ(type, NetworkDelegateType::TCP);
            chooser = CSNew<ManualDelegate>(dst, sockets);
            return CSRef<NetworkDelegate>(chooser);
        });
    hub->SetTcpDelegateDst([&] { return IPEndPoint::Parse(peer.address(), peer.port()); });
    hub->ConnectTcpDelegate();
    ASSERT_TRUE(chooser != nullptr);
    // The link has passed its callback to the chooser. This must hold before the hand-over, which
    // takes that callback and invokes it.
    ASSERT_TRUE(chooser->chosen());
    EXPECT_TRUE(hub->tcpConnection()->networkDelegate() == chooser);

    LogCapture log;
    hub->Send(Notice("too early"));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 1);

    // Connects on the test thread and returns before the peer calls Accept, since a listening
    // socket completes the handshake by itself.
    chooser->HandOverConnected();
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PassUntilEvent("tcp connected"));
    hub->Send(Notice("in time"));
    // The first message to arrive is the later one, so the early one was discarded and not held
    // back for the connect.
    const auto received = peer.ReceiveMsgs(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(NoticeText(received[0]), "in time");
    EXPECT_EQ(*hub->tcpConnection()->serverEndPoint(), *chooser->GetRemoteEndPoint());

    // Destroying the link destroys its chooser.
    hub->tcpConnection()->Destroy();
    // The test still holds this reference and never reset it; it compares equal to null because
    // the object behind it was destroyed.
    EXPECT_TRUE(chooser == nullptr);
}

TEST_P(TcpLinkTest, FailedConnectsRaiseTheirEvents) {
    // A chooser that hands over nothing: only the connected event, with false.
    CSRef<ManualDelegate> chooser;
    hub->SetTcpDelegateFactory([&](const IPEndPoint& dst, NetworkDelegateType, asio::io_context& sockets) {
        chooser = CSNew<ManualDelegate>(dst, sockets);
        return CSRef<NetworkDelegate>(chooser);
    });
    hub->ConnectTcpGameMode(GetParam(), 9);
    chooser->HandOverNothing();
    // A fixed number of passes instead of a wait for the event, so that an unwanted disconnect
    // after the failure would be recorded too.
    for (int i = 0; i < 3; ++i) {
        Pass();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"gamemode failed"}));

    // A direct connect to a port nobody listens on: connected with false, then disconnected. The port
    // stays bound (without listening) for the whole test, so no test running beside this one can take
    // it and accept the connect.
    hub->SetTcpDelegateFactory(nullptr);
    events.clear();
    asio::io_context io;
    asio::ip::tcp::socket reserved(io);
    const asio::ip::tcp::endpoint any(asio::ip::make_address(GetParam()), 0);
    // The protocol comes from the address, so the same lines reserve a port for IPv4 and for IPv6.
    reserved.open(any.protocol());
    reserved.bind(any);
    // Binding to port 0 let the system choose; the real number is known only after the bind.
    const int closedPort = reserved.local_endpoint().port();
    LogCapture log;
    hub->ConnectTcp(GetParam(), closedPort);
    // Waits for the later of the two events, so the list is complete when it is compared.
    ASSERT_TRUE(PassUntilEvent("tcp disconnected"));
    EXPECT_EQ(events, (std::vector<std::string>{"tcp failed", "tcp disconnected"}));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "开始连接服务器 "), 1);
}

TEST_P(TcpLinkTest, ABadGameModeAddressReportsFailureAndKeepsTheCurrentLink) {
    TcpPeer peer(GetParam());
    hub->ConnectTcpGameMode(peer.address(), peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PassUntilEvent("gamemode connected"));
    // Drops the "gamemode connected" of the setup, so the list below holds only what the bad
    // address causes.
    events.clear();
    LogCapture log;
    hub->ConnectTcpGameMode("not-an-address", peer.port());
    // A single pass is enough, because an address that cannot be parsed fails without any socket
    // work to wait for.
    Pass();
    EXPECT_EQ(events, (std::vector<std::string>{"gamemode failed"}));
    EXPECT_TRUE(hub->tcpGameModeConnection() != nullptr);
    EXPECT_TRUE(hub->tcpGameModeConnection()->IsConnected());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "not-an-address"), 1);
}

TEST_P(TcpLinkTest, ReplacingAnOpenLinkRaisesNoDisconnectForTheOldOne) {
    TcpPeer first(GetParam());
    ConnectTo(first);
    // Keeps the replaced link reachable for the last check, after the hub has moved on to the new
    // one.
    const auto old = hub->tcpConnection().shared();
    TcpPeer second(GetParam());
    // The first connect must be removed here, or the wait for the second would end at once on the
    // old entry.
    events.clear();
    hub->ConnectTcp(second.address(), second.port());
    ASSERT_TRUE(second.Accept());
    ASSERT_TRUE(PassUntilEvent("tcp connected"));
    // The old peer sees its socket close even though no disconnect is raised: replacing a link
    // closes it silently.
    EXPECT_TRUE(first.WaitClosed());
    for (int i = 0; i < 3; ++i) {
        Pass();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"tcp connected"}));
    EXPECT_TRUE(old->isDestroyed());
}

TEST_P(TcpLinkTest, TwoLinksConnectingInOneFrameRaiseTheMainServerEventFirst) {
    TcpPeer gameMode(GetParam());
    TcpPeer main(GetParam());
    // The game-mode link is started first on purpose, so the order expected below cannot simply be
    // the order of the calls.
    hub->ConnectTcpGameMode(gameMode.address(), gameMode.port());
    hub->ConnectTcp(main.address(), main.port());
    ASSERT_TRUE(gameMode.Accept());
    ASSERT_TRUE(main.Accept());
    // Both connects complete on the socket threads before the next pass.
    ASSERT_TRUE(WaitUntilLinked());
    // Exactly one pass has to raise both events, with the main server's in front.
    Pass();
    EXPECT_EQ(events, (std::vector<std::string>{"tcp connected", "gamemode connected"}));
}

// GoogleTest allows only letters, digits and underscores in these names, so the address cannot
// serve as one. A leading colon identifies "::1".
INSTANTIATE_TEST_SUITE_P(Loopback, TcpLinkTest, ::testing::Values("127.0.0.1", "::1"), [](const auto& param) {
    return std::string(param.param[0] == ':' ? "IPv6" : "IPv4");
});

} // namespace
