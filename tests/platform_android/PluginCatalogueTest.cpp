/*
 * Holds the plugin catalogue to a table of calls written out by hand, so an entry that is added,
 * dropped, renamed or reordered fails here. The first test walks that table and compares
 * parameters, types, result and callback positions. The others look up single calls by class and
 * method and pass argument lists to the argument check, which accepts a fitting list and throws a
 * JavaException for a wrong count, type or object class.
 */
#include "platform/android/PluginCatalogue.h"

#include "BridgeArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::JavaType;
using platform::PluginClass;

// One row of the expected table. Rows without a callback hold -1 in both index fields and an empty
// answerMethod.
struct ExpectedCall {
    std::string_view className;
    std::string_view method;
    std::vector<std::string_view> parameters; // names, in order
    // Must hold one entry per parameter, because the comparison loop indexes it with the positions
    // of parameters.
    std::vector<JavaType> types;
    JavaType result;
    // Zero-based position of receiverName within parameters, with methodName right after it:
    // GoogleIAB.Buy has them at 2 and 3.
    int receiverArgument;
    int methodArgument;
    std::string_view answerMethod;
};

// What the plugin's Java side implements; a name or an order that differs breaks the phone build.
const std::vector<ExpectedCall> kPlugin = {
    {PluginClass::Util, "GetNetworkState", {}, {}, JavaType::String, -1, -1, ""},
    {PluginClass::Util, "GetDeviceUUID", {}, {}, JavaType::String, -1, -1, ""},
    {PluginClass::Util, "GetUUid", {}, {}, JavaType::String, -1, -1, ""},
    {PluginClass::Util, "GetApplicationMetaData", {"key"}, {JavaType::String}, JavaType::String, -1, -1, ""},
    {PluginClass::Util, "InstallNewVersion", {"file"}, {JavaType::Object}, JavaType::Bool, -1, -1, ""},
    {PluginClass::GoogleAuth, "Init", {"clientId"}, {JavaType::String}, JavaType::Void, -1, -1, ""},
    {PluginClass::GoogleAuth,
     "OAuth",
     {"receiverName", "methodName", "no"},
     {JavaType::String, JavaType::String, JavaType::Int},
     JavaType::Void,
     0,
     1,
     "GoogleAuthResult"},
    {PluginClass::GoogleAuth, "GetLastSignedInAccount", {}, {}, JavaType::String, -1, -1, ""},
    {PluginClass::GoogleIAB,
     "Init",
     {"receiverName", "methodName"},
     {JavaType::String, JavaType::String},
     JavaType::Void,
     0,
     1,
     "NotifyInventory"},
    {PluginClass::GoogleIAB,
     "Buy",
     {"payload", "productId", "receiverName", "methodName"},
     {JavaType::String, JavaType::String, JavaType::String, JavaType::String},
     JavaType::Void,
     2,
     3,
     "BuyResult"},
    {PluginClass::GoogleIAB,
     "ItemConsume",
     {"itemType", "purchaseJson", "signature", "receiverName", "methodName"},
     {JavaType::String, JavaType::String, JavaType::String, JavaType::String, JavaType::String},
     JavaType::Void,
     3,
     4,
     "ItemConsumeResult"},
    {PluginClass::GoogleIAB,
     "FetchProductsByIds",
     {"productIds", "receiverName", "methodName"},
     {JavaType::String, JavaType::String, JavaType::String},
     JavaType::Void,
     1,
     2,
     "NotifyProductInfos"},
    {PluginClass::AlipayPay, "Init", {}, {}, JavaType::Void, -1, -1, ""},
    {PluginClass::AlipayPay, "Buy", {"orderInfo"}, {JavaType::String}, JavaType::Void, -1, -1, ""},
    {PluginClass::WxPay, "Init", {}, {}, JavaType::Void, -1, -1, ""},
    {PluginClass::WxPay,
     "Buy",
     {"appId", "partnerId", "prepayId", "noncestr", "timestamp", "package", "sign"},
     std::vector<JavaType>(7, JavaType::String),
     JavaType::Void,
     -1,
     -1,
     ""},
};

TEST(PluginCatalogue, HoldsExactlyThePluginsCallsWithTheirParametersInOrder) {
    // The loop below only walks the expected rows, so an extra catalogue entry would pass it
    // unseen. The equal sizes close that gap.
    ASSERT_EQ(platform::PluginCalls().size(), kPlugin.size());
    for (const ExpectedCall& expected : kPlugin) {
        const std::string name = platform::CallName(expected.className, expected.method);
        const platform::PluginCall* call = platform::FindPluginCall(expected.className, expected.method);
        // Fatal, since the lines below dereference call. The size check after it is fatal too,
        // which keeps index i inside the call's own parameter list.
        ASSERT_NE(call, nullptr) << name;
        ASSERT_EQ(call->parameters.size(), expected.parameters.size()) << name;
        for (std::size_t i = 0; i < expected.parameters.size(); ++i) {
            EXPECT_EQ(call->parameters[i].name, expected.parameters[i]) << name << " #" << i;
            EXPECT_EQ(call->parameters[i].type, expected.types[i]) << name << " #" << i;
        }
        EXPECT_EQ(call->result, expected.result) << name;
        EXPECT_EQ(call->receiverArgument, expected.receiverArgument) << name;
        EXPECT_EQ(call->methodArgument, expected.methodArgument) << name;
        EXPECT_EQ(call->answerMethod, expected.answerMethod) << name;
    }
}

// A method name alone does not identify a call: Init occurs in four classes of the table and Buy
// in three.
TEST(PluginCatalogue, LooksUpByClassAndMethodTogether) {
    // OAuth is in the catalogue, but under GoogleAuth, so the pair with Util finds nothing.
    EXPECT_EQ(platform::FindPluginCall(PluginClass::Util, "OAuth"), nullptr);
    EXPECT_EQ(platform::FindPluginCall("com.Tessel.Sdk.util", "GetUUid"), nullptr) << "names are exact";
    // The two Init calls differ in length, one taking clientId and the other receiverName and
    // methodName, which shows that the class decides between them.
    EXPECT_EQ(platform::FindPluginCall(PluginClass::GoogleAuth, "Init")->parameters.size(), 1u);
    EXPECT_EQ(platform::FindPluginCall(PluginClass::GoogleIAB, "Init")->parameters.size(), 2u);
    ASSERT_NE(platform::FindPluginConstructor(PluginClass::File), nullptr);
    EXPECT_EQ(platform::FindPluginConstructor("java.lang.Runtime"), nullptr);
}

TEST(PluginCatalogue, ArgumentCheckNamesTheCallAndPositionButNoValue) {
    const platform::PluginCall& buy = *platform::FindPluginCall(PluginClass::GoogleIAB, "Buy");
    // The baseline: a fitting list passes, so each refusal below comes from the one thing its case
    // changes.
    EXPECT_NO_THROW(platform::CheckArguments(buy, FittingArguments(buy)));

    struct Case {
        const char* what;
        std::vector<platform::JavaValue> arguments;
        const char* message;
    };
    // Positions in the messages count from one: productId has index 1 and is reported as argument
    // 2. The empty braces in the last case make a value without content, which the message calls
    // void.
    const Case cases[] = {
        {"one short",
         {std::string("secret-payload"), std::string("p"), std::string("r")},
         "takes 4 arguments, given 3"},
        {"an int for a text",
         {std::string("secret-payload"), 7, std::string("r"), std::string("m")},
         "argument 2 (productId) must be string, given int"},
        {"a null for a text",
         {std::string("secret-payload"), std::string("p"), {}, std::string("m")},
         "argument 3 (receiverName) must be string, given void"},
    };
    for (const Case& c : cases) {
        try {
            platform::CheckArguments(buy, c.arguments);
            // Reached only when the check lets the bad list through. The failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const platform::JavaException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("com.Tessel.Sdk.GoogleIAB.Buy"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
            // The payload is the first argument in every case, so a message that printed the
            // arguments would be caught here.
            EXPECT_EQ(message.find("secret-payload"), std::string::npos) << message;
        }
    }
}

// The declared type of the parameter is only Object, so the check has to look at the object's
// class as well.
TEST(PluginCatalogue, InstallerTakesOnlyAFileObject) {
    const platform::PluginCall& install = *platform::FindPluginCall(PluginClass::Util, "InstallNewVersion");
    const std::vector<platform::JavaValue> path = {std::string("/data/Patches/1.2.3.apk")};
    // Refused by type: a string is no object, even when it holds the path of a package.
    EXPECT_THROW(platform::CheckArguments(install, path), platform::JavaException) << "a bare path";
    // Has the right type and the same path inside, so only the class name can get it refused.
    const std::vector<platform::JavaValue> other = {std::make_shared<const platform::JavaObject>(
        platform::JavaObject{"java.lang.ProcessBuilder", {std::string("/data/Patches/1.2.3.apk")}})};
    EXPECT_THROW(platform::CheckArguments(install, other), platform::JavaException) << "another class";
    EXPECT_NO_THROW(platform::CheckArguments(install, FittingArguments(install)));
}

} // namespace
