#pragma once

// NativeBridge: the way to the phone's Java side. A static Java method is called by its class's full
// name and its own name with boxed arguments; it answers at once with nothing, a text or a bool, or it
// fails (JavaException). A Java object is made by its class name and constructor arguments. Answers
// that come later do not pass here: the Java side posts them as string messages to a named receiver
// object, and the engine delivers them on the main thread in a later frame.
//
// Implementations: DesktopBridge (no plugin: every call fails) and FakeBridge (scripted, for tests).
// The typed helpers below check the answer's kind against the call catalogue's result.

#include "platform/android/JavaValue.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;

    // The answer of the static method; throws JavaException when the call fails.
    virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                                 std::span<const JavaValue> arguments) = 0;
    // A new Java object; throws JavaException when it cannot be made.
    virtual std::shared_ptr<const JavaObject> NewObject(std::string_view className,
                                                        std::span<const JavaValue> arguments) = 0;

    // CallStatic for a method that answers nothing.
    void CallVoid(std::string_view className, std::string_view method,
                  std::span<const JavaValue> arguments = {});
    // CallStatic for a method that answers a text; an empty optional is Java's null.
    std::optional<std::string> CallString(std::string_view className, std::string_view method,
                                          std::span<const JavaValue> arguments = {});
    // CallStatic for a method that answers a bool.
    bool CallBool(std::string_view className, std::string_view method,
                  std::span<const JavaValue> arguments = {});

protected:
    NativeBridge() = default;
};

} // namespace platform
