/*
 * Runs a framed message link over one TCP socket. After Connected, the read loop goes from
 * BeginRead to OnRead, delivers the messages and begins the next read; sends go from Send through
 * the pool to SendImpl, whose completion asks the pool for the next packet. Errors on either side
 * lead to Destroy, and once Disconnect has switched mState, read and write handlers still pending
 * return without effect. Callbacks are copied under mCallbackLock and fired outside it, so a
 * receiver may replace them.
 */
#include "net/TcpConnection.h"

#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "net/messages/Msg.h"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <string>
#include <system_error>
#include <utility>

IPEndPoint ToIPEndPoint(const asio::ip::tcp::endpoint& endPoint) {
    return IPEndPoint{endPoint.address(), endPoint.port()};
}

// The strand is made from mThreads because the parameter is empty after the move. The pool's
// action holds a plain this: shared_from_this does not work yet in a constructor, and an owning
// pointer kept in a member would keep the link alive for good.
TcpConnection::TcpConnection(std::shared_ptr<SocketThreads> threads)
    : mThreads(std::move(threads))
    , mStrand(asio::make_strand(mThreads->context()))
    , mSocket(mStrand)
    , mSendPool([this](Packet packet) { SendImpl(std::move(packet)); })
    , mReceiveBuffer(mMaxPacketSize) {}

TcpConnection::~TcpConnection() = default;

std::optional<IPEndPoint> TcpConnection::GetLocalEndPoint() const {
    return mEndPoints.local();
}

std::optional<IPEndPoint> TcpConnection::GetRemoteEndPoint() const {
    return mEndPoints.remote();
}

EndPointInfo TcpConnection::GetLocalEndPointInfo() const {
    return mEndPoints.localInfo();
}

// mSocketConnected is never cleared; closing shows in mState alone. Both are needed, as the state
// is RUNNING from construction on, before there is a connection.
bool TcpConnection::IsConnected() const {
    return mState.load(std::memory_order_acquire) == RUNNING &&
           mSocketConnected.load(std::memory_order_acquire);
}

void TcpConnection::SetOnReceiveMsg(ReceiveMsgAction action) {
    std::lock_guard lock(mCallbackLock);
    mOnReceiveMsg = std::move(action);
}

void TcpConnection::SetOnDisconnect(DisconnectAction action) {
    std::lock_guard lock(mCallbackLock);
    mOnDisconnect = std::move(action);
}

void TcpConnection::Send(const std::shared_ptr<Msg>& msg) {
    if (!IsConnected()) {
        Util::Log("未连接！");
        return;
    }
    if (!msg) {
        Util::Log("非法数据包");
        return;
    }
    mSendPool.Add(Packet(WriteStreamFrame(*msg)));
}

void TcpConnection::AdoptSocket(asio::ip::tcp::socket socket, std::function<void()> report) {
    asio::post(mStrand, [self = self(), socket = std::move(socket), report = std::move(report)]() mutable {
        asio::error_code ignored;
        asio::ip::tcp::socket::native_handle_type handle = socket.release(ignored);
        asio::error_code error;
        self->mSocket.assign(socket.local_endpoint(ignored).protocol(), handle, error);
        if (error) {
            Util::LogException(std::system_error(error));
            self->Destroy();
            return;
        }
        self->mHasSocket.store(true, std::memory_order_release);
        self->Connected(report);
    });
}

void TcpConnection::Connected(const std::function<void()>& report) {
    try {
        // The end points are stored before the connected flag, so a thread that sees IsConnected
        // true also finds them. Either query can throw, for instance when the peer has already
        // gone.
        mEndPoints.Set(ToIPEndPoint(mSocket.local_endpoint()), ToIPEndPoint(mSocket.remote_endpoint()));
        mSocketConnected.store(true, std::memory_order_release);
        mSendPool.Reset();
        BeginRead();
    } catch (const std::exception& e) {
        Util::LogException(e);
        if (report) {
            report(); // the connect itself succeeded: told before the disconnect
        }
        Destroy();
        return;
    }
    if (report) {
        report();
    }
}

// The free space must not be empty, or the read would complete with 0 bytes and OnRead would take
// that for a close. A full buffer below 16384 bytes doubles, and a full one of 16384 holds at
// least one complete frame, which unpacking removes.
void TcpConnection::BeginRead() {
    const std::span<std::uint8_t> space = mReceiveBuffer.FreeSpace();
    mSocket.async_read_some(
        asio::buffer(space.data(), space.size()),
        asio::bind_executor(mStrand, [self = self()](const asio::error_code& error, std::size_t bytes) {
            self->OnRead(error, bytes);
        }));
}

void TcpConnection::Fail(const asio::error_code& error) {
    if (error != asio::error::eof && error != asio::error::connection_reset) {
        Util::LogException(std::system_error(error));
    }
    Destroy();
}

void TcpConnection::OnRead(const asio::error_code& error, std::size_t bytes) {
    if (!IsConnected()) {
        return;
    }
    if (error || bytes == 0) {
        Fail(error); // end of stream: the peer closed
        return;
    }
    try {
        mReceiveBuffer.Cost(static_cast<int>(bytes));
        // On a broken stream mMsgs stays empty, so good frames that came in the same read are not
        // delivered either.
        if (!mReceiveBuffer.UnpackDataToMsgs(shared_from_this(), mMsgs)) {
            // The agent may be freed on the main thread meanwhile: only its tag is read, owned.
            if (const auto tag = connAgentTag()) {
                Util::LogError(*tag + " UnpackDataToMsgs Fail.");
            }
            Destroy();
            return;
        }
        ReceiveMsgAction deliver;
        {
            std::lock_guard lock(mCallbackLock);
            deliver = mOnReceiveMsg;
        }
        for (const auto& msg : mMsgs) {
            Listener::Fire(deliver, msg);
        }
        // Emptied before the next read, since unpacking appends and would deliver old messages
        // twice.
        mMsgs.clear();
        BeginRead();
    } catch (const std::exception& e) {
        mMsgs.clear();
        Util::LogException(e);
        Destroy();
    }
}

void TcpConnection::SendImpl(Packet packet) {
    if (const auto refusal = SendRefusal(IsConnected(), packet, mMaxPacketSize)) {
        Util::Log(*refusal);
        // A refused packet has no write completion, so the pool must be told here or the queue
        // would stall.
        mSendPool.TrySendNext();
        return;
    }
    asio::post(mStrand, [self = self(), packet = std::move(packet)]() mutable {
        if (!self->IsConnected()) {
            return;
        }
        // The buffer only points at the packet's bytes. The packet moves into the completion
        // handler to keep them alive, which relies on a moved Packet leaving its bytes at the same
        // address.
        const auto bytes = asio::buffer(packet.data());
        asio::async_write(
            self->mSocket, bytes,
            asio::bind_executor(self->mStrand, [self, packet = std::move(packet)](
                                                   const asio::error_code& error, std::size_t sent) mutable {
                if (!self->IsConnected()) {
                    return;
                }
                if (error) {
                    // The frame may be cut: the stream cannot be trusted any more.
                    self->Fail(error);
                    return;
                }
                if (static_cast<int>(sent) == packet.length()) {
                    packet.sendTime = platform::DateTime::UtcNow();
                } else {
                    self->LogPartialSend();
                }
                // Only now may the next frame start: async_write can take several partial writes,
                // and two at once would mix their bytes.
                self->mSendPool.TrySendNext();
            }));
    });
}

void TcpConnection::TellDisconnect() {
    DisconnectAction tell;
    {
        std::lock_guard lock(mCallbackLock);
        tell = mOnDisconnect;
    }
    Listener::Fire(tell, shared_from_this());
}

void TcpConnection::Disconnect() {
    int expected = RUNNING;
    // Of two threads that get here, one changes 0 to 1 and the other finds 1 and skips the block.
    // The state is CLOSED before the callback runs, so the receiver sees IsConnected false.
    const bool wasRunning = mState.compare_exchange_strong(expected, CLOSED, std::memory_order_acq_rel);
    if (wasRunning && mHasSocket.load(std::memory_order_acquire)) {
        if (const auto remote = GetRemoteEndPoint()) {
            Util::Log("断开连接 " + remote->ToString());
        }
        TellDisconnect();
        asio::post(mStrand, [self = self()] {
            asio::error_code ignored;
            self->mSocket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            self->mSocket.close(ignored);
        });
    }
    mSendPool.Clear();
}
