#include "platform/android/DesktopBridge.h"

#include "BridgeArguments.h"
#include "platform/android/PluginCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::JavaException;
using platform::PluginClass;

class DesktopBridgeTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    platform::DesktopBridge bridge{[this](std::string_view line) {
        lines.emplace_back(line);
    }};
};

std::string FailureOf(platform::NativeBridge& bridge, std::string_view className, std::string_view method,
                      const std::vector<platform::JavaValue>& arguments) {
    try {
        bridge.CallStatic(className, method, arguments);
    } catch (const JavaException& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST_F(DesktopBridgeTest, EveryPluginCallButTheInstallerFailsAsAMissingPlugin) {
    for (const platform::PluginCall& call : platform::PluginCalls()) {
        if (call.method == "InstallNewVersion") {
            continue;
        }
        const std::string failure = FailureOf(bridge, call.className, call.method, FittingArguments(call));
        EXPECT_EQ(failure, platform::CallName(call.className, call.method) + ": " +
                               std::string(platform::DesktopBridge::kNoPlugin));
    }
}

TEST_F(DesktopBridgeTest, UnknownCallsAndUnfittingArgumentsFailWithTheirOwnReason) {
    EXPECT_NE(FailureOf(bridge, PluginClass::Util, "Exec", {}).find("not a call of the Android plugin"),
              std::string::npos);
    EXPECT_NE(FailureOf(bridge, PluginClass::Util, "GetApplicationMetaData", {}).find("takes 1 arguments"),
              std::string::npos);
    EXPECT_THROW(bridge.NewObject("java.lang.Runtime", {}), JavaException);
}

TEST_F(DesktopBridgeTest, InstallerLogsWhereThePackageLiesAndAnswersNotInstalled) {
    const std::vector<platform::JavaValue> path = {std::string("/data/Patches/1.2.3.apk")};
    const auto file = bridge.NewObject(PluginClass::File, path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->className, PluginClass::File);

    const std::vector<platform::JavaValue> arguments = {file};
    EXPECT_FALSE(bridge.CallBool(PluginClass::Util, "InstallNewVersion", arguments));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/data/Patches/1.2.3.apk"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("no package installer"), std::string::npos) << lines[0];
}

TEST_F(DesktopBridgeTest, OnlyTheInstallerLogs) {
    for (const platform::PluginCall& call : platform::PluginCalls()) {
        if (call.method != "InstallNewVersion") {
            EXPECT_THROW(bridge.CallStatic(call.className, call.method, FittingArguments(call)),
                         JavaException);
        }
    }
    EXPECT_TRUE(lines.empty());
}

} // namespace
