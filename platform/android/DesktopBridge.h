#pragma once

// DesktopBridge: the native bridge of a build without the phone's plugin (the desktop). Every static
// call fails with JavaException, as a missing plugin does on the phone, so each caller's documented
// fallback applies. Calls outside the plugin catalogue, or with arguments that do not fit it, fail
// with their own message. Java objects of the catalogue's classes are made (as inert descriptions),
// so that the installer call can be reached: there is no installer here, so it never opens or runs the
// file; it logs where the package lies and answers false (not installed).

#include "platform/android/NativeBridge.h"

#include <functional>
#include <string_view>

namespace platform {

class DesktopBridge final : public NativeBridge {
public:
    // Where the installer's line goes.
    using LogLine = std::function<void(std::string_view line)>;

    static constexpr std::string_view kNoPlugin = "the Android plugin is not available on this platform";

    explicit DesktopBridge(LogLine log);

    JavaValue CallStatic(std::string_view className, std::string_view method,
                         std::span<const JavaValue> arguments) override;
    std::shared_ptr<const JavaObject> NewObject(std::string_view className,
                                                std::span<const JavaValue> arguments) override;

private:
    LogLine mLog;
};

} // namespace platform
