/*
 * Checks that each payment switch is on for the exact metadata text "true" and off for anything
 * else, with the plugin's answers scripted through the fake bridge. One table pairs each metadata
 * key with the function that reads it; the text test and the desktop test both walk it, so a row
 * added there is covered by both. The bridge records its calls, which shows which key was asked
 * for and that the Apple switch asks nothing.
 */
#include "services/ChannelConfig.h"

#include "BridgeFixture.h"
#include "platform/android/PluginCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Reply = FakeBridge::Reply;

class ChannelConfigTest : public BridgeFixture {};

struct Switch {
    const char* key;
    bool (*read)();
};

const Switch kSwitches[] = {
    {"Vek_UseAliPay", &ChannelConfig::使用支付宝支付},
    {"Vek_UseWXPay", &ChannelConfig::使用微信支付},
    {"Vek_GoogleIAB", &ChannelConfig::使用谷歌支付},
};

TEST_F(ChannelConfigTest, OnlyTheExactTextTrueSwitchesAServiceOn) {
    struct Case {
        const char* what;
        Reply reply;
        bool on;
    };
    const Case cases[] = {
        {"true", Reply::Value(std::string("true")), true},
        {"True", Reply::Value(std::string("True")), false},
        {"TRUE", Reply::Value(std::string("TRUE")), false},
        {"padded", Reply::Value(std::string(" true")), false},
        {"1", Reply::Value(std::string("1")), false},
        {"empty", Reply::Value(std::string()), false},
        {"null", Reply::Value({}), false},
        {"failed call", Reply::Failure("java.lang.ClassNotFoundException: com.Tessel.Sdk.Util"), false},
    };
    for (const Switch& s : kSwitches) {
        for (const Case& c : cases) {
            // Emptying the record first makes the size check below count this read alone, so a
            // second lookup would fail it.
            bridge->ClearCalls();
            bridge->Script(PluginClass::Util, "GetApplicationMetaData", c.reply);
            EXPECT_EQ(s.read(), c.on) << s.key << " = " << c.what;
            ASSERT_EQ(bridge->Calls().size(), 1u);
            EXPECT_EQ(bridge->Calls()[0].method, "GetApplicationMetaData");
            EXPECT_EQ(bridge->Calls()[0].Text(0), s.key);
        }
    }
    // Three switches times the one failing case gives 3.
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "ClassNotFoundException"), 3) << "each failed read is logged";
}

TEST_F(ChannelConfigTest, SwitchesAreReadAgainOnEveryAccess) {
    bridge->Script(PluginClass::Util, "GetApplicationMetaData", Reply::Value(std::string("true")));
    // The two answers are used up in turn, so a value kept from the first read would show as true
    // in the second.
    bridge->Script(PluginClass::Util, "GetApplicationMetaData", Reply::Value(std::string("false")));
    EXPECT_TRUE(ChannelConfig::使用谷歌支付());
    EXPECT_FALSE(ChannelConfig::使用谷歌支付());
}

TEST_F(ChannelConfigTest, ApplePaymentIsAlwaysOffWithoutAsking) {
    EXPECT_FALSE(ChannelConfig::使用苹果支付());
    EXPECT_TRUE(bridge->Calls().empty());
}

TEST(ChannelConfigDesktop, EverySwitchIsOffWithoutThePlugin) {
    engine::TestHost host;
    const auto previous = JavaBridge::Install(nullptr);
    for (const Switch& s : kSwitches) {
        EXPECT_FALSE(s.read()) << s.key;
    }
    JavaBridge::Install(previous);
}

} // namespace
