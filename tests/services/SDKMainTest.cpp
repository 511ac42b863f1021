/*
 * Checks the start-up of the payment bridges and the sign-in, and how failures on the way are
 * logged. SDKMain::Init runs the registered payment steps in a fixed order and then OAuth's
 * initialisation, and stops at the first exception. The payment steps and the sign-in's done flag
 * are static, so tests clear the former and allow for the latter being set already.
 */
#include "services/SDKMain.h"

#include "BridgeFixture.h"
#include "platform/android/PluginCatalogue.h"
#include "services/JavaBridge.h"
#include "services/OAuth.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::PluginClass;

class SDKMainTest : public BridgeFixture {
protected:
    // The registered steps capture the test object, so they must be removed before it goes away.
    ~SDKMainTest() override {
        for (const auto bridgeKind : {SDKMain::PaymentBridge::AlipayIAP, SDKMain::PaymentBridge::WXPayIAP,
                                      SDKMain::PaymentBridge::GoogleIAB}) {
            SDKMain::SetPaymentInit(bridgeKind, nullptr);
        }
    }

    std::vector<std::string> order;
};

TEST_F(SDKMainTest, InitialisesThePaymentBridgesInOrderThenTheSignIn) {
    // The flag lasts for the whole process and an earlier test may have set it. In that case Init
    // makes no plugin call, and the count below is 0.
    const bool initWasDone = OAuth::googleAPIInitDone();
    bridge->ScriptDefault(PluginClass::GoogleAuth, "Init", FakeBridge::Reply::Value({}));
    // Registered in another order than the expected one, which shows that the order of
    // registration does not count.
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::GoogleIAB, [this] { order.push_back("GoogleIAB"); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::AlipayIAP, [this] { order.push_back("AlipayIAP"); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::WXPayIAP, [this] { order.push_back("WXPayIAP"); });
    SDKMain::Init();
    EXPECT_EQ(order, (std::vector<std::string>{"AlipayIAP", "WXPayIAP", "GoogleIAB"}));
    EXPECT_TRUE(OAuth::googleAPIInitDone());
    EXPECT_EQ(bridge->CallsOf(PluginClass::GoogleAuth, "Init").size(), initWasDone ? 0u : 1u);
}

TEST_F(SDKMainTest, TheFirstFailureIsLoggedAndSkipsTheRest) {
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::AlipayIAP, [this] { order.push_back("AlipayIAP"); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::WXPayIAP,
                            [] { throw std::runtime_error("WXPay broke"); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::GoogleIAB, [this] { order.push_back("GoogleIAB"); });
    const bool initWasDone = OAuth::googleAPIInitDone();
    EXPECT_NO_THROW(SDKMain::Init());
    // GoogleIAB is missing because the exception from WXPayIAP ended the sequence before its turn.
    EXPECT_EQ(order, (std::vector<std::string>{"AlipayIAP"}));
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "WXPay broke"), 1);
    EXPECT_EQ(OAuth::googleAPIInitDone(), initWasDone) << "the sign-in is skipped too";
}

// On the desktop the plugin is missing by design: the fallback is the expected road, so its line is
// information, never an error (and never reported to the server).
TEST(GoogleAPIInitDesktop, TheMissingPluginIsInformationOnTheEngineConsoleOnly) {
    if (OAuth::googleAPIInitDone()) {
        // Once done, the initialisation does nothing more, so there would be no line to count.
        GTEST_SKIP() << "initialised earlier in this process";
    }
    LogCapture log;
    ConsoleCapture console;
    engine::TestHost host;
    // Without a bridge, the plugin call fails as on a desktop. The previous bridge is put back at
    // the end for later tests.
    const auto previous = JavaBridge::Install(nullptr);
    OAuth::GoogleAPIInit();
    // The second call finds the flag set by the first, although the plugin was missing, and logs
    // nothing.
    OAuth::GoogleAPIInit();
    EXPECT_TRUE(OAuth::googleAPIInitDone());
    EXPECT_EQ(
        console.Count(engine::ConsoleLevel::Info, "OAuth.GoogleAPIInit: com.Tessel.Sdk.GoogleAuth.Init"), 1)
        << "logged once";
    EXPECT_EQ(console.Errors(), 0);
    EXPECT_TRUE(log.events().empty()) << "not reported to the server";
    JavaBridge::Install(previous);
}

TEST(BridgeFailureLog, OnlyTheMissingPluginIsInformationEveryOtherFailureAnError) {
    ConsoleCapture console;
    // The exception's type decides the level, not its text or the name of the call.
    JavaBridge::LogFailure("AlipayIAP.Init", platform::PluginUnavailable("AlipayPay.Init: no plugin"));
    JavaBridge::LogFailure("AlipayIAP.Buy", platform::JavaException("AlipayPay.Buy: the Java side threw"));
    EXPECT_EQ(console.Count(engine::ConsoleLevel::Info, "AlipayIAP.Init: AlipayPay.Init: no plugin"), 1);
    EXPECT_EQ(console.Errors("AlipayIAP.Buy: AlipayPay.Buy: the Java side threw"), 1);
    EXPECT_EQ(console.Errors(), 1);
}

} // namespace
