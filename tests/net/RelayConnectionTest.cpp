// Relay connection: the TCP choosers against loopback test relays and a loopback destination. Every
// path must end in exactly one hand-over: a socket (through the relay or direct) or null.

#include "RelayTestSupport.h"
#include "foundation/CSRef.h"
#include "foundation/GameConfig.h"
#include "net/ClientConnection.h"
#include "net/DelegateAuthConnection.h"
#include "net/Packet.h"
#include "net/SocketThreads.h"
#include "net/TcpClientLink.h"
#include "net/UdpDelegate.h"
#include "net/WorkerPool.h"

#include <gtest/gtest.h>

#include <asio/write.hpp>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs one ChooseOptimum and records every hand-over.
class ChooserRun {
public:
    ChooserRun(asio::io_context& sockets, const IPEndPoint& dst,
               NetworkDelegateType type = NetworkDelegateType::TCP)
        : mChooser(type == NetworkDelegateType::GameModeTCP
                       ? CSRef<TcpDelegate>(CSNew<GameModeTcpDelegate>(sockets, dst))
                       : CSNew<TcpDelegate>(sockets, dst, type)) {
        // Started in the constructor's body, when the lock and the vector already exist, because
        // the hand-over can come from another thread at once. The callback captures this, so a run
        // should not end before its hand-over has come. Null sockets are recorded too, so a failed
        // choice still counts as one hand-over.
        mChooser->ChooseOptimum([this](std::unique_ptr<asio::ip::tcp::socket> socket) {
            std::lock_guard lock(mLock);
            mSockets.push_back(std::move(socket));
        });
    }
    ~ChooserRun() {
        std::lock_guard lock(mLock);
        for (auto& socket : mSockets) {
            if (socket) {
                // The overload with an error code keeps a failed close from throwing out of the
                // destructor.
                asio::error_code ignored;
                socket->close(ignored);
            }
        }
    }

    // Waits for the first hand-over, then a little longer for a wrong second one.
    int HandOvers(std::chrono::milliseconds limit = 5s) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (Count() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(2ms);
        }
        // Without this pause a second hand-over shortly after the first would go unseen; with it
        // the count is 2 and the test fails. If nothing came within the limit, the result is 0.
        std::this_thread::sleep_for(150ms);
        return Count();
    }
    // Null means either no hand-over yet or a hand-over of null, so tests look at HandOvers first.
    // The run keeps ownership, and the pointer stays valid until the run ends.
    asio::ip::tcp::socket* socket() {
        std::lock_guard lock(mLock);
        return mSockets.empty() ? nullptr : mSockets.front().get();
    }
    TcpDelegate& chooser() { return *mChooser; }

private:
    // Takes mLock itself, and std::mutex is not recursive, so it must not be called with the lock
    // held.
    int Count() {
        std::lock_guard lock(mLock);
        return static_cast<int>(mSockets.size());
    }

    CSRef<TcpDelegate> mChooser;
    std::mutex mLock;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> mSockets;
};

class RelayConnectionTest : public RelayTest {
protected:
    // Makes the given relay the one choice: Init reads it from the configuration and RankRelays
    // moves it into the ranked list that choosers draw from. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void UseRelay(const TestRelay& relay) {
        NetworkDelegateExplorer::Init(ServerConfig(Entry(relay)));
        RankRelays();
        ASSERT_EQ(NetworkDelegateExplorer::delegateAgents().size(), 1u);
    }
    IPEndPoint RelayEnd(const TestRelay& relay) { return *IPEndPoint::Parse("127.0.0.1", relay.authPort()); }

    // These threads serve the sockets' context, so hand-overs arrive while the test thread merely
    // sleeps in HandOvers.
    SocketThreads mThreads{2};
    TestDestination mDestination;
};

TEST_F(RelayConnectionTest, WithoutRelaysTheChooserConnectsDirectly) {
    ChooserRun run(mThreads.context(), mDestination.endPoint());
    ASSERT_EQ(run.HandOvers(), 1);
    ASSERT_NE(run.socket(), nullptr);
    // The remote end is where the chooser really connected. Comparing it with the destination is
    // how these tests tell a direct connect from one through a relay.
    EXPECT_EQ(run.chooser().GetRemoteEndPoint(), run.chooser().GetDstEndPoint());
    EXPECT_EQ(mDestination.connections(), 1);
    EXPECT_THROW(run.chooser().GetLocalEndPoint(), std::logic_error);
}

TEST_F(RelayConnectionTest, AcceptedHandshakeCarriesTheLinkThroughTheRelay) {
    TestRelay relay({});
    UseRelay(relay);
    // Both chooser types use the same relay and destination, hence the totals of 2 after the loop.
    for (const auto type : {NetworkDelegateType::TCP, NetworkDelegateType::GameModeTCP}) {
        ChooserRun run(mThreads.context(), mDestination.endPoint(), type);
        ASSERT_EQ(run.HandOvers(), 1);
        ASSERT_NE(run.socket(), nullptr);
        EXPECT_EQ(run.chooser().GetRemoteEndPoint(), RelayEnd(relay));
        EXPECT_EQ(run.chooser().GetDstEndPoint(), mDestination.endPoint());

        // The first frame written on the handed-over socket reaches the destination unchanged.
        const auto frame = WriteStreamFrame(*Notice("through the relay"));
        // The write returns once the local system has taken the bytes; the relay still has to pass
        // them on, so the check below polls for them.
        asio::write(*run.socket(), asio::buffer(frame));
        ASSERT_TRUE(PassUntil([&] { return mDestination.received().size() >= frame.size(); }));
    }
    EXPECT_EQ(relay.authenticated(), 2);
    EXPECT_EQ(relay.joined(), 2);
    EXPECT_EQ(mDestination.connections(), 2);
}

TEST_F(RelayConnectionTest, EveryRelayFailureEndsInOneDirectConnect) {
    // The silent relay ends only by time-out. 400 ms keeps that well inside the 5 s that HandOvers
    // waits.
    TcpDelegate::SetAttemptTimeout(400ms);
    struct Case {
        const char* name;
        TestRelay::Behaviour behaviour;
    };
    const Case cases[] = {
        {"rejects", TestRelay::Behaviour::Reject},
        {"closes without an answer", TestRelay::Behaviour::CloseWithoutAnswer},
        {"answers with an oversize frame", TestRelay::Behaviour::OversizeReply},
        {"never answers", TestRelay::Behaviour::Silent},
        {"sends a rejection and an acceptance at once", TestRelay::Behaviour::TwoFrames},
    };
    // The destination outlives the loop and its counter keeps growing, so the expected value rises
    // by one per case, from 1 to 5. A second direct connect in a case would push it ahead.
    int connections = 0;
    for (const Case& c : cases) {
        TestRelay relay({.behaviour = c.behaviour});
        UseRelay(relay);
        ChooserRun run(mThreads.context(), mDestination.endPoint());
        EXPECT_EQ(run.HandOvers(), 1) << c.name;
        EXPECT_NE(run.socket(), nullptr) << c.name;
        EXPECT_EQ(run.chooser().GetRemoteEndPoint(), mDestination.endPoint()) << c.name;
        // One request per case: a relay that failed is not asked again before the direct connect.
        EXPECT_EQ(relay.requests(), 1) << c.name;
        EXPECT_EQ(mDestination.connections(), ++connections) << c.name;
        // Forgets this case's relay, which is about to go out of scope, before the next case
        // installs its own.
        NetworkDelegateExplorer::Reset();
    }
}

TEST_F(RelayConnectionTest, WrongAuthenticationValueIsRejectedByTheRelay) {
    // The relay checks against a pattern the client has not been given, so the two digests differ
    // and the relay refuses. The chooser then connects directly, and no request counts as
    // authenticated.
    TestRelay relay({.magicPattern = "relay-{3}-{1}:{2}/{0}"});
    UseRelay(relay);
    {
        ChooserRun run(mThreads.context(), mDestination.endPoint());
        ASSERT_EQ(run.HandOvers(), 1);
        EXPECT_EQ(run.chooser().GetRemoteEndPoint(), mDestination.endPoint());
        EXPECT_EQ(relay.authenticated(), 0);
    }
    // The pattern is a local setting: with the relay's pattern the request passes.
    GameConfig::localConfig().Add(NetworkDelegateExplorer::kMagicPatternKey,
                                  std::string("relay-{3}-{1}:{2}/{0}"));
    // Init is what reads the pattern, so the key has to be in the local configuration before this
    // call. It can be cleared right after, before the chooser runs, so that it does not leak into
    // later tests.
    NetworkDelegateExplorer::Init(ServerConfig(Entry(relay)));
    GameConfig::localConfig().Add(NetworkDelegateExplorer::kMagicPatternKey, std::any());
    RankRelays();
    ChooserRun run(mThreads.context(), mDestination.endPoint());
    ASSERT_EQ(run.HandOvers(), 1);
    EXPECT_EQ(run.chooser().GetRemoteEndPoint(), RelayEnd(relay));
    EXPECT_EQ(relay.authenticated(), 1);
}

// A chooser computes the authentication value on its worker while the main thread's Init sets the
// pattern again: every value is the digest of one whole pattern.
TEST_F(RelayConnectionTest, ThePatternMayBeSetAgainWhileAChooserAuthenticates) {
    // With type, address, port and time all fixed, the pattern alone decides the value, so exactly
    // two values are legitimate.
    const platform::DateTime when(2026, 12, 1, 12);
    // Long strings keep their text in an allocated buffer that a new assignment may replace, so a
    // reader without protection could meet a half-changed or freed pattern.
    const std::string patterns[] = {"first pattern, too long to sit inline: {0}|{1}|{2}|{3}",
                                    "second pattern, longer still, also on the heap: {3}/{2}/{1}/{0}"};
    const auto valueOf = [&] {
        return Msgs::ReqNetworkDelegate::MagicValue(NetworkDelegateType::TCP, "127.0.0.1", 9000, when);
    };
    std::set<std::string> expected;
    for (const std::string& pattern : patterns) {
        Msgs::ReqNetworkDelegate::SetMagicPattern(pattern);
        // Computed before the second thread starts, so these reference values cannot be disturbed
        // by a change of pattern.
        expected.insert(valueOf());
    }
    constexpr int kRounds = 5000;
    // Written by the chooser thread alone and read after join, so it needs no lock.
    std::set<std::string> seen;
    std::thread chooser([&] {
        for (int i = 0; i < kRounds; ++i) {
            seen.insert(valueOf());
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        Msgs::ReqNetworkDelegate::SetMagicPattern(patterns[i % 2]);
    }
    chooser.join();
    // How the threads interleave is not fixed, so seen may hold one value or both; what matters is
    // that it holds no third.
    for (const std::string& value : seen) {
        EXPECT_EQ(expected.count(value), 1u) << value;
    }
}

TEST_F(RelayConnectionTest, RefusedRelayFallsBackAndRefusedDestinationHandsOverNull) {
    // A port bound without listening refuses connects, and stays ours for the whole test, so no test
    // running beside this one can take it.
    asio::io_context context;
    asio::ip::tcp::socket gone(context);
    gone.open(asio::ip::tcp::v4());
    // Port 0 lets the system pick a free port, which is read back for nobody below.
    gone.bind(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const IPEndPoint nobody{gone.local_endpoint().address(), gone.local_endpoint().port()};

    {
        // No relay is installed yet, so the refused direct connect is the last resort and the
        // single hand-over carries null.
        ChooserRun run(mThreads.context(), nobody);
        ASSERT_EQ(run.HandOvers(), 1);
        EXPECT_EQ(run.socket(), nullptr);
    }
    // A relay whose auth port refuses: one direct connect, which reaches the destination.
    TestRelay relay({});
    // The entry joins a refusing auth port to the relay's working ping port. The probes are
    // answered, so the relay is ranked and chosen, and the failure comes only at the TCP connect.
    NetworkDelegateExplorer::Init(
        ServerConfig("127.0.0.1:" + std::to_string(nobody.port) + ":" + std::to_string(relay.pingPort())));
    RankRelays();
    ChooserRun run(mThreads.context(), mDestination.endPoint());
    ASSERT_EQ(run.HandOvers(), 1);
    EXPECT_NE(run.socket(), nullptr);
    EXPECT_EQ(mDestination.connections(), 1);
}

TEST_F(RelayConnectionTest, ConnectThatNeverCompletesFailsAfterTheTimeOut) {
    // A listener whose backlog is full and that never accepts: further connects on loopback wait for
    // ever (the system drops their handshakes).
    asio::io_context context;
    asio::ip::tcp::acceptor full(context);
    const asio::ip::tcp::endpoint any(asio::ip::make_address("127.0.0.1"), 0);
    full.open(any.protocol());
    full.bind(any);
    // Asks for the smallest backlog; the system may still complete a few connects, which is why
    // the loop below fills it up.
    full.listen(0);
    const auto target = full.local_endpoint();
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> fillers;
    bool hangs = false;
    for (int i = 0; i < 8 && !hangs; ++i) {
        auto socket = std::make_unique<asio::ip::tcp::socket>(context);
        socket->async_connect(target, [](const asio::error_code&) {});
        // A context that has run out of work stays stopped, and run_for would return at once
        // without this.
        context.restart();
        context.run_for(100ms);
        // If the connect completed, no work is left and the context is stopped. If it is still
        // pending after 100 ms, the context is not stopped and the backlog is full.
        hangs = !context.stopped();
        // The sockets are kept open so that they go on holding their places in the backlog while
        // the chooser tries.
        fillers.push_back(std::move(socket));
    }
    if (!hangs) {
        GTEST_SKIP() << "this system completes every loopback connect";
    }
    // With no relay installed, this bound alone ends the direct connect, and the hand-over is
    // null.
    TcpDelegate::SetAttemptTimeout(300ms);
    ChooserRun run(mThreads.context(), IPEndPoint{target.address(), target.port()});
    ASSERT_EQ(run.HandOvers(3s), 1);
    EXPECT_EQ(run.socket(), nullptr);
}

TEST_F(RelayConnectionTest, ARelayThatNeverAnswersGivesUpOnItsOwnShorterBound) {
    // The relay path's bound leaves most of the sign-in's 10 s wait to the direct connect.
    EXPECT_LE(TcpDelegate::kDefaultRelayTimeout, 4s);
    // If the relay path could use up the whole attempt time, nothing would be left for the
    // fallback. With at most 4 s of a 10 s wait spent on the relay, at least 6 s remain.
    EXPECT_LT(TcpDelegate::relayTimeout(), TcpDelegate::attemptTimeout());
    // With the attempt time-out at its 10 s, the relay's own bound decides when to fall back.
    TcpDelegate::SetRelayTimeout(300ms);
    TestRelay relay({.behaviour = TestRelay::Behaviour::Silent});
    UseRelay(relay);
    ChooserRun run(mThreads.context(), mDestination.endPoint());
    // 5 s lies between the two bounds: were the 10 s attempt time-out in charge of the relay path,
    // no hand-over would have come yet and the count would be 0.
    ASSERT_EQ(run.HandOvers(5s), 1);
    EXPECT_NE(run.socket(), nullptr);
    EXPECT_EQ(run.chooser().GetRemoteEndPoint(), mDestination.endPoint());
    EXPECT_EQ(relay.requests(), 1);
    EXPECT_EQ(mDestination.connections(), 1);
}

TEST_F(RelayConnectionTest, WithoutWorkersTheChooserConnectsDirectlyOnTheCallingThread) {
    TestRelay relay({});
    UseRelay(relay);
    // Stopped after the relay has been ranked, so the zero requests at the end are due to the
    // missing workers and not to a missing relay.
    WorkerPool::Shutdown();
    {
        ChooserRun run(mThreads.context(), mDestination.endPoint());
        // The checks in this block are EXPECT and not ASSERT, so a failure still reaches Restart;
        // the pool is shared with the tests that follow.
        EXPECT_EQ(run.HandOvers(), 1);
        EXPECT_EQ(run.chooser().GetRemoteEndPoint(), mDestination.endPoint());
    }
    WorkerPool::Restart();
    EXPECT_EQ(relay.requests(), 0);
}

TEST_F(RelayConnectionTest, HubLinksConnectThroughTheInstalledChoosers) {
    TestRelay relay({});
    Config config = ServerConfig(Entry(relay));
    config.Add("GsPort", std::to_string(mDestination.endPoint().port));
    NetworkDelegateExplorer::Init(config);
    RankRelays();

    auto hub = CSNew<ClientConnection>();
    // The choosers must be in place before ConnectTcpDelegate, which obtains its socket through
    // them.
    InstallRelayChoosers(*hub);
    std::vector<bool> results;
    hub->onTcpConnected.Add([&results](bool result) { results.push_back(result); });
    hub->ConnectTcpDelegate();
    ASSERT_TRUE(PassUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    // The link reports the relay as its server, though what it sends arrives at the destination.
    EXPECT_EQ(hub->tcpConnection()->serverEndPoint(), RelayEnd(relay));
    hub->Send(Notice("hello"));
    ASSERT_TRUE(PassUntil([&] { return !mDestination.received().empty(); }));
    // Ends the hub while results, which its callback holds by reference, still exists.
    hub->Destroy();
}

} // namespace

namespace {

// Runs one UDP ChooseOptimum and records every hand-over.
class UdpChooserRun {
public:
    // Port 0 in the local end leaves the choice of port to the system when the chooser binds.
    UdpChooserRun(asio::io_context& sockets, const IPEndPoint& dst)
        : mChooser(CSNew<UdpDelegate>(sockets, *IPEndPoint::Parse("127.0.0.1", 0), dst)) {
        mChooser->ChooseOptimum([this](std::unique_ptr<asio::ip::udp::socket> socket) {
            std::lock_guard lock(mLock);
            mSockets.push_back(std::move(socket));
        });
    }
    int HandOvers() {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (Count() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(2ms);
        }
        // As in the TCP run, leaves time for a wrong second hand-over to show up in the count.
        std::this_thread::sleep_for(150ms);
        return Count();
    }
    asio::ip::udp::socket* socket() {
        std::lock_guard lock(mLock);
        return mSockets.empty() ? nullptr : mSockets.front().get();
    }
    UdpDelegate& chooser() { return *mChooser; }

private:
    int Count() {
        std::lock_guard lock(mLock);
        return static_cast<int>(mSockets.size());
    }

    CSRef<UdpDelegate> mChooser;
    std::mutex mLock;
    std::vector<std::unique_ptr<asio::ip::udp::socket>> mSockets;
};

// Binding a UDP socket needs no answering peer, so nothing has to listen here.
const IPEndPoint kUdpDestination = *IPEndPoint::Parse("127.0.0.1", 9500);

TEST_F(RelayConnectionTest, UdpChooserWithoutRelaysBindsForTheDestination) {
    UdpChooserRun run(mThreads.context(), kUdpDestination);
    ASSERT_EQ(run.HandOvers(), 1);
    ASSERT_NE(run.socket(), nullptr);
    EXPECT_EQ(run.socket()->local_endpoint().address().to_string(), "127.0.0.1");
    EXPECT_NE(run.socket()->local_endpoint().port(), 0);
    EXPECT_EQ(run.chooser().GetRemoteEndPoint(), kUdpDestination);
    // The chooser goes on reporting the local end it was given, port 0, while the bound socket
    // above has a real port.
    EXPECT_EQ(run.chooser().GetLocalEndPoint()->port, 0);
}

TEST_F(RelayConnectionTest, UdpChooserTakesTheRelaysUdpEndPoint) {
    TestRelay relay({});
    UseRelay(relay);
    UdpChooserRun run(mThreads.context(), kUdpDestination);
    ASSERT_EQ(run.HandOvers(), 1);
    ASSERT_NE(run.socket(), nullptr);
    // The UDP remote end is the relay's ping port, not the auth port that the TCP chooser connects
    // to; authentication still comes first, as the last check shows.
    EXPECT_EQ(run.chooser().GetRemoteEndPoint(), IPEndPoint::Parse("127.0.0.1", relay.pingPort()));
    EXPECT_EQ(run.chooser().GetDstEndPoint(), kUdpDestination);
    EXPECT_EQ(relay.authenticated(), 1);
}

TEST_F(RelayConnectionTest, UdpChooserHandsOverNullWhenTheRelayPathFails) {
    TcpDelegate::SetAttemptTimeout(400ms);
    // Unlike the TCP chooser, this one does not fall back to the destination: a relay that closes,
    // stays silent or rejects gives one hand-over of null.
    for (const auto behaviour : {TestRelay::Behaviour::CloseWithoutAnswer, TestRelay::Behaviour::Silent,
                                 TestRelay::Behaviour::Reject}) {
        TestRelay relay({.behaviour = behaviour});
        UseRelay(relay);
        UdpChooserRun run(mThreads.context(), kUdpDestination);
        EXPECT_EQ(run.HandOvers(), 1);
        EXPECT_EQ(run.socket(), nullptr);
        NetworkDelegateExplorer::Reset();
    }
}

} // namespace
