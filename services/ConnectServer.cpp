/*
 * Runs one connection attempt as a routine and leaves its outcome in the static flags. Connect
 * refuses overlapping attempts and runs _Connect under the never-destroyed owner; _Connect starts
 * the link and waits frame by frame until OnConnected sets the flags or time runs out. Callers
 * read 是否连接服务器成功 after the routine ends.
 */
#include "services/ConnectServer.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/ServerConfigObserver.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "services/MainServerRoute.h"
#include "services/RunningFlag.h"

namespace {

// Keeps OnConnected subscribed to the hub's connected event for exactly its own life.
class ConnectedListener {
public:
    ConnectedListener()
        : mHub(NetworkClient::clientConnection()) {
        // The hub is remembered from construction, so the destructor removes the handler from the
        // same object it was added to.
        if (mHub) {
            mHub->onTcpConnected.Add(&ConnectServer::OnConnected);
        }
    }
    ~ConnectedListener() {
        if (mHub) {
            mHub->onTcpConnected.Remove(&ConnectServer::OnConnected);
        }
    }
    // A copy would remove the handler when it died, while the first listener was still waiting.
    ConnectedListener(const ConnectedListener&) = delete;
    ConnectedListener& operator=(const ConnectedListener&) = delete;

private:
    CSRef<ClientConnection> mHub;
};

} // namespace

CSRoutine ConnectServer::Connect() {
    if (正在连接中) {
        Util::LogWarning("正在连接服务器中");
        co_return;
    }
    RunningFlag running(正在连接中);
    co_yield CSThreadCoroutine::StartCoroutine(_Connect(), CSThreadCoroutine::neverDestroy());
}

CSRoutine ConnectServer::_Connect() {
    是否连接服务器成功 = false;
    if (NetworkClient::IsTcpConnected()) {
        是否连接服务器成功 = true;
        co_return;
    }
    // Cleared before the attempt starts; clearing it afterwards could wipe out an answer that had
    // already arrived and make the loop wait for the full time-out.
    是否有连接服务器结果 = false;
    {
        // Subscribed before the connection is started so that a quick outcome is not missed; the
        // block's end unsubscribes before any configuration refresh.
        ConnectedListener listener;
        NetworkClient::ConnectTcpDelegate();
        float waited = 0.0f;
        while (!是否有连接服务器结果 && waited < kConnectTimeOut) {
            co_yield nullptr;
            waited += CSThreadCoroutine::deltaTime();
        }
    }
    // A time-out also lands here, because the success flag was set to false at the start and only
    // OnConnected could have changed it.
    if (!是否连接服务器成功) {
        ServerConfigObserver::UpdateConfig([](const std::shared_ptr<const Config>& config) {
            // A refresh that reached no server answers an empty table: the address and relays held
            // stay, instead of falling back to the defaults.
            if (!config || !MainServerRoute::HasRoute(*config)) {
                Util::LogWarning("刷新服务器配置失败，保留当前的游戏服务器地址");
                return;
            }
            MainServerRoute::UpdateDelegateList(*config);
            MainServerRoute::UpdateTcpDelegateDst(*config);
        });
    }
}

void ConnectServer::OnConnected(bool result) {
    是否有连接服务器结果 = true;
    是否连接服务器成功 = result;
}
