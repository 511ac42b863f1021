/*
 * Runs a small asio server on its own thread and wraps each relay test in a setup and teardown of
 * shared static state. The server chains its handlers: an accepted socket starts a read loop and
 * the next accept, so several clients can be served on one thread. The test thread sees the
 * results through an atomic counter and a mutex-guarded byte list. The fixture starts the probing
 * coroutine on an owner object, and its teardown restores the static settings before the base
 * fixture goes down.
 */
#pragma once

// Shared pieces of the relay tests: a loopback destination server that counts its connections and
// keeps what it received, and a fixture that resets the relay explorer around each test.

#include "LinkTestSupport.h"
#include "foundation/Config.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/TcpDelegate.h"
#include "net/messages/MatchMsgs.h"
#include "tools/testpeers/TestRelay.h"

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <mutex>
#include <thread>

// A TCP server on 127.0.0.1 that accepts every connection and records the bytes it receives.
class TestDestination {
public:
    TestDestination()
        : mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        // The first accept is queued before the thread starts; with no pending work, run() would
        // return at once and the server would never answer.
        Accept();
        mThread = std::thread([this] { mContext.run(); });
    }
    ~TestDestination() {
        // stop() makes run() return although an accept is still pending. The join must follow,
        // because the handlers use the members and destroying a joinable std::thread terminates
        // the program.
        mContext.stop();
        mThread.join();
    }

    IPEndPoint endPoint() const {
        // The acceptor was bound to port 0, so the system picked a free port, and it can only be
        // learned from the acceptor itself.
        return {mAcceptor.local_endpoint().address(), mAcceptor.local_endpoint().port()};
    }
    int connections() const { return mConnections.load(); }
    std::vector<std::uint8_t> received() const {
        std::lock_guard lock(mLock);
        return mReceived;
    }

private:
    void Accept() {
        mAcceptor.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
            if (error) {
                return;
            }
            ++mConnections;
            Read(std::make_shared<asio::ip::tcp::socket>(std::move(socket)));
            Accept();
        });
    }
    void Read(const std::shared_ptr<asio::ip::tcp::socket>& socket) {
        // The handler captures both buffer and socket, which keeps them alive during the read.
        // When a read ends in an error, nothing is queued again and the last references go,
        // closing the socket.
        auto buffer = std::make_shared<std::array<std::uint8_t, 1024>>();
        socket->async_read_some(asio::buffer(*buffer),
                                [this, socket, buffer](const asio::error_code& error, std::size_t bytes) {
                                    if (error) {
                                        return;
                                    }
                                    {
                                        std::lock_guard lock(mLock);
                                        mReceived.insert(mReceived.end(), buffer->begin(),
                                                         buffer->begin() + static_cast<long>(bytes));
                                    }
                                    Read(socket);
                                });
    }

    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    std::atomic<int> mConnections{0};
    mutable std::mutex mLock;
    std::vector<std::uint8_t> mReceived;
    std::thread mThread;
};

class RelayTest : public LinkTest {
protected:
    // The probing routine runs as the scene's driver component would run it.
    void SetUp() override {
        LinkTest::SetUp();
        mProbing = CSNew<CSObject>();
        CSThreadCoroutine::StartCoroutine(NetworkDelegateExplorer::Update(), mProbing);
    }
    void TearDown() override {
        // These calls change static state, which would otherwise carry over into the next test.
        NetworkDelegateExplorer::Reset();
        Msgs::ReqNetworkDelegate::SetMagicPattern(kDefaultPattern);
        TcpDelegate::SetAttemptTimeout(std::chrono::seconds(10));
        TcpDelegate::SetRelayTimeout(TcpDelegate::kDefaultRelayTimeout);
        mProbing->Destroy();
        LinkTest::TearDown();
    }

    static Config ServerConfig(const std::string& delegateList) {
        Config config;
        config.Add("DelegateList", delegateList);
        config.Add("GsIp", std::string("127.0.0.1"));
        config.Add("GsPort", std::string("9000"));
        return config;
    }
    static std::string Entry(const TestRelay& relay) {
        return "127.0.0.1:" + std::to_string(relay.authPort()) + ":" + std::to_string(relay.pingPort());
    }
    // Probes the configured relays until the series is ranked.
    void RankRelays() {
        // An empty raw list also meets this condition before any relay was loaded, so a test must
        // configure its relays first.
        ASSERT_TRUE(PassUntil([] { return NetworkDelegateExplorer::rawDelegateAgents().empty(); }));
    }

    CSRef<CSObject> mProbing;
    static constexpr const char* kDefaultPattern = "{0}|{1}|{2}|{3}";
};
