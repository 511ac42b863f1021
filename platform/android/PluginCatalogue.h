#pragma once

// The catalogue of the product's Android plugin: every static Java method the client calls, with its
// parameters in order and its result, and the Java objects the client makes. The desktop bridge and
// the test bridge check every call against it, so a call with a wrong name, count or kind of argument
// fails the same way on both.
//
// A call whose answer comes later (as a string message to a persistent receiver object) names in the
// catalogue which of its arguments carry the receiver object's name and the receiver method's name,
// and the method name its caller passes.

#include "platform/android/JavaValue.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The plugin's Java classes.
struct PluginClass {
    static constexpr std::string_view Util = "com.Tessel.Sdk.Util";
    static constexpr std::string_view GoogleAuth = "com.Tessel.Sdk.GoogleAuth";
    static constexpr std::string_view GoogleIAB = "com.Tessel.Sdk.GoogleIAB";
    static constexpr std::string_view AlipayPay = "com.Tessel.Sdk.AlipayPay";
    static constexpr std::string_view WxPay = "com.Tessel.Sdk.WxPay";
    // The platform's own file class, made for the installer.
    static constexpr std::string_view File = "java.io.File";
};

struct PluginParameter {
    std::string_view name;
    JavaType type;
    // For an object parameter: the Java class the object must have been made as.
    std::string_view objectClass = {};
};

struct PluginCall {
    std::string_view className;
    std::string_view method;
    std::vector<PluginParameter> parameters;
    JavaType result;
    // Answered later by a string message: positions of the receiver object's name and of the receiver
    // method's name among the arguments, and the method name the caller passes; -1 and empty otherwise.
    int receiverArgument = -1;
    int methodArgument = -1;
    std::string_view answerMethod = {};

    bool AnswersLater() const { return receiverArgument >= 0 && methodArgument >= 0; }
};

struct PluginConstructor {
    std::string_view className;
    std::vector<PluginParameter> parameters;
};

// Every call, grouped by class.
std::span<const PluginCall> PluginCalls();
std::span<const PluginConstructor> PluginConstructors();

// The entry, or null when the client never makes that call.
const PluginCall* FindPluginCall(std::string_view className, std::string_view method);
const PluginConstructor* FindPluginConstructor(std::string_view className);

// "com.Tessel.Sdk.Util.GetNetworkState", for messages.
std::string CallName(std::string_view className, std::string_view method);

// Throws JavaException when the arguments do not fit the parameters: another count, another kind, or
// an object made as another class. The message names the call and the position, never a value.
void CheckArguments(const PluginCall& call, std::span<const JavaValue> arguments);
void CheckArguments(const PluginConstructor& constructor, std::span<const JavaValue> arguments);

} // namespace platform
