#pragma once

// ConnectServer: opens the main-server link when it is not open and waits, at most 10 s of frame time,
// for the outcome. After a failure it asks for a fresh server configuration in the background, so that
// the next attempt uses an up-to-date game-server address and relay list.
//
//   co_yield CSThreadCoroutine::StartCoroutine(ConnectServer::Connect(), owner);
//   if (ConnectServer::是否连接服务器成功) ...
//
// The connected-event listener is removed however the wait ends (the outcome, the time-out, the
// routine stopped or failing), so no attempt leaves a listener behind. Main thread only.

#include "foundation/CSRoutine.h"

class ConnectServer {
public:
    ConnectServer() = delete;

    static constexpr float kConnectTimeOut = 10.0f;

    static inline bool 正在连接中 = false;
    static inline bool 是否有连接服务器结果 = false;
    static inline bool 是否连接服务器成功 = false;

    static CSRoutine Connect();
    static CSRoutine _Connect();
    static void OnConnected(bool result);
};
