/*
 * Drives non-blocking sockets directly and never runs the io_context: an operation that would
 * block is retried after a short nap or a yield until a deadline passes or a stop flag is set. A
 * TcpPeer holds one connection at a time, so Accept has to succeed before bytes or messages can
 * move. Its receive buffer lives as long as the connection and keeps a partly received frame from
 * one ReceiveMsgs call to the next. TcpEchoPeer does its polling on its own thread, while UdpPeer
 * remembers the sender of the last datagram for Reply.
 */
#include "tools/testpeers/LoopbackPeers.h"

#include "net/Packet.h"

#include <asio/write.hpp>
#include <cstring>
#include <thread>

namespace testpeers {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the polling loops from using a whole core; deadlines are checked only between naps, so a
// wait can overrun its limit slightly.
void Nap() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

std::vector<std::uint8_t> Envelope(const Msg& msg) {
    MemoryStream stream;
    Msg::Serialize(stream, msg);
    return stream.ToArray();
}

TcpPeer::TcpPeer(const std::string& address)
    : mAddress(address)
    , mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address(address), 0))
    , mConnection(mContext) {
    mAcceptor.non_blocking(true);
}

TcpPeer::~TcpPeer() {
    Close();
}

int TcpPeer::port() const {
    return mAcceptor.local_endpoint().port();
}

// Retries after any accept error, not just would_block, until the limit is reached. A limit of
// zero returns false without trying once.
bool TcpPeer::Accept(std::chrono::milliseconds limit) {
    const auto giveUp = Clock::now() + limit;
    while (Clock::now() < giveUp) {
        asio::error_code error;
        asio::ip::tcp::socket socket(mContext);
        mAcceptor.accept(socket, error);
        if (!error) {
            mConnection = std::move(socket);
            mConnection.non_blocking(true);
            // Starts with an empty buffer, since bytes left from an earlier connection would be
            // read as the start of this one's first frame.
            mBuffer = StreamReceiveBuffer(16384);
            return true;
        }
        Nap();
    }
    return false;
}

// Continues from the offset reached after a partial write: with 1000 bytes of which 600 are taken,
// the next write starts at 600. It gives up silently after five seconds or on a socket error.
void TcpPeer::SendBytes(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    const auto giveUp = Clock::now() + 5s;
    while (at < bytes.size() && Clock::now() < giveUp) {
        asio::error_code error;
        at += mConnection.write_some(asio::buffer(bytes.data() + at, bytes.size() - at), error);
        if (error == asio::error::would_block) {
            Nap();
        } else if (error) {
            return;
        }
    }
}

void TcpPeer::SendMsg(const Msg& msg) {
    const std::vector<std::uint8_t> frame = WriteStreamFrame(msg);
    SendBytes(frame);
}

// May return more than `count` messages, because one read can complete several frames and all of
// them are appended. A timeout, a closed stream or a failed unpack ends the wait with what has
// arrived so far.
std::vector<std::shared_ptr<Msg>> TcpPeer::ReceiveMsgs(std::size_t count, std::chrono::milliseconds limit) {
    std::vector<std::shared_ptr<Msg>> msgs;
    const auto giveUp = Clock::now() + limit;
    while (msgs.size() < count && Clock::now() < giveUp) {
        asio::error_code error;
        const auto space = mBuffer.FreeSpace();
        const std::size_t n = mConnection.read_some(asio::buffer(space.data(), space.size()), error);
        if (error == asio::error::would_block) {
            Nap();
            continue;
        }
        if (error || n == 0) {
            break;
        }
        mBuffer.Cost(static_cast<int>(n));
        if (!mBuffer.UnpackDataToMsgs(nullptr, msgs)) {
            break;
        }
    }
    return msgs;
}

// Reads and discards whatever the client still sends, because the end of the stream shows only
// after the data before it.
bool TcpPeer::WaitClosed(std::chrono::milliseconds limit) {
    const auto giveUp = Clock::now() + limit;
    std::uint8_t scratch[4096];
    while (Clock::now() < giveUp) {
        asio::error_code error;
        mConnection.read_some(asio::buffer(scratch), error);
        if (error == asio::error::would_block) {
            Nap();
            continue;
        }
        if (error) {
            return true; // the end of the stream, or a reset
        }
    }
    return false;
}

void TcpPeer::Close() {
    asio::error_code ignored;
    mConnection.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    mConnection.close(ignored);
}

TcpEchoPeer::TcpEchoPeer(const std::string& address)
    : mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address(address), 0)) {
    mPort = mAcceptor.local_endpoint().port();
    mAcceptor.non_blocking(true);
    mThread = std::thread([this] { Run(); });
}

// The flag has to be set before the join, since Run leaves its loops only when it sees it or the
// connection ends.
TcpEchoPeer::~TcpEchoPeer() {
    mStop = true;
    mThread.join();
}

void TcpEchoPeer::Run() {
    asio::ip::tcp::socket connection(mContext);
    while (!mStop) {
        asio::error_code error;
        mAcceptor.accept(connection, error);
        if (!error) {
            break;
        }
        Nap();
    }
    if (!connection.is_open()) {
        return; // stopped before any client connected
    }
    asio::error_code error;
    connection.non_blocking(true, error);
    if (error) {
        return;
    }
    std::vector<std::uint8_t> buffer(65536);
    while (!mStop) {
        const std::size_t n = connection.read_some(asio::buffer(buffer), error);
        if (error == asio::error::would_block) {
            // Yields instead of napping, so that an echo is not delayed by a millisecond sleep.
            std::this_thread::yield();
            continue;
        }
        if (error || n == 0) {
            return;
        }
        std::size_t at = 0;
        // On would_block nothing is written and `at` stays put, so the same bytes are tried again.
        // Testing mStop here lets the destructor finish even if the client has stopped reading.
        while (at < n && !mStop) {
            at += connection.write_some(asio::buffer(buffer.data() + at, n - at), error);
            if (error && error != asio::error::would_block) {
                return;
            }
        }
    }
}

UdpPeer::UdpPeer(const std::string& address)
    : mSocket(mContext, asio::ip::udp::endpoint(asio::ip::make_address(address), 0)) {
    mSocket.non_blocking(true);
}

int UdpPeer::port() const {
    return mSocket.local_endpoint().port();
}

// An empty datagram comes back as an empty vector, which is different from nullopt for a timeout
// or an error.
std::optional<std::vector<std::uint8_t>> UdpPeer::Receive(std::chrono::milliseconds limit) {
    std::vector<std::uint8_t> datagram(262144);
    const auto giveUp = Clock::now() + limit;
    while (Clock::now() < giveUp) {
        asio::error_code error;
        const std::size_t n = mSocket.receive_from(asio::buffer(datagram), mLastSender, 0, error);
        if (error == asio::error::would_block) {
            Nap();
            continue;
        }
        if (error) {
            return std::nullopt;
        }
        datagram.resize(n);
        return datagram;
    }
    return std::nullopt;
}

void UdpPeer::Reply(std::span<const std::uint8_t> datagram) {
    asio::error_code ignored;
    mSocket.send_to(asio::buffer(datagram.data(), datagram.size()), mLastSender, 0, ignored);
}

} // namespace testpeers
