/*
 * Opens a TCP socket to a relay and sends it a first request, racing each step against a timer.
 * Connect hands its socket to a callback, and Handshake takes such a socket, moves it into an
 * authentication link and wires that link before starting it. Neither waits for the network:
 * outcomes arrive later through the callbacks, and the timer stays alive through the handlers that
 * capture it.
 */
#include "net/RelayConnect.h"

#include "foundation/Util.h"
#include "net/DelegateAuthConnection.h"
#include "net/IPv6Support.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <system_error>

namespace {

// A time-out on its own strand; Cancel and the expiry are serialised there.
class Deadline : public std::enable_shared_from_this<Deadline> {
public:
    explicit Deadline(asio::strand<asio::io_context::executor_type> strand)
        : mStrand(strand)
        , mTimer(strand) {}

    void Start(std::chrono::milliseconds timeout, std::function<void()> onExpired) {
        asio::post(mStrand, [self = shared_from_this(), timeout, onExpired = std::move(onExpired)]() mutable {
            // A Cancel that ran first leaves the timer unarmed and the action uncalled.
            if (self->mOver) {
                return;
            }
            self->mTimer.expires_after(timeout);
            self->mTimer.async_wait([self, onExpired = std::move(onExpired)](const asio::error_code& error) {
                // Cancelling a timer cannot recall an expiry whose handler is already queued; that
                // one arrives without an error and is stopped by mOver.
                if (error || self->mOver) {
                    return;
                }
                self->mOver = true;
                onExpired();
            });
        });
    }
    void Cancel() {
        asio::post(mStrand, [self = shared_from_this()] {
            self->mOver = true;
            self->mTimer.cancel();
        });
    }

private:
    asio::strand<asio::io_context::executor_type> mStrand;
    asio::steady_timer mTimer;
    bool mOver = false; // strand only
};

} // namespace

void RelayConnect::Connect(asio::io_context& sockets, const IPEndPoint& remote, bool noDelay,
                           std::chrono::milliseconds timeout, ConnectDone done) {
    const IPEndPoint mapped = IPv6Support::TryConvToIPv6(remote);
    const asio::ip::tcp::endpoint target(mapped.address, mapped.port);
    // Socket and deadline share this strand, so the close on expiry and the connect's completion
    // cannot run at the same time.
    const auto strand = asio::make_strand(sockets);
    auto socket = std::make_shared<asio::ip::tcp::socket>(strand);
    // This and the options below throw on failure, before anything is posted; `done` is then not
    // called.
    socket->open(target.protocol());
    socket->set_option(asio::socket_base::linger(false, 0));
    if (noDelay) {
        socket->set_option(asio::ip::tcp::no_delay(true));
    }
    Util::Log("开始连接服务器 " + mapped.ToString());
    auto deadline = std::make_shared<Deadline>(strand);
    deadline->Start(timeout, [socket] {
        Util::LogWarning("RelayConnect: the connect did not complete in time.");
        asio::error_code ignored;
        // Closing makes the pending connect complete with operation_aborted, and that completion
        // is what reports the time-out to `done`.
        socket->close(ignored);
    });
    asio::post(strand, [socket, target, deadline, done = std::move(done)]() mutable {
        socket->async_connect(target,
                              [socket, deadline, done = std::move(done)](const asio::error_code& error) {
                                  deadline->Cancel();
                                  // The deadline may close the socket after the connect succeeded
                                  // but before this handler runs; the error is then clear and only
                                  // is_open tells.
                                  if (error || !socket->is_open()) {
                                      if (error && error != asio::error::operation_aborted) {
                                          Util::LogException(std::system_error(error));
                                      }
                                      done(nullptr);
                                      return;
                                  }
                                  // An expiry that was queued ahead of the Cancel finds only the
                                  // moved-from socket, so its close does not touch the one handed
                                  // over.
                                  done(std::make_unique<asio::ip::tcp::socket>(std::move(*socket)));
                              });
    });
}

void RelayConnect::Handshake(asio::io_context& sockets, std::unique_ptr<asio::ip::tcp::socket> socket,
                             const std::shared_ptr<Msg>& request, std::chrono::milliseconds timeout,
                             ReplyAction onReply, LossAction onLost) {
    auto deadline = std::make_shared<Deadline>(asio::make_strand(sockets));
    auto auth = std::make_shared<DelegateAuthConnection>(std::move(*socket));
    std::weak_ptr<DelegateAuthConnection> weakAuth = auth;
    // The link stores this handler, so capturing a strong pointer to the link would make a cycle
    // that keeps it alive.
    auth->onReceiveMsg = [weakAuth, deadline, onReply = std::move(onReply)](const std::shared_ptr<Msg>& msg) {
        deadline->Cancel();
        if (const auto link = weakAuth.lock()) {
            onReply(*link, msg);
        }
    };
    auth->onDisconnect = [deadline, onLost = std::move(onLost)](Connection* link) {
        deadline->Cancel();
        if (!static_cast<DelegateAuthConnection*>(link)->SocketIsRelease()) {
            onLost();
        }
    };
    deadline->Start(timeout, [weakAuth] {
        if (const auto link = weakAuth.lock()) {
            Util::LogWarning("RelayConnect: the relay did not answer in time.");
            link->Destroy();
        }
    });
    // The handlers and the deadline are set before this, because a reply or a loss may come on a
    // socket thread as soon as the link runs.
    auth->Start();
    auth->Send(request);
}
