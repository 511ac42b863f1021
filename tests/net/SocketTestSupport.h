#pragma once

// Helpers of the tests over real loopback sockets: a hub with its events recorded, and a chooser whose
// hand-over the test performs itself.

#include "LinkTestSupport.h"
#include "net/NetworkDelegate.h"
#include "net/TcpClientLink.h"
#include "net/UdpConnection.h"

#include <asio/connect.hpp>
#include <mutex>
#include <string>
#include <vector>

class SocketTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        hub = CSNew<ClientConnection>();
        Record(hub->onTcpConnected, hub->onTcpDisconnected, "tcp");
        Record(hub->onTcpGameModeConnected, hub->onTcpGameModeDisconnected, "gamemode");
        Record(hub->onUdpConnected, hub->onUdpDisconnected, "udp");
    }
    void TearDown() override {
        MsgHandle::Bind(kNoticeHandler, nullptr);
        hub->Destroy();
        LinkTest::TearDown();
    }

    void Record(ListenEvent<bool>& connected, ListenEvent<>& disconnected, std::string kind) {
        connected.Add([this, kind](bool ok) { events.push_back(kind + (ok ? " connected" : " failed")); });
        disconnected.Add([this, kind] { events.push_back(kind + " disconnected"); });
    }
    bool PassUntilEvent(const std::string& event) {
        return PassUntil([&] {
            for (const auto& e : events) {
                if (e == event) {
                    return true;
                }
            }
            return false;
        });
    }
    // Collects the notices that reach the global handler.
    void CollectNotices() {
        ASSERT_TRUE(MsgHandle::Bind(kNoticeHandler, [this](const std::shared_ptr<Msg>& msg) {
            notices.push_back(NoticeText(msg));
            noticeLinks.push_back(msg->connection);
        }));
    }

    CSRef<ClientConnection> hub;
    std::vector<std::string> events;
    std::vector<std::string> notices;
    std::vector<std::shared_ptr<Connection>> noticeLinks;
};

// A chooser that keeps the link's hand-over until the test connects a socket itself (or fails).
class ManualDelegate final : public NetworkDelegate {
public:
    ManualDelegate(IPEndPoint dst, asio::io_context& sockets)
        : mDst(std::move(dst))
        , mSockets(sockets) {}

    void ChooseOptimum(ChooseOptimumDoneCallBack callBack) override {
        std::lock_guard lock(mLock);
        mCallBack = std::move(callBack);
    }
    std::optional<IPEndPoint> GetLocalEndPoint() const override { return std::nullopt; }
    std::optional<IPEndPoint> GetRemoteEndPoint() const override { return mDst; }
    std::optional<IPEndPoint> GetDstEndPoint() const override { return mDst; }

    bool chosen() {
        std::lock_guard lock(mLock);
        return static_cast<bool>(mCallBack);
    }
    // Connects to the destination at once and hands the socket over.
    void HandOverConnected() {
        auto socket = std::make_unique<asio::ip::tcp::socket>(mSockets);
        socket->connect(asio::ip::tcp::endpoint(mDst.address, mDst.port));
        Take()(std::move(socket));
    }
    void HandOverNothing() { Take()(nullptr); }
    // Hands over a socket that is open but connected to nothing.
    void HandOverUnconnected() {
        auto socket = std::make_unique<asio::ip::tcp::socket>(mSockets);
        socket->open(mDst.address.is_v4() ? asio::ip::tcp::v4() : asio::ip::tcp::v6());
        Take()(std::move(socket));
    }

private:
    ChooseOptimumDoneCallBack Take() {
        std::lock_guard lock(mLock);
        return std::exchange(mCallBack, nullptr);
    }

    IPEndPoint mDst;
    asio::io_context& mSockets;
    std::mutex mLock;
    ChooseOptimumDoneCallBack mCallBack;
};
