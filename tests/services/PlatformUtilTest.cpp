/*
 * Checks how device identity and network state are obtained when the Java plugin answers, answers
 * null, fails or is absent. The desktop tests install no bridge and expect fallbacks, while the
 * fixture tests script the plugin's replies in the order they are to be used. The stored identity
 * is shared state: once the DeviceUUID preference holds a text it wins over the plugin, so a test
 * that wants the plugin asked must start without one. Two tests also check that identifiers stay
 * out of the logs.
 */
#include "services/PlatformUtil.h"

#include "BridgeFixture.h"
#include "foundation/OrbUtil.h"
#include "platform/android/PluginCatalogue.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Reply = FakeBridge::Reply;

// Accepts 32 lowercase hex digits without dashes: 12 + 1 + 3 + 1 + 15. The 13th digit must be the
// version 4 and the 17th the variant, one of 8, 9, a or b. regex_match has to cover the whole
// text, so extra characters at either end fail.
bool IsRandomIdentifier(const std::string& text) {
    static const std::regex kGuid("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
    return std::regex_match(text, kGuid);
}

// Keeps the entries in their order, so comparing with a list checks the sequence of the keys as
// well as their names.
std::vector<std::string> Keys(const PlatformUtil::PlatformInfo& info) {
    std::vector<std::string> keys;
    for (const auto& entry : info) {
        keys.push_back(entry.first);
    }
    return keys;
}

// With no bridge installed, the network state reads Exception and both identifiers are random
// texts, while the platform name needs no plugin. The fallback identifiers are not remembered,
// which is why the platform info is read twice and compared.
TEST(PlatformUtilDesktop, WithoutThePluginEveryServiceFallsBack) {
    LogCapture log;
    ConsoleCapture console;
    engine::TestHost host;
    const auto previous = JavaBridge::Install(nullptr);

    EXPECT_EQ(PlatformUtil::GetNetworkState(), "Exception");
    const PlatformUtil::PlatformInfo first = PlatformUtil::GetPlatformInfo();
    const PlatformUtil::PlatformInfo second = PlatformUtil::GetPlatformInfo();
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"DeviceUUID", "SERIAL", "Platform"}));
    for (const auto& info : {first, second}) {
        EXPECT_TRUE(IsRandomIdentifier(info[0].second)) << info[0].second;
        EXPECT_TRUE(IsRandomIdentifier(info[1].second)) << info[1].second;
        EXPECT_EQ(info[2].second, "Android");
    }
    EXPECT_NE(first[0].second, second[0].second) << "a new identifier on every call";
    EXPECT_NE(first[0].second, first[1].second);
    // Each failed call is logged, as information: the missing plugin is the desktop's expected road.
    EXPECT_EQ(console.Count(engine::ConsoleLevel::Info, PluginClass::Util), 5)
        << "each failed call is logged";
    EXPECT_EQ(log.Count(Util::LogLevel::异常, PluginClass::Util), 0) << "none is an error";

    JavaBridge::Install(previous);
}

TEST(PlatformUtilDesktop, TheInstallerLeavesThePackageAndSaysWhereItIs) {
    LogCapture log;
    const auto previous = JavaBridge::Install(nullptr);
    const std::vector<platform::JavaValue> path = {std::string("/data/Patches/1.0.7.apk")};
    // Current still gives a usable bridge with nothing installed. The path goes in through the
    // File object's constructor argument, and the log line checked below must find it there again.
    const std::vector<platform::JavaValue> file = {JavaBridge::Current().NewObject(PluginClass::File, path)};
    EXPECT_FALSE(JavaBridge::Current().CallBool(PluginClass::Util, "InstallNewVersion", file));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "left unopened at /data/Patches/1.0.7.apk"), 1);
    JavaBridge::Install(previous);
}

// A set drops duplicates, so a size of 200 after 200 draws means that no identifier came up twice.
TEST(PlatformUtilRandomIdentifier, IsAVersionFourGuidWithoutDashes) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = PlatformUtil::NewRandomIdentifier();
        ASSERT_TRUE(IsRandomIdentifier(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

class PlatformUtilTest : public BridgeFixture {};

// Scripted replies are used up in order: first the text, then the failure. The spaces around the
// text must survive, so nothing may trim it. A failure inside a plugin that is present is logged
// as an error, unlike the missing plugin on the desktop.
TEST_F(PlatformUtilTest, NetworkStateIsThePluginsTextUnchanged) {
    bridge->Script(PluginClass::Util, "GetNetworkState", Reply::Value(std::string(" MOBILE / 4G ")));
    bridge->Script(PluginClass::Util, "GetNetworkState", Reply::Failure("java.lang.SecurityException"));
    EXPECT_EQ(PlatformUtil::GetNetworkState(), " MOBILE / 4G ");
    EXPECT_EQ(PlatformUtil::GetNetworkState(), "Exception");
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "SecurityException"), 1);
}

TEST_F(PlatformUtilTest, PlatformInfoAsksThePluginEachTimeAndNamesNullsEmtry) {
    bridge->Script(PluginClass::Util, "GetDeviceUUID", Reply::Value(std::string("device-1")));
    bridge->Script(PluginClass::Util, "GetUUid", Reply::Value(std::string("serial-1")));
    // An empty value is a null answer, not a failed call. It gives the fixed word emtry and not a
    // random identifier. The spelling is part of the expected value.
    bridge->Script(PluginClass::Util, "GetDeviceUUID", Reply::Value({}));
    bridge->Script(PluginClass::Util, "GetUUid", Reply::Value({}));

    const PlatformUtil::PlatformInfo expectedFirst = {
        {"DeviceUUID", "device-1"}, {"SERIAL", "serial-1"}, {"Platform", "Android"}};
    const PlatformUtil::PlatformInfo expectedNull = {
        {"DeviceUUID", "emtry"}, {"SERIAL", "emtry"}, {"Platform", "Android"}};
    EXPECT_EQ(PlatformUtil::GetPlatformInfo(), expectedFirst);
    EXPECT_EQ(PlatformUtil::GetPlatformInfo(), expectedNull);

    // Four recorded calls for two queries show that nothing is cached, and that the device
    // identifier is asked for before the serial one.
    std::vector<std::string> methods;
    for (const auto& call : bridge->Calls()) {
        methods.push_back(call.method);
        EXPECT_TRUE(call.arguments.empty());
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"GetDeviceUUID", "GetUUid", "GetDeviceUUID", "GetUUid"}));
}

TEST_F(PlatformUtilTest, DeviceUUIDPrefersTheStoredIdentity) {
    OrbUtil::SetDeviceUUID("stored-identity");
    EXPECT_EQ(PlatformUtil::GetDeviceUUID(), "stored-identity");
    EXPECT_TRUE(bridge->Calls().empty()) << "no plugin call while an identity is stored";
}

// Each case calls twice. The first call asks the plugin and stores the result, and the second must
// return the same text from the preference. This matters most for random identifiers, which would
// otherwise change on every call.
TEST_F(PlatformUtilTest, DeviceUUIDStoresWhatThePluginAnswersOrARandomOne) {
    struct Case {
        const char* what;
        Reply reply;
        bool random;
    };
    const Case cases[] = {
        {"the plugin's identifier", Reply::Value(std::string("plugin-device")), false},
        {"a null answer", Reply::Value({}), true},
        {"a failed call", Reply::Failure("java.lang.NoSuchMethodError"), true},
    };
    for (const Case& c : cases) {
        // Without this the identity stored by the case before would be returned and the plugin
        // would not be asked.
        host.GetEngine().GetPlayerPrefs().DeleteKey("DeviceUUID");
        bridge->Script(PluginClass::Util, "GetDeviceUUID", c.reply);
        const std::string id = PlatformUtil::GetDeviceUUID();
        if (c.random) {
            EXPECT_TRUE(IsRandomIdentifier(id)) << c.what << ": " << id;
        } else {
            EXPECT_EQ(id, "plugin-device") << c.what;
        }
        EXPECT_EQ(host.GetEngine().GetPlayerPrefs().GetString("DeviceUUID"), id) << c.what;
        EXPECT_EQ(PlatformUtil::GetDeviceUUID(), id) << c.what << ": the second call reads the preference";
    }
    // Six calls of GetDeviceUUID reach the plugin three times, once for each case.
    EXPECT_EQ(bridge->CallsOf(PluginClass::Util, "GetDeviceUUID").size(), 3u);
}

TEST_F(PlatformUtilTest, AnUnwrittenIdentityIsReportedWithoutAnyIdentifier) {
    // An empty answer is stored as it is, and the preference then still reads empty.
    bridge->Script(PluginClass::Util, "GetDeviceUUID", Reply::Value(std::string()));
    // The second reply is there for a report that asks the plugin for the platform info again. If
    // it did, and wrote the result out, these two texts would appear in the log and fail the
    // checks below.
    bridge->Script(PluginClass::Util, "GetDeviceUUID", Reply::Value(std::string("device-in-report")));
    bridge->Script(PluginClass::Util, "GetUUid", Reply::Value(std::string("serial-in-report")));
    EXPECT_EQ(PlatformUtil::GetDeviceUUID(), "");
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "\"DeviceUUID\" was not written (Platform Android)"), 1);
    const std::string logged = AllLogText();
    EXPECT_EQ(logged.find("device-in-report"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("serial-in-report"), std::string::npos) << logged;
}

// Default replies are used because the number of plugin calls does not matter here. The search
// uses only the middle part of the device text, so a shortened identifier and the one ending in
// -bound are both found.
TEST_F(PlatformUtilTest, DeviceIdentifiersNeverReachALog) {
    const std::string device = "5f1c0e0d-DEVICE-SECRET";
    const std::string serial = "SERIAL-SECRET-77";
    bridge->ScriptDefault(PluginClass::Util, "GetDeviceUUID", Reply::Value(device));
    bridge->ScriptDefault(PluginClass::Util, "GetUUid", Reply::Value(serial));
    EXPECT_EQ(PlatformUtil::GetDeviceUUID(), device);
    PlatformUtil::GetPlatformInfo();
    OrbUtil::SetDeviceUUID(device + "-bound");
    EXPECT_EQ(PlatformUtil::GetDeviceUUID(), device + "-bound");
    // One more frame runs so that anything logged in the next step is part of the text searched.
    host.Step();
    const std::string logged = AllLogText();
    EXPECT_EQ(logged.find("DEVICE-SECRET"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("SERIAL-SECRET"), std::string::npos) << logged;
}

} // namespace
