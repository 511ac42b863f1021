#pragma once

// JavaBridge: the native bridge the platform services call through. It is the desktop bridge (no
// plugin: every call fails and each service's fallback applies) unless another one is installed, as
// the phone build or a test does. Main thread only.

#include "platform/android/NativeBridge.h"

#include <exception>
#include <memory>
#include <string_view>

class JavaBridge {
public:
    JavaBridge() = delete;

    // The bridge in use.
    static platform::NativeBridge& Current();
    // Puts `bridge` in use (null: the desktop bridge) and answers the one it replaces.
    static std::shared_ptr<platform::NativeBridge> Install(std::shared_ptr<platform::NativeBridge> bridge);

    // Logs a failed bridge call made at `where` ("AlipayIAP.Init"): as information when this build has
    // no plugin (the desktop, where the fallback is the expected road), as an error otherwise.
    static void LogFailure(std::string_view where, const std::exception& e);
};
