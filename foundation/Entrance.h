#pragma once

// Entrance: the start-up component. The first scene holds it; when the engine creates it, it builds
// the process-wide services in a fixed order (Init) and then replaces the first scene by "Login".
//
// Init, in this order:
//   1. target frame rate 60, and the scene layers named (foundation/SceneLayers.h);
//   2. error-log forwarding (hook LogReporterInit; the persistent object "LogReporter");
//   3. the main thread's scheduler and its driver (the persistent object "Coroutine");
//   4. InitGameResources;                5. InitPerformResources;
//   6. the message registry (hook MsgInit);
//   7. the network client (hook NetworkClientInit; the persistent object "Network");
//   8. the payment and sign-in bridges (hook SDKMainInit; what it throws is logged and start-up goes on);
//   9. GameSettings::Init (the stored sound setting).
// A step whose hook is not set does the least it needs: steps 2 and 7 make their persistent object
// with the DestroyDontDestroy marker, the others do nothing. An exception from any other step ends
// the start-up there: the engine logs it and "Login" is not loaded.
//
// The persistent objects are found again rather than made twice, so a second Init (or a second first
// scene) makes nothing twice; the hooks empty what they fill before filling it.

#include "engine/Component.h"

#include <string_view>

class Entrance final : public engine::Component {
public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr std::string_view kLoginScene = "Login";
    static constexpr std::string_view kLogReporterObject = "LogReporter";
    static constexpr std::string_view kNetworkObject = "Network";

    // The start-up switch that makes the login screen offer the account-and-password panel; nothing
    // sets it, so it is what the build gives (the CMake option CSCLIENT_ACCOUNT_PASSWORD_LOGIN, off).
    static bool 账密登录;

    // The start-up sequence.
    static void Init();
    // InitGameResources::Init, then InitPerformResources::Init.
    static void InitResource();

protected:
    // Init, then the load of "Login".
    void Awake() override;
};
