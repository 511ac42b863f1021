#include "services/JavaBridge.h"

#include "foundation/Util.h"
#include "platform/android/DesktopBridge.h"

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
    return std::exchange(InUse(), bridge ? std::move(bridge) : MakeDesktopBridge());
}
