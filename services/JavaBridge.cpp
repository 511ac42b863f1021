/*
 * Holds the bridge in use in a function-local static that starts as the desktop bridge. Install
 * turns null into a new desktop bridge, so the pointer is never null and Current can dereference
 * it unchecked.
 */
#include "services/JavaBridge.h"

#include "engine/Console.h"
#include "foundation/Util.h"
#include "platform/android/DesktopBridge.h"

#include <string>
#include <utility>

namespace {

std::shared_ptr<platform::NativeBridge> MakeDesktopBridge() {
    return std::make_shared<platform::DesktopBridge>([](std::string_view line) { Util::Log(line); });
}

std::shared_ptr<platform::NativeBridge>& InUse() {
    static std::shared_ptr<platform::NativeBridge> bridge = MakeDesktopBridge();
    return bridge;
}

} // namespace

platform::NativeBridge& JavaBridge::Current() {
    return *InUse();
}

std::shared_ptr<platform::NativeBridge> JavaBridge::Install(std::shared_ptr<platform::NativeBridge> bridge) {
    // The old bridge goes back to the caller, who can reinstall it later. A reference taken from
    // Current() before the swap lasts only while somebody still holds that bridge.
    return std::exchange(InUse(), bridge ? std::move(bridge) : MakeDesktopBridge());
}

void JavaBridge::LogFailure(std::string_view where, const std::exception& e) {
    const std::string place = where.empty() ? std::string() : std::string(where) + ": ";
    if (dynamic_cast<const platform::PluginUnavailable*>(&e) != nullptr) {
        engine::Console::Info(place + e.what());
    } else if (where.empty()) {
        Util::LogException(e);
    } else {
        engine::Console::Error(place + e.what());
    }
}
