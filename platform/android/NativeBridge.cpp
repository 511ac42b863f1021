/*
 * Turns the loosely typed answer of CallStatic into the kind the caller asked for: each helper
 * makes the virtual call once, looks at the kind of the answer, and either unwraps it or throws
 * through WrongAnswer.
 */
#include "platform/android/NativeBridge.h"

#include "platform/android/PluginCatalogue.h"

namespace platform {
namespace {

// The message names kinds only, so an answered text stays out of the exception. Being noreturn
// lets CallString end in its default case without returning a value.
[[noreturn]] void WrongAnswer(std::string_view className, std::string_view method, JavaType expected,
                              const JavaValue& answer) {
    throw JavaException(CallName(className, method) + ": answered " + std::string(TypeName(TypeOf(answer))) +
                        " where " + std::string(TypeName(expected)) + " was expected");
}

} // namespace

void NativeBridge::CallVoid(std::string_view className, std::string_view method,
                            std::span<const JavaValue> arguments) {
    const JavaValue answer = CallStatic(className, method, arguments);
    // The check comes after the Java method has run, so this exception does not mean that the call
    // had no effect.
    if (TypeOf(answer) != JavaType::Void) {
        WrongAnswer(className, method, JavaType::Void, answer);
    }
}

std::optional<std::string> NativeBridge::CallString(std::string_view className, std::string_view method,
                                                    std::span<const JavaValue> arguments) {
    JavaValue answer = CallStatic(className, method, arguments);
    switch (TypeOf(answer)) {
    case JavaType::Void:
        return std::nullopt;
    case JavaType::String:
        return std::get<std::string>(std::move(answer));
    default:
        WrongAnswer(className, method, JavaType::String, answer);
    }
}

bool NativeBridge::CallBool(std::string_view className, std::string_view method,
                            std::span<const JavaValue> arguments) {
    const JavaValue answer = CallStatic(className, method, arguments);
    if (TypeOf(answer) != JavaType::Bool) {
        WrongAnswer(className, method, JavaType::Bool, answer);
    }
    return std::get<bool>(answer);
}

} // namespace platform
