/*
 * Answers bridge calls where no Android plugin exists. Both entry points look the request up in
 * the plugin catalogue and check its arguments before anything else, so a mistyped call is told
 * apart from a merely unavailable one. NewObject only packs the class name and arguments into a
 * description, which CallStatic later reads back for the installer call.
 */
#include "platform/android/DesktopBridge.h"

#include "platform/android/PluginCatalogue.h"

#include <string>
#include <utility>

namespace platform {

DesktopBridge::DesktopBridge(LogLine log)
    : mLog(std::move(log)) {}

JavaValue DesktopBridge::CallStatic(std::string_view className, std::string_view method,
                                    std::span<const JavaValue> arguments) {
    const PluginCall* call = FindPluginCall(className, method);
    if (call == nullptr) {
        throw JavaException(CallName(className, method) + ": not a call of the Android plugin");
    }
    // Runs before the unavailable error below, so arguments that do not fit are reported as such
    // on the desktop too.
    CheckArguments(*call, arguments);
    if (className == PluginClass::Util && method == "InstallNewVersion") {
        const auto& file = std::get<std::shared_ptr<const JavaObject>>(arguments[0]);
        // The path is the object's first constructor argument; with no arguments, or a first one
        // that is not a string, the pointer is null and the log says "(no path)".
        const std::string* path = file->constructorArguments.empty()
                                      ? nullptr
                                      : std::get_if<std::string>(&file->constructorArguments[0]);
        if (mLog) {
            mLog("InstallNewVersion: this platform has no package installer; the package is left unopened "
                 "at " +
                 (path != nullptr ? *path : std::string("(no path)")));
        }
        return false; // not installed; the file is never opened, let alone run
    }
    throw PluginUnavailable(CallName(className, method) + ": " + std::string(kNoPlugin));
}

std::shared_ptr<const JavaObject> DesktopBridge::NewObject(std::string_view className,
                                                           std::span<const JavaValue> arguments) {
    const PluginConstructor* constructor = FindPluginConstructor(className);
    if (constructor == nullptr) {
        throw PluginUnavailable("new " + std::string(className) + ": " + std::string(kNoPlugin));
    }
    CheckArguments(*constructor, arguments);
    // Copies the arguments, because the span only views the caller's storage and the object may
    // outlive it.
    return std::make_shared<const JavaObject>(
        JavaObject{std::string(className), std::vector<JavaValue>(arguments.begin(), arguments.end())});
}

} // namespace platform
