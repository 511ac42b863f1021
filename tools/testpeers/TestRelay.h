#pragma once

// TestRelay: a loopback relay for tests. On its auth port (TCP, 127.0.0.1) it reads one
// ReqNetworkDelegate frame, checks its authentication value against its own pattern and answers as
// told; an accepted request is joined to its destination, and the bytes then flow both ways unchanged.
// On its ping port (UDP) it echoes every datagram, after an optional delay. It runs on one thread of
// its own and stops in its destructor.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class TestRelay {
public:
    enum class Behaviour {
        Accept,             // join the destination, or for a UDP request name the ping port as the UDP
                            // end point (a request that fails the check is rejected)
        Reject,             // answer with a rejection
        CloseWithoutAnswer, // close the connection after the request
        OversizeReply,      // answer with a frame longer than a handshake reply may be
        Silent,             // read the request and never answer
        TwoFrames,          // a rejection and an acceptance in one write
    };

    struct Options {
        Behaviour behaviour = Behaviour::Accept;
        std::chrono::milliseconds echoDelay{0};
        std::string magicPattern = "{0}|{1}|{2}|{3}";
    };

    explicit TestRelay(Options options);
    ~TestRelay();
    TestRelay(const TestRelay&) = delete;
    TestRelay& operator=(const TestRelay&) = delete;

    std::uint16_t authPort() const noexcept { return mAuthPort; }
    std::uint16_t pingPort() const noexcept { return mPingPort; }

    // Requests read, requests that passed the check, connections joined, datagrams echoed.
    int requests() const noexcept { return mRequests.load(); }
    int authenticated() const noexcept { return mAuthenticated.load(); }
    int joined() const noexcept { return mJoined.load(); }
    int echoes() const noexcept { return mEchoes.load(); }

    void Stop();

    struct Session;

private:
    void Accept();
    void Receive();

    Options mOptions;
    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    asio::ip::udp::socket mPing;
    asio::ip::udp::endpoint mPingFrom;
    std::array<std::uint8_t, 65536> mPingBuffer{};
    std::uint16_t mAuthPort = 0;
    std::uint16_t mPingPort = 0;
    std::atomic<int> mRequests{0};
    std::atomic<int> mAuthenticated{0};
    std::atomic<int> mJoined{0};
    std::atomic<int> mEchoes{0};
    std::thread mThread;
    friend struct Session;
};
