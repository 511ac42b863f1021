/*
 * Runs a short exchange over a TCP socket it is given: it sends framed messages, reads until the
 * first whole message has arrived, hands that to onReceiveMsg and stops reading. The socket can
 * then be taken out with ReleaseSocket, or is closed by Destroy. Reads, writes and the close are
 * started on one strand, while mSocketLock guards the socket pointer against callers on other
 * threads. Each handler holds the link, so it outlives its pending operations.
 */
#include "net/DelegateAuthConnection.h"

#include "foundation/Util.h"
#include "net/Packet.h"
#include "net/messages/Msg.h"

#include <asio/bind_executor.hpp>
#include <asio/buffer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <exception>
#include <system_error>

namespace {

std::optional<IPEndPoint> EndPointOf(const asio::ip::tcp::endpoint& endPoint) {
    return IPEndPoint{endPoint.address(), endPoint.port()};
}

} // namespace

DelegateAuthConnection::DelegateAuthConnection(asio::ip::tcp::socket socket)
    : mStrand(asio::make_strand(socket.get_executor()))
    , mSocket(std::make_unique<asio::ip::tcp::socket>(std::move(socket))) {
    // The end points are kept because the socket may be released or closed later; one that cannot
    // be read stays empty.
    asio::error_code error;
    if (const auto local = mSocket->local_endpoint(error); !error) {
        mLocalEndPoint = EndPointOf(local);
    }
    if (const auto remote = mSocket->remote_endpoint(error); !error) {
        mRemoteEndPoint = EndPointOf(remote);
    }
}

EndPointInfo DelegateAuthConnection::GetLocalEndPointInfo() const {
    return mLocalEndPoint ? EndPointInfo(*mLocalEndPoint) : EndPointInfo();
}

bool DelegateAuthConnection::IsConnected() const {
    std::lock_guard lock(mSocketLock);
    // False from the moment Destroy marks the link, even though the socket is closed later on the
    // strand, and false after a release.
    return !isDestroyed() && mSocket && mSocket->is_open();
}

bool DelegateAuthConnection::SocketIsRelease() const {
    std::lock_guard lock(mSocketLock);
    return mReleased;
}

std::unique_ptr<asio::ip::tcp::socket> DelegateAuthConnection::ReleaseSocket() {
    std::lock_guard lock(mSocketLock);
    // Only a socket really handed over sets the flag, so SocketIsRelease tells a release from a
    // close. The caller becomes the owner; a second call returns null.
    if (mSocket) {
        mReleased = true;
    }
    return std::move(mSocket);
}

void DelegateAuthConnection::Start() {
    asio::post(mStrand, [link = self()] { link->BeginRead(); });
}

void DelegateAuthConnection::BeginRead() {
    if (!IsConnected()) {
        return;
    }
    try {
        // The read appends behind the bytes of an unfinished frame. The space belongs to the link,
        // which the handler keeps alive until the read completes.
        const auto space = mReceiveBuffer.FreeSpace();
        mSocket->async_read_some(
            asio::buffer(space.data(), space.size()),
            asio::bind_executor(mStrand, [link = self()](const asio::error_code& error, std::size_t bytes) {
                link->OnRead(error, bytes);
            }));
    } catch (const std::exception& e) {
        Util::LogException(e);
        Destroy();
    }
}

void DelegateAuthConnection::OnRead(const asio::error_code& error, std::size_t bytes) {
    // A completion that arrives after a release or destroy is dropped, whatever its result.
    if (!IsConnected()) {
        return;
    }
    try {
        if (error || bytes == 0) {
            // The peer's close and a cancelled read are ordinary ends of the link, so they are not
            // logged.
            if (error && error != asio::error::eof && error != asio::error::operation_aborted) {
                Util::LogException(std::system_error(error));
            }
            Destroy();
            return;
        }
        mReceiveBuffer.Cost(static_cast<int>(bytes));
        if (!mReceiveBuffer.UnpackDataToMsgs(shared_from_this(), mMsgs)) {
            Destroy();
            return;
        }
        // The frame is still incomplete, for example split over two reads, so reading goes on.
        if (mMsgs.empty()) {
            BeginRead();
            return;
        }
        const std::shared_ptr<Msg> first = mMsgs.front();
        // Received messages refer to their link, so a list left filled would make the link keep
        // itself alive. No read is begun after the first message, so the callback can release the
        // socket without one pending.
        mMsgs.clear();
        if (onReceiveMsg) {
            onReceiveMsg(first);
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
        Destroy();
    }
}

void DelegateAuthConnection::Send(const std::shared_ptr<Msg>& msg) {
    if (!IsConnected() || !msg) {
        Util::LogError("未连接！");
        return;
    }
    // Encoded on the calling thread, so later changes to the message do not reach the wire. The
    // shared frame must live until the write completes, since asio::buffer does not own its bytes.
    auto frame = std::make_shared<std::vector<std::uint8_t>>(WriteStreamFrame(*msg));
    asio::post(mStrand, [link = self(), frame] {
        // Tested again because the link may have been destroyed or released while this waited for
        // the strand.
        if (!link->IsConnected()) {
            return;
        }
        try {
            asio::async_write(*link->mSocket, asio::buffer(*frame),
                              asio::bind_executor(link->mStrand, [link, frame](const asio::error_code& error,
                                                                               std::size_t bytes) {
                                  if (!link->IsConnected()) {
                                      return;
                                  }
                                  if (error || bytes == 0) {
                                      if (error) {
                                          Util::LogException(std::system_error(error));
                                      }
                                      link->Destroy();
                                      return;
                                  }
                                  // async_write completes without error only when the whole frame
                                  // is written, so this is never told of a partial send.
                                  if (link->onSendCompleted) {
                                      link->onSendCompleted(link.get());
                                  }
                              }));
        } catch (const std::exception& e) {
            Util::LogException(e);
            link->Destroy();
        }
    });
}

// Posting also keeps onDisconnect from running inside Destroy, which holds the destroy lock during
// this call.
void DelegateAuthConnection::Disconnect() {
    // The socket is closed on the strand, where its reads run; the loss is told after that.
    asio::post(mStrand, [link = self()] {
        {
            std::lock_guard lock(link->mSocketLock);
            // Null after ReleaseSocket: the new owner's socket stays open, yet onDisconnect is
            // still called.
            if (link->mSocket) {
                asio::error_code ignored;
                link->mSocket->close(ignored);
                link->mSocket.reset();
            }
        }
        if (link->onDisconnect) {
            link->onDisconnect(link.get());
        }
    });
}
