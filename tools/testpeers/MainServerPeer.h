#pragma once

// MainServerPeer: a loopback main server for tests, on the project's own framing and codec. It listens
// on 127.0.0.1 or ::1 at a port the system picks and serves its client links on a thread of its own:
// one at a time by default (a new connection replaces the previous one), or up to `maxLinks` at once
// (several clients in one test; a connection beyond the limit replaces the oldest link). Links are
// numbered from 1 in the order they were accepted. Every message it receives is recorded with its
// link; a script, set per message number, answers it on the link it came in on: with replies (at once
// or after a delay), with silence, or by dropping that link. Everything it waits for is bounded in
// time, and it stops when it goes.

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
    // A script that also learns the number of the link the message came in on.
    using LinkScript = std::function<Answer(const std::shared_ptr<Msg>& received, int link)>;

    static Answer Reply(std::shared_ptr<Msg> msg, std::chrono::milliseconds delay = {}) {
        return Answer{{std::move(msg)}, delay, false};
    }
    static Answer Silence() { return {}; }
    static Answer Drop() { return Answer{{}, {}, true}; }

    explicit MainServerPeer(const std::string& address = "127.0.0.1", int maxLinks = 1);
    ~MainServerPeer();
    MainServerPeer(const MainServerPeer&) = delete;
    MainServerPeer& operator=(const MainServerPeer&) = delete;

    std::string address() const { return mAddress; }
    int port() const { return mPort; }

    // The answer to every later message of number n (replacing an earlier script); unscripted
    // numbers are only recorded.
    void On(std::uint16_t n, Script script);
    void OnLink(std::uint16_t n, LinkScript script);
    // Runs before every script, on the peer's thread (a server's checks that precede any answer).
    void BeforeEachScript(std::function<void()> hook);
    // Sends a message of the peer's own (a push) on the newest link, or on link `link`; false without
    // that link.
    bool Push(const std::shared_ptr<Msg>& msg);
    bool Push(const std::shared_ptr<Msg>& msg, int link);
    // Closes every link, or link `link`; the client sees the end of the stream.
    void DropLink();
    void DropLink(int link);

    // What has arrived so far, over every link (or over link `link`), in order.
    std::vector<std::shared_ptr<Msg>> Received() const;
    std::vector<std::shared_ptr<Msg>> Received(std::uint16_t n) const;
    std::vector<std::shared_ptr<Msg>> Received(std::uint16_t n, int link) const;
    // Waits until at least `count` messages of number n have arrived.
    bool WaitReceived(std::uint16_t n, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Links accepted so far.
    int connections() const { return mConnections.load(); }
    // Waits until at least `count` links have been accepted (the client may report its link up
    // before this side has accepted it).
    bool WaitConnections(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Whether any link is open.
    bool hasLink() const { return mOpenLinks.load() > 0; }

private:
    struct Link;
    struct Pending {
        std::chrono::steady_clock::time_point due;
        int link = 0;
        Answer answer;
    };
    struct Arrival {
        int link = 0;
        std::shared_ptr<Msg> msg;
    };

    void Run();
    void ReadLink(Link& link);
    void Write(Link& link, const Msg& msg);
    void CloseLink(Link& link);
    Link* FindLink(int number);

    std::string mAddress;
    int mMaxLinks = 1;
    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    int mPort = 0;

    mutable std::mutex mMutex;
    std::map<std::uint16_t, LinkScript> mScripts;
    std::function<void()> mBeforeEachScript;
    std::vector<Arrival> mReceived;
    std::vector<Pending> mPending;
    std::vector<std::pair<int, std::shared_ptr<Msg>>> mPushes; // link 0: the newest
    std::vector<int> mDropRequests;                            // link 0: every link

    std::vector<std::unique_ptr<Link>> mLinks; // the peer's thread only
    std::atomic<int> mConnections{0};
    std::atomic<int> mOpenLinks{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace testpeers
