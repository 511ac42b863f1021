// Google Play billing on the scripted bridge: the plugin calls, the purchase answers, the consumption
// line with its back-off and the product details.

#include "services/GoogleIAB.h"

#include "BridgeFixture.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/android/PluginCatalogue.h"
#include "services/GoogleStringer.h"
#include "services/IAProduct.h"
#include "services/MyPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Reply = FakeBridge::Reply;

// The text is put together by hand in a fixed member order, so a test can compare it byte for byte
// with what reaches an order or the plugin. The payload is pasted in unescaped and must hold no
// quotes. It also marks the token: "p1" gives "tok-p1". The orderId is the same in each purchase,
// so tests tell purchases apart by payload and product.
std::string Purchase(const std::string& payload, const std::string& productId = "diamonds_60") {
    return R"({"orderId":"GPA.1234-5678","productId":")" + productId + R"(","developerPayload":")" + payload +
           R"(","purchaseToken":"tok-)" + payload + R"("})";
}

// One element of the phone's inventory answer, with the purchase data as a string.
std::string Held(const std::string& payload, const std::string& productId = "diamonds_60") {
    // dump() escapes the purchase text into a JSON string, so the reader has to unescape it once
    // to get back exactly what Purchase() returned.
    return nlohmann::json{{"itemType", "inapp"},
                          {"originalJson", Purchase(payload, productId)},
                          {"signature", "SIG-" + payload}}
        .dump();
}

// GoogleIAB and IAProduct keep their state in statics, so the fixture resets them around each
// test. The scripted plugin only takes calls; what the phone would answer arrives when a test
// posts it with Answer().
class GoogleIABTest : public BridgeFixture {
protected:
    GoogleIABTest() {
        CoroutineDriverMono::Init();
        // The replies have to be scripted before GoogleIAB::Init(), which calls the plugin's Init
        // itself.
        for (const char* method : {"Init", "Buy", "ItemConsume", "FetchProductsByIds"}) {
            bridge->ScriptDefault(PluginClass::GoogleIAB, method, Reply::Value({}));
        }
        GoogleIAB::Init();
        IAProduct::ResetForTests();
    }
    // This body runs before the base fixture's destructor, so the bridge still exists while the
    // services let go of their state.
    ~GoogleIABTest() override {
        GoogleIAB::ResetForTests();
        IAProduct::ResetForTests();
        MyPlayer::ResetInstance();
        CSThreadCoroutine::StopAllCoroutines();
    }

    // Whatever a test did, no purchase data, signature or token reached a log.
    void TearDown() override {
        // The base goes first, so that any line it logs is searched as well.
        BridgeFixture::TearDown();
        const std::string all = AllLogText();
        // Prefixes are enough, since tokens and signatures are built as prefix plus payload.
        // "payAd" is the decoded payload of the purchase whose text spells it with an escape.
        for (const char* secret : {"GPA.", "tok-", "SIG-", "developerPayload", "payAd"}) {
            EXPECT_EQ(all.find(secret), std::string::npos) << secret << " reached the log";
        }
    }

    // Posts the text to the receiver object by name, as the plugin's answers come in, and runs a
    // step, so that the answer has been handled when this returns and a test can check the result
    // at once.
    void Answer(std::string_view method, const std::string& text) {
        engine::StringMessages::Post("GoogleStringer", std::string(method), text);
        Step();
    }
    void HoldAtStart(const std::vector<std::string>& payloads) {
        std::string array = "[";
        for (const auto& payload : payloads) {
            // A size above 1 means that an element already follows the opening bracket, so the
            // comma goes before each element but the first.
            array += (array.size() > 1 ? "," : "") + Held(payload);
        }
        Answer("NotifyInventory", array + "]");
    }
    // Calls the handler directly, with no network between, so a confirmation takes effect before
    // this returns and without a frame.
    static void Confirm(const std::string& payload) {
        HandleCmdGoogleIABDelectReceipt(std::make_shared<Msgs::CmdGoogleIABDelectReceipt>(payload));
    }
    // The calls add up over the whole test, so tests compare against a running total and not
    // against the calls since the last step.
    std::vector<FakeBridge::Call> Consumes() const {
        return bridge->CallsOf(PluginClass::GoogleIAB, "ItemConsume");
    }
    // Engine seconds of frames of 0.1 s.
    void Wait(float seconds) {
        // The 0.001 absorbs the rounding of the summed 0.1f steps, which could otherwise add a
        // frame. Wait(0.4f) runs at t = 0, 0.1, 0.2 and 0.3 and stops near 0.4: four frames.
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) {
            bridge->AdvanceFrame();
            host.Step(0.1f);
        }
    }
};

TEST_F(GoogleIABTest, InitAsksThePluginOnceForTheHeldPurchasesAnsweredToTheReceiver) {
    // The fixture's constructor has already called Init(), so this second call must not reach the
    // plugin; the single recorded call is the constructor's.
    GoogleIAB::Init();
    const auto inits = bridge->CallsOf(PluginClass::GoogleIAB, "Init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].Text(0), "GoogleStringer");
    EXPECT_EQ(inits[0].Text(1), "NotifyInventory");
    EXPECT_TRUE(GoogleIAB::googleIABAPIInitDone());
    EXPECT_TRUE(GoogleStringer::instance());
    EXPECT_TRUE(engine::GameObject::Find("GoogleStringer"));
}

TEST_F(GoogleIABTest, HeldPurchasesAreRecordedAndNotSubmittedBeforeALogin) {
    HoldAtStart({"p1", "p2", "p3"});
    ASSERT_EQ(GoogleIAB::mOrders().size(), 3u);
    ASSERT_EQ(GoogleIAB::mInventoryOrders().size(), 3u);
    EXPECT_EQ(GoogleIAB::mOrders()[1].payload, "p2");
    EXPECT_EQ(GoogleIAB::mOrders()[1].productId, "diamonds_60");
    EXPECT_EQ(GoogleIAB::mOrders()[1].originalJson, Purchase("p2")) << "the string as the phone gave it";
    EXPECT_EQ(GoogleIAB::mOrders()[1].signature, "SIG-p2");
    EXPECT_EQ(GoogleIAB::mOrders()[1].itemType, "inapp");
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接"), 0) << "nothing was sent";

    // The server's confirmation of any of them finds it and stops submitting it.
    Confirm("p3");
    // A confirmation takes the purchase off the held list at once, whereas mOrders keeps it until
    // the plugin reports the consumption as done.
    EXPECT_EQ(GoogleIAB::mInventoryOrders().size(), 2u);
    ASSERT_EQ(Consumes().size(), 1u);
    EXPECT_EQ(Consumes()[0].Text(1), Purchase("p3"));
}

TEST_F(GoogleIABTest, AnInventoryAnswerThatIsNotAListOfPurchasesKeepsWhatItAlreadyRecorded) {
    Answer("NotifyInventory", "");
    Answer("NotifyInventory", R"({"itemType":"inapp"})");
    // The third bad form is cut off inside the purchase string. The first two are an empty text
    // and a single object where an array is expected.
    Answer("NotifyInventory", R"([{"itemType":"inapp","originalJson":"{\"developerPay)");
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
    Answer("NotifyInventory", "[" + Held("a") +
                                  R"(,{"itemType":"inapp","originalJson":"not json","signature":"s"},)" +
                                  Held("c") + "]");
    // Elements are recorded in order up to the first one that cannot be read: "a" is kept, "not
    // json" ends the pass, and "c" behind it is not taken although it is well formed.
    ASSERT_EQ(GoogleIAB::mOrders().size(), 1u);
    EXPECT_EQ(GoogleIAB::mOrders()[0].payload, "a");
    EXPECT_GE(log.Count(Util::LogLevel::错误, "NotifyInventory"), 3);
}

TEST_F(GoogleIABTest, AnswersNestedTooDeeplyAreRefusedWithoutRunningOutOfStack) {
    // Far past the depth at which writing a member out as text, once per level, ran out of stack.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    const std::string purchase = R"({"itemType":)" + deep + R"(,"originalJson":"{}","signature":"s"})";
    Answer("BuyResult", purchase);
    Answer("NotifyInventory", "[" + purchase + "]");
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "BuyResult: the answer has not the form of a purchase"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "NotifyInventory: the purchases are not a JSON array"), 1);
}

// Google Play's signature covers the purchase text byte for byte, so a text that was parsed and
// written out again would no longer match it.
TEST_F(GoogleIABTest, APurchaseObjectIsKeptAsTheTextItArrivedAs) {
    // Spacing, member order and escapes that a parser would write differently.
    const std::string original =
        R"({ "productId" : "diamonds_60",  "developerPayload":"pay\u0041d", "orderId":"GPA.9", "n": 1.50 })";
    // The purchase may arrive as a JSON object inside the answer or as a string that holds one.
    // Both must give the same originalJson, and logLine tells which of the two branches took it.
    struct Case {
        std::string answer;
        std::string originalJson;
        const char* logLine;
    };
    const Case cases[] = {
        {R"({"itemType":"inapp","originalJson":)" + original + R"(,"signature":"SIG"})", original,
         "originalJson  json"},
        {nlohmann::json{{"itemType", "inapp"}, {"originalJson", original}, {"signature", "SIG"}}.dump(),
         original, "originalJson string"},
    };
    for (const Case& c : cases) {
        log.Clear();
        GoogleIAB::BuyResult(c.answer);
        ASSERT_FALSE(GoogleIAB::mOrders().empty());
        EXPECT_EQ(GoogleIAB::mOrders().back().originalJson, c.originalJson) << c.logLine;
        EXPECT_EQ(GoogleIAB::mOrders().back().payload, "payAd");
        EXPECT_EQ(GoogleIAB::mOrders().back().productId, "diamonds_60");
        EXPECT_EQ(log.Count(Util::LogLevel::日志, c.logLine), 1);
    }
}

TEST_F(GoogleIABTest, ConsumptionsRunOneAtATimeInArrivalOrder) {
    HoldAtStart({"p1", "p2"});
    Confirm("p1");
    Confirm("p2");
    // The repeat comes while p2 is still waiting in line, so it must be recognised there and not
    // only once its consumption runs.
    Confirm("p2");
    ASSERT_EQ(Consumes().size(), 1u) << "the second waits for the first's answer";
    const auto first = Consumes()[0];
    EXPECT_EQ(first.Text(0), "inapp");
    EXPECT_EQ(first.Text(1), Purchase("p1"));
    EXPECT_EQ(first.Text(2), "SIG-p1");
    EXPECT_EQ(first.Text(3), "GoogleStringer");
    EXPECT_EQ(first.Text(4), "ItemConsumeResult");
    EXPECT_EQ(GoogleIAB::mWaitDeleteOrders().size(), 2u) << "a repeated confirmation is consumed once";

    // The answer is read without regard to case. A success removes the order at the front from
    // both lists and starts the next consumption within the same step.
    Answer("ItemConsumeResult", "TRUE");
    ASSERT_EQ(Consumes().size(), 2u);
    EXPECT_EQ(Consumes()[1].Text(1), Purchase("p2"));
    ASSERT_EQ(GoogleIAB::mOrders().size(), 1u);
    EXPECT_EQ(GoogleIAB::mOrders()[0].payload, "p2");

    Answer("ItemConsumeResult", "true");
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
    EXPECT_FALSE(GoogleIAB::itemConsumeing());
    Answer("ItemConsumeResult", "true");
    EXPECT_EQ(Consumes().size(), 2u) << "an answer nothing waits for is ignored";

    Confirm("unknown");
    EXPECT_EQ(Consumes().size(), 2u);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "没有找到订单"), 1);
}

TEST_F(GoogleIABTest, AConfirmationWithoutPayloadIsIgnoredAndOneConfirmationUnholdsOnePurchase) {
    // A purchase the phone made without the server's payload, and two held purchases of payload p1.
    const std::string unpaid = nlohmann::json{
        {"itemType", "inapp"},
        {"originalJson", R"({"orderId":"GPA.9","productId":"gold_10","purchaseToken":"tok-x"})"},
        {"signature", "SIG-x"}}.dump();
    Answer("NotifyInventory", "[" + unpaid + "," + Held("p1") + "," + Held("p1", "gold_10") + "]");
    ASSERT_EQ(GoogleIAB::mInventoryOrders().size(), 3u);

    // The first held purchase has no payload, so a plain comparison with "" would match it and
    // consume something the server never confirmed.
    Confirm("");
    EXPECT_TRUE(Consumes().empty()) << "an empty payload names no purchase";
    EXPECT_EQ(GoogleIAB::mInventoryOrders().size(), 3u);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "GoogleIAB.ItemConsume"), 1);

    Confirm("p1");
    ASSERT_EQ(Consumes().size(), 1u);
    EXPECT_EQ(Consumes()[0].Text(1), Purchase("p1"));
    // Of two purchases with the same payload the first in order is taken. diamonds_60 goes, and
    // gold_10 stays held behind the purchase without a payload.
    ASSERT_EQ(GoogleIAB::mInventoryOrders().size(), 2u) << "only the matched purchase stops being held";
    EXPECT_EQ(GoogleIAB::mInventoryOrders()[0].payload, "");
    EXPECT_EQ(GoogleIAB::mInventoryOrders()[1].productId, "gold_10");
}

TEST_F(GoogleIABTest, AFailedConsumptionIsRetriedWithADoublingPauseUpToAMinute) {
    HoldAtStart({"p1"});
    Confirm("p1");
    ASSERT_EQ(Consumes().size(), 1u);

    // Each failure doubles the pause: 1, 2, 4, 8, 16, 32. The next would be 64 and is cut to 60,
    // where it stays.
    const float pauses[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (const float pause : pauses) {
        const std::size_t asked = Consumes().size();
        Answer("ItemConsumeResult", "False");
        EXPECT_FLOAT_EQ(GoogleIAB::consumeRetrySeconds(), pause);
        // The two waits enclose the moment of the retry with some frames to spare: for a pause of
        // 4 s there must be no call at 3.8 s and exactly one at 4.2 s.
        Wait(pause - 0.2f);
        EXPECT_EQ(Consumes().size(), asked) << "not before " << pause << " s";
        Wait(0.4f);
        ASSERT_EQ(Consumes().size(), asked + 1) << "again after " << pause << " s";
        EXPECT_EQ(Consumes().back().Text(1), Purchase("p1"));
    }
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "删除订单失败"), 8);

    // A success ends the back-off: the next failure waits a second again.
    Answer("ItemConsumeResult", "true");
    // The success has emptied the line, so a new purchase is needed to bring about another
    // failure.
    HoldAtStart({"p2"});
    Confirm("p2");
    Answer("ItemConsumeResult", "false");
    EXPECT_FLOAT_EQ(GoogleIAB::consumeRetrySeconds(), 1.0f);
}

TEST_F(GoogleIABTest, AFailedConsumptionGoesBehindTheOthersAndAnUnreadableAnswerCountsAsFailed) {
    HoldAtStart({"p1", "p2"});
    Confirm("p1");
    Confirm("p2");
    Answer("ItemConsumeResult", "maybe");
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "neither true nor false"), 1);
    ASSERT_EQ(GoogleIAB::mWaitDeleteOrders().size(), 2u);
    // The failed order moves to the back, so one that keeps failing cannot block those behind it.
    EXPECT_EQ(GoogleIAB::mWaitDeleteOrders()[0].payload, "p2");
    EXPECT_EQ(GoogleIAB::mWaitDeleteOrders()[1].payload, "p1");
    Wait(1.2f);
    // The first pause of 1 s is over, and the call goes to the new front, p2, not to the order
    // that failed.
    ASSERT_EQ(Consumes().size(), 2u);
    EXPECT_EQ(Consumes()[1].Text(1), Purchase("p2"));
}

TEST_F(GoogleIABTest, APluginThatCannotBeReachedIsRetriedLikeAFailedConsumption) {
    // Here the call itself fails, so no ItemConsumeResult will follow. The retry has to start from
    // the failed call, or the line would stand still.
    bridge->Script(PluginClass::GoogleIAB, "ItemConsume", Reply::Failure("no plugin"));
    HoldAtStart({"p1"});
    Confirm("p1");
    EXPECT_FLOAT_EQ(GoogleIAB::consumeRetrySeconds(), 1.0f);
    // The flag stays set after the failed call, since the order is still in line and waits out its
    // pause.
    EXPECT_TRUE(GoogleIAB::itemConsumeing());
    Wait(1.2f);
    EXPECT_EQ(Consumes().size(), 2u);
    Answer("ItemConsumeResult", "true");
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
}

TEST_F(GoogleIABTest, ProductDetailsGiveTheCodeBeforeTheSymbolAndPartialProductsAreRefused) {
    // Four fields make one product: id, price, currency code, symbol.
    Answer("NotifyProductInfos", "diamonds_60,HK$ 48.00,HKD,HK$,diamonds_300,HK$ 238.00,HKD,HK$");
    ASSERT_EQ(IAProduct::products().size(), 2u);
    const IAProduct& first = IAProduct::products()[0];
    EXPECT_EQ(first.id, "diamonds_60");
    EXPECT_EQ(first.price, "HK$ 48.00");
    EXPECT_EQ(first.priceCode, "HKD");
    EXPECT_EQ(first.priceSymbol, "HK$");
    EXPECT_EQ(IAProduct::products()[1].id, "diamonds_300");

    // None of these counts is a multiple of four, or there is no field at all. "a,b,c,d,e" starts
    // with a complete product, yet nothing of it is taken and the two products from before stay.
    for (const char* refused : {"", "a,b,c", "a,b,c,d,e", "a,b,c,d,e,f,g"}) {
        log.Clear();
        Answer("NotifyProductInfos", refused);
        EXPECT_EQ(IAProduct::products().size(), 2u) << '"' << refused << '"';
        EXPECT_EQ(log.Count(Util::LogLevel::警告, "catalogue is kept"), 1) << '"' << refused << '"';
    }
}

TEST_F(GoogleIABTest, TheServersProductIdsAreFetchedJoinedByCommas) {
    GoogleIAB::HandleCmdGoogleProductIds(std::make_shared<Msgs::CmdGoogleProductIds>(
        std::vector<std::pair<std::int32_t, std::string>>{{1, "diamonds_60"}, {2, "diamonds_300"}}));
    const auto fetches = bridge->CallsOf(PluginClass::GoogleIAB, "FetchProductsByIds");
    ASSERT_EQ(fetches.size(), 1u);
    // Only the ids go to the plugin, in the order the server gave them; the numbers paired with
    // them are left out.
    EXPECT_EQ(fetches[0].Text(0), "diamonds_60,diamonds_300");
    EXPECT_EQ(fetches[0].Text(1), "GoogleStringer");
    EXPECT_EQ(fetches[0].Text(2), "NotifyProductInfos");
}

} // namespace
