#pragma once

// The values that cross the native bridge to the phone's Java side: boxed call arguments and call
// results, and the objects the Java side makes for us (a java.io.File for the installer).
//
// A JavaValue holds nothing (a call that answers nothing, or a Java null), a bool, an int, a text or a
// Java object. Java objects are plain descriptions on this side: the class name and the constructor
// arguments they were made from.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct JavaObject;

// The value kinds a catalogue entry declares for its parameters and results.
enum class JavaType { Void, Bool, Int, String, Object };

using JavaValue = std::variant<std::monostate, bool, int, std::string, std::shared_ptr<const JavaObject>>;

struct JavaObject {
    std::string className;
    std::vector<JavaValue> constructorArguments;
};

// A failed call: the plugin or the class is missing, the method does not exist, the arguments do not
// fit, or the Java side threw. The message never holds argument values (they may be tokens or payment
// orders); it names the call.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The call failed because this build has no phone plugin at all (the desktop): the expected case there,
// which each caller answers with its documented fallback.
class PluginUnavailable final : public JavaException {
public:
    using JavaException::JavaException;
};

// The kind a value has; Void for an empty value.
JavaType TypeOf(const JavaValue& value);
// "void", "bool", "int", "string", "object".
std::string_view TypeName(JavaType type);

} // namespace platform
