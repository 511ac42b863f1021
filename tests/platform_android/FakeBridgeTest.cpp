#include "platform/android/FakeBridge.h"

#include "BridgeArguments.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::JavaException;
using platform::JavaValue;
using platform::PluginClass;
using Reply = FakeBridge::Reply;

struct Posted {
    std::string object;
    std::string method;
    std::string text;
    bool operator==(const Posted&) const = default;
};

class FakeBridgeTest : public ::testing::Test {
protected:
    std::vector<Posted> posted;
    FakeBridge bridge{[this](std::string object, std::string method, std::string text) {
        posted.push_back({std::move(object), std::move(method), std::move(text)});
    }};

    void SignIn(int no) {
        const std::vector<JavaValue> arguments = {std::string("OAuthStringer"),
                                                  std::string("GoogleAuthResult"), no};
        bridge.CallVoid(PluginClass::GoogleAuth, "OAuth", arguments);
    }
};

TEST_F(FakeBridgeTest, RecordsEveryCallWithItsArgumentsInOrder) {
    bridge.ScriptDefault(PluginClass::Util, "GetApplicationMetaData", Reply::Value(std::string("true")));
    for (const platform::PluginCall& call : platform::PluginCalls()) {
        try {
            bridge.CallStatic(call.className, call.method, FittingArguments(call));
        } catch (const JavaException&) {
            // unscripted: fails as a missing plugin does, and is recorded all the same
        }
    }
    const auto& calls = bridge.Calls();
    ASSERT_EQ(calls.size(), platform::PluginCalls().size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const platform::PluginCall& expected = platform::PluginCalls()[i];
        EXPECT_EQ(calls[i].className, expected.className);
        EXPECT_EQ(calls[i].method, expected.method);
        EXPECT_EQ(calls[i].arguments, FittingArguments(expected)) << calls[i].method;
    }
    EXPECT_EQ(bridge.CallsOf(PluginClass::GoogleIAB, "Init").size(), 1u);
}

TEST_F(FakeBridgeTest, AnswersFromItsScriptInOrderThenTheDefault) {
    bridge.Script(PluginClass::Util, "GetNetworkState", Reply::Value(std::string("WIFI")));
    bridge.Script(PluginClass::Util, "GetNetworkState", Reply::Failure("java.lang.SecurityException"));
    bridge.Script(PluginClass::Util, "GetNetworkState", Reply::Value(JavaValue{}));
    bridge.ScriptDefault(PluginClass::Util, "GetNetworkState", Reply::Value(std::string("4G")));

    EXPECT_EQ(bridge.CallString(PluginClass::Util, "GetNetworkState"), "WIFI");
    try {
        bridge.CallString(PluginClass::Util, "GetNetworkState");
        ADD_FAILURE() << "the scripted failure did not fail";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.SecurityException");
    }
    EXPECT_EQ(bridge.CallString(PluginClass::Util, "GetNetworkState"), std::nullopt) << "Java's null";
    EXPECT_EQ(bridge.CallString(PluginClass::Util, "GetNetworkState"), "4G");
    EXPECT_EQ(bridge.CallString(PluginClass::Util, "GetNetworkState"), "4G");
    EXPECT_THROW(bridge.CallString(PluginClass::Util, "GetUUid"), JavaException) << "nothing scripted";
}

TEST_F(FakeBridgeTest, RefusesScriptsThatTheCatalogueRulesOut) {
    EXPECT_THROW(bridge.Script(PluginClass::Util, "Exec", Reply::Value({})), std::invalid_argument);
    EXPECT_THROW(bridge.Script(PluginClass::Util, "InstallNewVersion", Reply::Value(std::string("true"))),
                 std::invalid_argument)
        << "a text where a bool is answered";
    EXPECT_THROW(bridge.Script(PluginClass::Util, "GetNetworkState", Reply::Answer(1, "later")),
                 std::invalid_argument)
        << "answered at once, never by a message";
    EXPECT_NO_THROW(bridge.Script(PluginClass::Util, "InstallNewVersion", Reply::Value(true)));
}

TEST_F(FakeBridgeTest, PostsAnAnswerAfterItsFramesNeverInsideTheCall) {
    bridge.Script(PluginClass::GoogleAuth, "OAuth", Reply::Answer(3, [](const FakeBridge::Call& call) {
                      return "answer " + std::to_string(call.Int(2));
                  }));
    SignIn(7);
    EXPECT_TRUE(posted.empty());
    bridge.AdvanceFrame();
    bridge.AdvanceFrame();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(bridge.PendingAnswers(), 1u);
    bridge.AdvanceFrame();
    EXPECT_EQ(posted, (std::vector<Posted>{{"OAuthStringer", "GoogleAuthResult", "answer 7"}}));
    EXPECT_EQ(bridge.PendingAnswers(), 0u);
}

TEST_F(FakeBridgeTest, AnswersGoToTheReceiverTheCallNamed) {
    bridge.Script(PluginClass::GoogleIAB, "Buy", Reply::Answer(1, "{purchase}"));
    const std::vector<JavaValue> buy = {std::string("payload"), std::string("gem_60"),
                                        std::string("GoogleStringer"), std::string("BuyResult")};
    bridge.CallVoid(PluginClass::GoogleIAB, "Buy", buy);
    bridge.AdvanceFrame();
    EXPECT_EQ(posted, (std::vector<Posted>{{"GoogleStringer", "BuyResult", "{purchase}"}}));
}

TEST_F(FakeBridgeTest, AnswersDueTogetherArePostedInTheOrderOfTheirCalls) {
    bridge.Script(PluginClass::GoogleAuth, "OAuth", Reply::Answer(3, "first"));
    bridge.Script(PluginClass::GoogleAuth, "OAuth", Reply::Answer(1, "second"));
    bridge.Script(PluginClass::GoogleAuth, "OAuth", Reply::Answer(2, "third"));
    SignIn(0);
    SignIn(1);
    bridge.AdvanceFrame();
    SignIn(2);
    bridge.AdvanceFrame();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, "second");
    bridge.AdvanceFrame();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[1].text, "first");
    EXPECT_EQ(posted[2].text, "third");
}

TEST_F(FakeBridgeTest, MakesOnlyTheCataloguesObjectsAndRecordsThem) {
    const std::vector<JavaValue> path = {std::string("/data/Patches/2.0.apk")};
    const auto file = bridge.NewObject(PluginClass::File, path);
    EXPECT_EQ(file->constructorArguments, path);
    EXPECT_THROW(bridge.NewObject("java.lang.Runtime", {}), JavaException);
    EXPECT_THROW(bridge.NewObject(PluginClass::File, {}), JavaException);
    ASSERT_EQ(bridge.Calls().size(), 3u);
    EXPECT_EQ(bridge.Calls()[0].method, FakeBridge::kConstructor);
    EXPECT_EQ(bridge.Calls()[0].arguments, path);
}

} // namespace
