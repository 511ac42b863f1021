#include "net/TcpDelegate.h"

#include "foundation/Util.h"
#include "net/ClientConnection.h"
#include "net/DelegateAuthConnection.h"
#include "net/IPv6Support.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/WorkerPool.h"
#include "net/messages/MatchMsgs.h"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace {

std::atomic<std::chrono::milliseconds::rep> sAttemptTimeoutMs{10'000};

} // namespace

// One connect (and, through a relay, its handshake). Its strand runs the connect's completion and the
// time-out; `over` is set by whichever ends the attempt first.
struct TcpDelegate::Attempt {
    explicit Attempt(asio::io_context& sockets, bool direct_)
        : strand(asio::make_strand(sockets))
        , socket(strand)
        , timer(strand)
        , direct(direct_) {}

    asio::strand<asio::io_context::executor_type> strand;
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    const bool direct;
    std::weak_ptr<DelegateAuthConnection> auth; // set before the handshake starts
    bool over = false;                          // strand only

    // Ends the attempt's time-out (any thread).
    static void End(const std::shared_ptr<Attempt>& attempt) {
        asio::post(attempt->strand, [attempt] {
            attempt->over = true;
            attempt->timer.cancel();
        });
    }
};

void TcpDelegate::SetAttemptTimeout(std::chrono::milliseconds timeout) {
    sAttemptTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds TcpDelegate::attemptTimeout() {
    return std::chrono::milliseconds(sAttemptTimeoutMs.load());
}

TcpDelegate::TcpDelegate(asio::io_context& sockets, const IPEndPoint& dstEndPoint,
                         NetworkDelegateType delegateType)
    : mSockets(sockets)
    , mDstEndPoint(dstEndPoint)
    , mDelegateType(delegateType) {}

std::optional<IPEndPoint> TcpDelegate::GetLocalEndPoint() const {
    throw std::logic_error("TcpDelegate::GetLocalEndPoint is not implemented");
}

std::optional<IPEndPoint> TcpDelegate::GetRemoteEndPoint() const {
    std::lock_guard lock(mRemoteLock);
    return mRemoteEndPoint;
}

bool TcpDelegate::IsDirect() const {
    std::lock_guard lock(mRemoteLock);
    return mRemoteEndPoint == mDstEndPoint;
}

void TcpDelegate::ChooseOptimum(ChooseOptimumDoneCallBack callBack) {
    mCallBack = std::move(callBack);
    std::weak_ptr<TcpDelegate> weak = self();
    if (WorkerPool::Run([weak] {
            if (const auto chooser = weak.lock()) {
                chooser->_ChooseOptimum();
            }
        })) {
        return;
    }
    {
        std::lock_guard lock(mRemoteLock);
        mRemoteEndPoint = mDstEndPoint;
    }
    Connect();
}

void TcpDelegate::_ChooseOptimum() {
    try {
        const auto relay = NetworkDelegateExplorer::GetTcpDelegate();
        {
            std::lock_guard lock(mRemoteLock);
            mRemoteEndPoint = relay ? *relay : mDstEndPoint;
        }
        Connect();
    } catch (const std::exception& e) {
        Util::LogException(e);
        HandOver(nullptr);
    }
}

void TcpDelegate::Connect() {
    const IPEndPoint remote = *GetRemoteEndPoint();
    const bool direct = remote == mDstEndPoint;
    auto attempt = std::make_shared<Attempt>(mSockets, direct);
    try {
        const IPEndPoint mapped = IPv6Support::TryConvToIPv6(remote);
        const asio::ip::tcp::endpoint target(mapped.address, mapped.port);
        attempt->socket.open(target.protocol());
        attempt->socket.set_option(asio::socket_base::linger(false, 0));
        attempt->socket.set_option(asio::ip::tcp::no_delay(true));
        Util::Log("开始连接服务器 " + mapped.ToString());
        std::weak_ptr<TcpDelegate> weak = self();
        asio::post(attempt->strand, [weak, attempt, target] {
            attempt->timer.expires_after(attemptTimeout());
            attempt->timer.async_wait([attempt](const asio::error_code& error) {
                if (error || attempt->over) {
                    return;
                }
                // No connect, or no reply, in time: the attempt has failed.
                attempt->over = true;
                Util::LogWarning("TcpDelegate: no answer from the server in time.");
                if (const auto auth = attempt->auth.lock()) {
                    auth->Destroy();
                } else {
                    asio::error_code ignored;
                    attempt->socket.close(ignored);
                }
            });
            attempt->socket.async_connect(target, [weak, attempt](const asio::error_code& error) {
                const auto chooser = weak.lock();
                if (!chooser) {
                    asio::error_code ignored;
                    attempt->socket.close(ignored);
                    return;
                }
                if (error) {
                    attempt->over = true;
                    attempt->timer.cancel();
                    if (error != asio::error::operation_aborted) {
                        Util::LogException(std::system_error(error));
                    }
                    if (attempt->direct) {
                        chooser->HandOver(nullptr);
                    } else {
                        chooser->FallBackDirect();
                    }
                    return;
                }
                chooser->OnConnected(attempt);
            });
        });
    } catch (const std::exception& e) {
        Util::LogException(e);
        HandOver(nullptr);
    }
}

void TcpDelegate::OnConnected(const std::shared_ptr<Attempt>& attempt) {
    Util::Log("成功连接服务器 " + GetRemoteEndPoint()->ToString());
    if (attempt->direct) {
        attempt->over = true;
        attempt->timer.cancel();
        HandOver(std::make_unique<asio::ip::tcp::socket>(std::move(attempt->socket)));
        return;
    }
    Handshake(attempt);
}

void TcpDelegate::Handshake(const std::shared_ptr<Attempt>& attempt) {
    auto auth = std::make_shared<DelegateAuthConnection>(std::move(attempt->socket));
    std::weak_ptr<TcpDelegate> weak = self();
    std::weak_ptr<DelegateAuthConnection> weakAuth = auth;
    auth->onReceiveMsg = [weak, weakAuth, attempt](const std::shared_ptr<Msg>& msg) {
        const auto chooser = weak.lock();
        const auto link = weakAuth.lock();
        if (chooser && link) {
            chooser->OnReply(attempt, *link, msg);
        }
    };
    auth->onDisconnect = [weak, attempt](Connection* link) {
        Attempt::End(attempt);
        const auto chooser = weak.lock();
        if (chooser && !static_cast<DelegateAuthConnection*>(link)->SocketIsRelease()) {
            chooser->FallBackDirect();
        }
    };
    attempt->auth = auth;
    auth->Start();
    auth->Send(std::make_shared<Msgs::ReqNetworkDelegate>(mDstEndPoint.address.to_string(), mDstEndPoint.port,
                                                          mDelegateType));
}

void TcpDelegate::OnReply(const std::shared_ptr<Attempt>& attempt, DelegateAuthConnection& auth,
                          const std::shared_ptr<Msg>& msg) {
    const auto reply = std::dynamic_pointer_cast<Msgs::ResNetworkDelegate>(msg);
    if (!reply) {
        Util::LogError("TcpDelegate: the relay answered with a message that is no relay answer.");
        auth.Destroy();
        return;
    }
    if (reply->reject) {
        Util::LogWarning("TcpDelegate: the relay rejected the connection.");
        FallBackDirect();
        auth.Destroy();
        return;
    }
    std::unique_ptr<asio::ip::tcp::socket> socket = auth.ReleaseSocket();
    Attempt::End(attempt);
    if (socket) {
        HandOver(std::move(socket));
    }
}

void TcpDelegate::FallBackDirect() {
    std::lock_guard lock(mAuthLock);
    {
        std::lock_guard remoteLock(mRemoteLock);
        if (mRemoteEndPoint == mDstEndPoint) {
            return;
        }
        mRemoteEndPoint = mDstEndPoint;
    }
    Connect();
}

void TcpDelegate::HandOver(std::unique_ptr<asio::ip::tcp::socket> socket) {
    if (mHandedOver.exchange(true)) {
        if (socket) {
            asio::error_code ignored;
            socket->close(ignored);
        }
        return;
    }
    if (mCallBack) {
        mCallBack(std::move(socket));
    }
}

void InstallRelayChoosers(ClientConnection& hub) {
    hub.SetTcpDelegateDst([] { return NetworkDelegateExplorer::GetTcpDelegateDst(); });
    hub.SetTcpDelegateFactory([](const IPEndPoint& dst, NetworkDelegateType type,
                                 asio::io_context& sockets) -> CSRef<NetworkDelegate> {
        if (type == NetworkDelegateType::GameModeTCP) {
            return CSNew<GameModeTcpDelegate>(sockets, dst);
        }
        return CSNew<TcpDelegate>(sockets, dst, type);
    });
}
