#pragma once

// MainServerPeer: a loopback main server for tests, on the project's own framing and codec. It listens
// on 127.0.0.1 or ::1 at a port the system picks and serves one client link at a time on a thread of
// its own (a new connection replaces the previous one). Every message it receives is recorded; a
// script, set per message number, answers it: with replies (at once or after a delay), with silence,
// or by dropping the link. Everything it waits for is bounded in time, and it stops when it goes.

#include "net/StreamReceiveBuffer.h"
#include "net/messages/Msg.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

class MainServerPeer {
public:
    // What the peer does with one received message.
    struct Answer {
        std::vector<std::shared_ptr<Msg>> replies; // none: silence
        std::chrono::milliseconds delay{0};        // before the replies go out
        bool drop = false;                         // close the link (after the replies, if any)
    };
    using Script = std::function<Answer(const std::shared_ptr<Msg>& received)>;

    static Answer Reply(std::shared_ptr<Msg> msg, std::chrono::milliseconds delay = {}) {
        return Answer{{std::move(msg)}, delay, false};
    }
    static Answer Silence() { return {}; }
    static Answer Drop() { return Answer{{}, {}, true}; }

    explicit MainServerPeer(const std::string& address = "127.0.0.1");
    ~MainServerPeer();
    MainServerPeer(const MainServerPeer&) = delete;
    MainServerPeer& operator=(const MainServerPeer&) = delete;

    std::string address() const { return mAddress; }
    int port() const { return mPort; }

    // The answer to every later message of number n (replacing an earlier script); unscripted
    // numbers are only recorded.
    void On(std::uint16_t n, Script script);
    // Sends a message of the peer's own on the current link (a push); false without a link.
    bool Push(const std::shared_ptr<Msg>& msg);
    // Closes the current link; the client sees the end of the stream.
    void DropLink();

    // What has arrived so far, over every link, in order.
    std::vector<std::shared_ptr<Msg>> Received() const;
    std::vector<std::shared_ptr<Msg>> Received(std::uint16_t n) const;
    // Waits until at least `count` messages of number n have arrived.
    bool WaitReceived(std::uint16_t n, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Links accepted so far.
    int connections() const { return mConnections.load(); }
    // Waits until at least `count` links have been accepted (the client may report its link up
    // before this side has accepted it).
    bool WaitConnections(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool hasLink() const { return mHasLink.load(); }

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        Answer answer;
    };

    void Run();
    void ReadLink(asio::ip::tcp::socket& link, StreamReceiveBuffer& buffer);
    void Write(asio::ip::tcp::socket& link, const Msg& msg);
    void CloseLink(asio::ip::tcp::socket& link);

    std::string mAddress;
    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    int mPort = 0;

    mutable std::mutex mMutex;
    std::map<std::uint16_t, Script> mScripts;
    std::vector<std::shared_ptr<Msg>> mReceived;
    std::vector<Pending> mPending;
    std::vector<std::shared_ptr<Msg>> mPushes;
    bool mDropRequested = false;

    std::atomic<int> mConnections{0};
    std::atomic<bool> mHasLink{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace testpeers
