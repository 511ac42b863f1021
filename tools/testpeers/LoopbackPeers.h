#pragma once

// Loopback peers of the client for tests: a TCP server end that speaks stream frames and a UDP end that
// exchanges datagrams, bound to 127.0.0.1 or ::1 at a port the system picks. Every call is bounded in
// time and the peers close their sockets when they go.

#include "foundation/MemoryStream.h"
#include "net/StreamReceiveBuffer.h"
#include "net/messages/Msg.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

using namespace std::chrono_literals;

// The envelope of a message, without frame.
std::vector<std::uint8_t> Envelope(const Msg& msg);

class TcpPeer {
public:
    explicit TcpPeer(const std::string& address = "127.0.0.1");
    ~TcpPeer();

    std::string address() const { return mAddress; }
    int port() const;

    // Waits for the client's connection; false when none came in time.
    bool Accept(std::chrono::milliseconds limit = 5s);
    // Writes every byte (a whole frame, a part of one, or garbage).
    void SendBytes(std::span<const std::uint8_t> bytes);
    void SendMsg(const Msg& msg);
    // Reads frames until `count` messages have arrived (or the time is up); what arrived, in order.
    std::vector<std::shared_ptr<Msg>> ReceiveMsgs(std::size_t count, std::chrono::milliseconds limit = 5s);
    // Waits until the client has closed the connection.
    bool WaitClosed(std::chrono::milliseconds limit = 5s);
    // Closes the accepted connection (the client sees the end of the stream).
    void Close();
    bool hasConnection() const { return mConnection.is_open(); }

private:
    std::string mAddress;
    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    asio::ip::tcp::socket mConnection;
    StreamReceiveBuffer mBuffer{16384};
};

// A TCP peer that sends back every byte it receives, on a thread of its own, until the client closes
// or the peer goes (benchmarks: the frames come back unchanged).
class TcpEchoPeer {
public:
    explicit TcpEchoPeer(const std::string& address = "127.0.0.1");
    ~TcpEchoPeer();
    TcpEchoPeer(const TcpEchoPeer&) = delete;
    TcpEchoPeer& operator=(const TcpEchoPeer&) = delete;

    int port() const { return mPort; }

private:
    void Run();

    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class UdpPeer {
public:
    explicit UdpPeer(const std::string& address = "127.0.0.1");

    int port() const;
    // One datagram, or nothing in time; the sender becomes the target of Reply.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds limit = 5s);
    // Sends one datagram to the last sender.
    void Reply(std::span<const std::uint8_t> datagram);

private:
    asio::io_context mContext;
    asio::ip::udp::socket mSocket;
    asio::ip::udp::endpoint mLastSender;
};

} // namespace testpeers
