/*
 * Holds the fixed tables of Java methods and constructors and answers two questions about them:
 * whether an entry exists, and whether given arguments fit it. A caller looks an entry up by its
 * exact names, deals with null, and passes the entry to CheckArguments; both overloads build a
 * name for the message and end in Check. The tables are const, so pointers and spans into them
 * stay valid while the program runs.
 */
#include "platform/android/PluginCatalogue.h"

#include <algorithm>
#include <memory>

namespace platform {
namespace {

using T = JavaType;
using C = PluginClass;

// The two numbers after the result count from zero. Buy of GoogleIAB has payload at 0 and
// productId at 1, so its receiver pair sits at 2 and 3; a parameter inserted before the pair moves
// both numbers. Entries without them keep -1, and AnswersLater() is false.
const std::vector<PluginCall> kCalls = {
    // Device data and the installer (the device and channel services, the client update).
    {C::Util, "GetNetworkState", {}, T::String},
    {C::Util, "GetDeviceUUID", {}, T::String},
    {C::Util, "GetUUid", {}, T::String},
    {C::Util, "GetApplicationMetaData", {{"key", T::String}}, T::String},
    {C::Util, "InstallNewVersion", {{"file", T::Object, C::File}}, T::Bool},

    // Google sign-in; answers go to "OAuthStringer".
    {C::GoogleAuth, "Init", {{"clientId", T::String}}, T::Void},
    {C::GoogleAuth,
     "OAuth",
     {{"receiverName", T::String}, {"methodName", T::String}, {"no", T::Int}},
     T::Void,
     0,
     1,
     "GoogleAuthResult"},
    {C::GoogleAuth, "GetLastSignedInAccount", {}, T::String},

    // Google Play billing; answers go to "GoogleStringer".
    {C::GoogleIAB,
     "Init",
     {{"receiverName", T::String}, {"methodName", T::String}},
     T::Void,
     0,
     1,
     "NotifyInventory"},
    {C::GoogleIAB,
     "Buy",
     {{"payload", T::String},
      {"productId", T::String},
      {"receiverName", T::String},
      {"methodName", T::String}},
     T::Void,
     2,
     3,
     "BuyResult"},
    {C::GoogleIAB,
     "ItemConsume",
     {{"itemType", T::String},
      {"purchaseJson", T::String},
      {"signature", T::String},
      {"receiverName", T::String},
      {"methodName", T::String}},
     T::Void,
     3,
     4,
     "ItemConsumeResult"},
    {C::GoogleIAB,
     "FetchProductsByIds",
     {{"productIds", T::String}, {"receiverName", T::String}, {"methodName", T::String}},
     T::Void,
     1,
     2,
     "NotifyProductInfos"},

    // Alipay and WeChat Pay: no answers through the bridge.
    {C::AlipayPay, "Init", {}, T::Void},
    {C::AlipayPay, "Buy", {{"orderInfo", T::String}}, T::Void},
    {C::WxPay, "Init", {}, T::Void},
    {C::WxPay,
     "Buy",
     {{"appId", T::String},
      {"partnerId", T::String},
      {"prepayId", T::String},
      {"noncestr", T::String},
      {"timestamp", T::String},
      {"package", T::String},
      {"sign", T::String}},
     T::Void},
};

// Entries are found by class name alone, so a second parameter list for the same class would never
// be reached.
const std::vector<PluginConstructor> kConstructors = {
    {C::File, {{"path", T::String}}},
};

void Check(std::string_view what, std::span<const PluginParameter> parameters,
           std::span<const JavaValue> arguments) {
    // The count is settled first, because the loop indexes both spans with the same i.
    if (arguments.size() != parameters.size()) {
        throw JavaException(std::string(what) + ": takes " + std::to_string(parameters.size()) +
                            " arguments, given " + std::to_string(arguments.size()));
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const PluginParameter& parameter = parameters[i];
        const JavaType given = TypeOf(arguments[i]);
        // Kinds must match exactly, with no conversion: a bool for OAuth's third parameter fails
        // with "argument 3 (no) must be int, given bool". Positions in messages count from one. An
        // empty value has kind Void, which no entry takes, so a Java null does not pass.
        if (given != parameter.type) {
            throw JavaException(std::string(what) + ": argument " + std::to_string(i + 1) + " (" +
                                std::string(parameter.name) + ") must be " +
                                std::string(TypeName(parameter.type)) + ", given " +
                                std::string(TypeName(given)));
        }
        if (given == JavaType::Object) {
            const auto& object = std::get<std::shared_ptr<const JavaObject>>(arguments[i]);
            // A value of kind Object can still hold a null pointer, so that is tested before the
            // class name is read. The names are compared as text; a subclass would not match.
            if (object == nullptr || object->className != parameter.objectClass) {
                throw JavaException(std::string(what) + ": argument " + std::to_string(i + 1) + " (" +
                                    std::string(parameter.name) + ") must be a " +
                                    std::string(parameter.objectClass));
            }
        }
    }
}

} // namespace

std::span<const PluginCall> PluginCalls() {
    return kCalls;
}

std::span<const PluginConstructor> PluginConstructors() {
    return kConstructors;
}

const PluginCall* FindPluginCall(std::string_view className, std::string_view method) {
    const auto found = std::find_if(kCalls.begin(), kCalls.end(), [&](const PluginCall& call) {
        // Both names are needed, since "Init" and "Buy" occur in several classes.
        return call.className == className && call.method == method;
    });
    return found != kCalls.end() ? &*found : nullptr;
}

const PluginConstructor* FindPluginConstructor(std::string_view className) {
    const auto found = std::find_if(kConstructors.begin(), kConstructors.end(),
                                    [&](const PluginConstructor& c) { return c.className == className; });
    return found != kConstructors.end() ? &*found : nullptr;
}

std::string CallName(std::string_view className, std::string_view method) {
    std::string name(className);
    name += '.';
    name += method;
    return name;
}

void CheckArguments(const PluginCall& call, std::span<const JavaValue> arguments) {
    Check(CallName(call.className, call.method), call.parameters, arguments);
}

void CheckArguments(const PluginConstructor& constructor, std::span<const JavaValue> arguments) {
    // The "new " prefix tells a failed construction from a failed method call in the message.
    Check("new " + std::string(constructor.className), constructor.parameters, arguments);
}

} // namespace platform
