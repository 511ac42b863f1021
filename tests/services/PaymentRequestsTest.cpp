// The payment bridges' request/reply pairs against the loopback main server, with the plugin scripted:
// Google Play purchases from the tap to the consumption, the held purchases across logins, a purchase
// the server never answers, Alipay and WeChat Pay orders, the dormant Apple bridge, and what reaches
// the log.

#include "LoginFixture.h"
#include "engine/StringMessages.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/android/FakeBridge.h"
#include "platform/android/PluginCatalogue.h"
#include "services/AlipayIAP.h"
#include "services/AppleIAP.h"
#include "services/AppleStringer.h"
#include "services/GoogleIAB.h"
#include "services/IAProduct.h"
#include "services/JavaBridge.h"
#include "services/WXPayIAP.h"

#include <nlohmann/json.hpp>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Reply = FakeBridge::Reply;
using No = MsgNoNS::Game;

// Texts that must never reach a log.
const std::string kPayload = "PAYLOAD-7f3a9c";
// PurchaseJson embeds the payload, token and order id, but the signature travels beside the
// purchase. The log check therefore looks for each on its own.
const std::string kSignature = "SIGNATURE-b64+QmFzZTY0";
const std::string kToken = "PURCHASE-TOKEN-e1d2";
const std::string kOrderId = "GPA.3345-0000-1111";
// The order string carries two searchable fragments, ALIPAY-ORDER-5c1 and ALIPAY-SIGN-77. The log
// check looks for each fragment, so a log line that shows only part of the string still fails the
// test.
const std::string kAlipayKey = "app_id=2021&biz_content=ALIPAY-ORDER-5c1&sign=ALIPAY-SIGN-77";

// The uneven spaces and the member order matter. Parsing this text and writing it out again with
// nlohmann::json would sort the members and drop the spaces, so a test that finds the identical
// text at the server knows it was passed on untouched. The signature belongs to that exact text.
std::string PurchaseJson(const std::string& payload) {
    // As the billing service writes it: its own spacing and member order.
    return R"({"orderId":")" + kOrderId + R"(", "packageName":"com.Tessel.game","productId":"diamonds_60",)" +
           R"( "purchaseTime":1766800000000,"developerPayload":")" + payload + R"(","purchaseToken":")" +
           kToken + R"("})";
}

// One call of the callback given to GoogleIAB::Buy. On success the text is the product id. A tap
// refused because a purchase is running gets the localized term, and a purchase that fails later
// gets an empty text.
struct Answered {
    std::string text;
    bool success;
};

// Holds the scripted plugin and the recorded answers. A test plays both outside parties: the
// server through On and Push, the phone through Answer. The payment classes keep static state, so
// the constructor binds them to this fixture's bridge and the destructor clears them again.
class PaymentRequestsTest : public LoginFixture {
protected:
    PaymentRequestsTest()
        : previous(JavaBridge::Install(bridge)) {
        // A default reply makes the call itself succeed with an empty value and says nothing about
        // the outcome. The outcome arrives later as a string message, which the test sends with
        // Answer.
        for (const char* method : {"Init", "Buy", "ItemConsume", "FetchProductsByIds"}) {
            bridge->ScriptDefault(PluginClass::GoogleIAB, method, Reply::Value({}));
        }
        for (const auto& payment : {PluginClass::AlipayPay, PluginClass::WxPay}) {
            bridge->ScriptDefault(payment, "Init", Reply::Value({}));
            bridge->ScriptDefault(payment, "Buy", Reply::Value({}));
        }
        // The handlers are bound before a test opens a link, so a reply or a push from the server
        // finds its receiver. GoogleIAB::Init calls the plugin, so it has to come after the
        // default replies above.
        GoogleIAB::BindHandlers();
        AlipayIAP::BindHandlers();
        WXPayIAP::BindHandlers();
        AppleIAP::BindHandlers();
        GoogleIAB::Init();
    }
    // Orders, the buying flag and the product list are static and would leak into the next test.
    // The previous bridge goes back last, so the resets still run against the fake one.
    ~PaymentRequestsTest() override {
        GoogleIAB::ResetForTests();
        AlipayIAP::ResetForTests();
        WXPayIAP::ResetForTests();
        AppleIAP::ResetForTests();
        IAProduct::ResetForTests();
        JavaBridge::Install(previous);
    }

    // Connects and logs in with the server's pushed reply, once the server has taken the new link.
    void SignIn() {
        // The count is taken before connecting. On a second sign-in the server has already seen
        // one link, so waiting for more than the old count keeps the login reply from being pushed
        // at the link that was lost.
        const int links = server.connections();
        auto connect = Start(ConnectServer::Connect());
        ASSERT_TRUE(UntilEnded(connect));
        ASSERT_TRUE(NetworkClient::IsTcpConnected());
        ASSERT_TRUE(Until([&] { return server.connections() > links && server.hasLink(); }));
        int logins = 0;
        const auto counter = MyPlayer::onLoggedIn().Add([&logins] { ++logins; });
        ASSERT_TRUE(server.Push(LoginOk()));
        const bool loggedIn = Until([&logins] { return logins > 0; });
        // The handler refers to a local variable, so it is removed before the assertion below can
        // leave the function. Otherwise a failed login would leave a handler pointing at a dead
        // counter.
        MyPlayer::onLoggedIn().Remove(counter);
        ASSERT_TRUE(loggedIn);
    }
    // The server drops the link; returns once the client's disconnect event has run.
    void LoseLink() {
        int drops = 0;
        // The handler is added before the link is dropped so that the event cannot be missed, and
        // it is removed before the assertions for the same reason as in SignIn.
        const auto counter = NetworkClient::onTcpDisconnected().Add([&drops] { ++drops; });
        server.DropLink();
        const bool dropped = Until([&drops] { return drops > 0; });
        NetworkClient::onTcpDisconnected().Remove(counter);
        ASSERT_TRUE(dropped);
        ASSERT_FALSE(NetworkClient::IsTcpConnected());
        // A few more frames let whatever the disconnect set in motion finish before the test looks
        // at the answers.
        Run(0.1f);
    }
    // The plugin's answer to the receiver, delivered in the next frames.
    void Answer(const std::string& receiver, const std::string& method, const std::string& text) {
        // Post only queues the text, so the frames run here are what deliver it. When Answer
        // returns, the test can check the effects straight away.
        engine::StringMessages::Post(receiver, method, text);
        Run(0.05f);
    }
    // Buys shelf entry 2 and records each callback in order. A refused tap and the purchase it
    // collided with each add their own entry, so the tests tell them apart by index.
    void BuyGoogle() {
        GoogleIAB::Buy(StoreID::充值商店, 2, [this](const std::string& text, bool success) {
            answered.push_back({text, success});
        });
    }
    // Waits for the given count, then runs a little longer so that a surplus message shows up in
    // the returned size. The count covers all messages of that number since the server started,
    // not just the new ones. EXPECT is used because gtest's ASSERT macros need a function
    // returning void. An element is null when the message is not an M.
    template <typename M>
    std::vector<std::shared_ptr<M>> Received(std::uint16_t n, std::size_t count) {
        EXPECT_TRUE(server.WaitReceived(n, count)) << n;
        Run(0.05f);
        std::vector<std::shared_ptr<M>> typed;
        for (const auto& msg : server.Received(n)) {
            typed.push_back(std::dynamic_pointer_cast<M>(msg));
        }
        return typed;
    }
    std::vector<FakeBridge::Call> CallsOf(std::string_view cls, std::string_view method) const {
        return bridge->CallsOf(cls, method);
    }
    // Searches the whole log text for each secret as a substring. Payloads with a suffix, such as
    // the three in the held-purchase test, are covered too because they begin with kPayload.
    void ExpectNoPaymentDataInTheLog() {
        const std::string all = AllLogText();
        for (const std::string& secret :
             {kPayload, kSignature, kToken, kOrderId, std::string("ALIPAY-ORDER-5c1"),
              std::string("ALIPAY-SIGN-77"), std::string("wx-prepay-0b9"), std::string("wx-nonce-3f"),
              std::string("Sign=WXPay"), std::string("WX-SIGN-d4"), std::string("wx-partner-81")}) {
            EXPECT_EQ(all.find(secret), std::string::npos) << secret << " reached the log";
        }
    }

    // Texts the fake plugin sends back go through the same message queue that Answer uses, so both
    // reach the receivers in a later frame and not inside the plugin call.
    std::shared_ptr<FakeBridge> bridge =
        std::make_shared<FakeBridge>([](std::string object, std::string method, std::string text) {
            engine::StringMessages::Post(std::move(object), std::move(method), std::move(text));
        });
    // Has to stay declared after bridge. Members are initialized in declaration order, and the
    // constructor passes bridge to Install while initializing this one.
    std::shared_ptr<platform::NativeBridge> previous;
    std::vector<Answered> answered;
};

// Follows one purchase through all its stations: the tap, the server's preparation, the plugin's
// Buy, BuyResult, the submission to the server, the server's receipt command, ItemConsume and its
// result. Each step is provoked only after the one before it has been observed.
TEST_F(PaymentRequestsTest, AGooglePurchaseRunsFromTheServersPreparationToTheConsumption) {
    server.On(No::ReqGooglePrepurchase, [](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResGooglePrepurchase>(true, kPayload, "diamonds_60"));
    });
    SignIn();
    BuyGoogle();
    // No frame runs between the two taps or before the check below. The first tap must therefore
    // mark the purchase as running at once, and the refusal must come from inside the call and not
    // from the server.
    BuyGoogle();
    ASSERT_EQ(answered.size(), 1u) << "a second tap is refused at once";
    EXPECT_EQ(answered[0].text, Term("内购/正在购买中"));
    EXPECT_FALSE(answered[0].success);

    // Exactly one request shows that the refused tap sent nothing. The shelf index is the one
    // passed by BuyGoogle.
    const auto prepare = Received<Msgs::ReqGooglePrepurchase>(No::ReqGooglePrepurchase, 1);
    ASSERT_EQ(prepare.size(), 1u);
    EXPECT_EQ(prepare[0]->storeId, StoreID::充值商店);
    EXPECT_EQ(prepare[0]->shelvesIndex, 2);
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::GoogleIAB, "Buy").empty(); }));
    const auto buy = CallsOf(PluginClass::GoogleIAB, "Buy")[0];
    // The plugin gets the server's payload and product id, followed by the receiver and method to
    // report to. Answer below uses that same pair, GoogleStringer and BuyResult.
    EXPECT_EQ(buy.Text(0), kPayload);
    EXPECT_EQ(buy.Text(1), "diamonds_60");
    EXPECT_EQ(buy.Text(2), "GoogleStringer");
    EXPECT_EQ(buy.Text(3), "BuyResult");

    // The purchase data arrives as an object: it is submitted exactly as it stands in the answer.
    const std::string purchase = PurchaseJson(kPayload);
    Answer("GoogleStringer", "BuyResult",
           R"({"itemType":"inapp","originalJson":)" + purchase + R"(,"signature":")" + kSignature + R"("})");
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[1].text, "diamonds_60");
    EXPECT_TRUE(answered[1].success);
    EXPECT_FALSE(GoogleIAB::isBuying());
    const auto submitted =
        Received<Msgs::ReqGoogleSubmitPurchaseResult>(No::ReqGoogleSubmitPurchaseResult, 1);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0]->signedData, purchase);
    EXPECT_EQ(submitted[0]->signature, kSignature);

    // The command names the purchase by its payload alone, so the client must find the stored
    // purchase text and signature itself before it can consume the item.
    ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdGoogleIABDelectReceipt>(kPayload)));
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::GoogleIAB, "ItemConsume").empty(); }));
    const auto consume = CallsOf(PluginClass::GoogleIAB, "ItemConsume")[0];
    EXPECT_EQ(consume.Text(0), "inapp");
    EXPECT_EQ(consume.Text(1), purchase);
    EXPECT_EQ(consume.Text(2), kSignature);
    // Two collections track a purchase. mInventoryOrders holds what the server has yet to confirm
    // and is emptied by the receipt command. mOrders keeps the purchase until the plugin reports
    // it consumed, which happens only with the next answer.
    EXPECT_TRUE(GoogleIAB::mInventoryOrders().empty()) << "the server has confirmed it";
    Answer("GoogleStringer", "ItemConsumeResult", "true");
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
    EXPECT_FALSE(GoogleIAB::itemConsumeing());
    ExpectNoPaymentDataInTheLog();
}

// Three ways to fail at different stations: the server refuses, the phone answers with an empty
// text, and the plugin call itself fails. Each must give exactly one callback with an empty text
// and leave the next purchase free to start, which the following round of the loop relies on.
TEST_F(PaymentRequestsTest, ARefusedPreparationAnEmptyPurchaseAndAMissingPluginEachEndThePurchaseAsFailed) {
    struct Case {
        const char* what;
        bool prepared;
        bool pluginMissing;
    };
    const Case cases[] = {
        {"refused", false, false}, {"empty answer", true, false}, {"no plugin", true, true}};
    SignIn();
    // The server's count keeps growing over the cases, so each round waits for one request more
    // than the last: 1, 2, then 3.
    std::size_t requests = 0;
    for (const Case& c : cases) {
        answered.clear();
        // The case is captured by value because the handler stays registered with the server after
        // this round's variable is gone.
        server.On(No::ReqGooglePrepurchase, [c](const auto&) {
            return Peer::Reply(
                std::make_shared<Msgs::ResGooglePrepurchase>(c.prepared, kPayload, "diamonds_60"));
        });
        if (c.pluginMissing) {
            // A reply given with Script is used ahead of the default one, so this round's Buy
            // fails while the default stays in place.
            bridge->Script(PluginClass::GoogleIAB, "Buy", Reply::Failure("no plugin"));
        }
        // Counted before the tap because earlier calls stay recorded. The refused case adds none,
        // the empty answer waits for the first call and the missing plugin for the second.
        const std::size_t buys = CallsOf(PluginClass::GoogleIAB, "Buy").size();
        BuyGoogle();
        ASSERT_TRUE(server.WaitReceived(No::ReqGooglePrepurchase, ++requests)) << c.what;
        if (c.prepared) {
            ASSERT_TRUE(Until([&] { return CallsOf(PluginClass::GoogleIAB, "Buy").size() > buys; }))
                << c.what;
            // Only the working plugin owes an answer. When the call itself fails no BuyResult will
            // come, so the purchase has to end on the failure alone.
            if (!c.pluginMissing) {
                Answer("GoogleStringer", "BuyResult", "");
            }
        }
        ASSERT_TRUE(Until([&] { return !answered.empty(); })) << c.what;
        ASSERT_EQ(answered.size(), 1u) << c.what;
        EXPECT_EQ(answered[0].text, "") << c.what;
        EXPECT_FALSE(answered[0].success) << c.what;
        EXPECT_FALSE(GoogleIAB::isBuying()) << c.what;
    }
    EXPECT_TRUE(GoogleIAB::mOrders().empty());
}

// A purchase still waiting for the server's preparation has not reached the phone, so losing the
// link ends it as failed. The next test covers the other side, where the payment sheet is already
// open.
TEST_F(PaymentRequestsTest, APurchaseTheServerNeverAnswersEndsWhenTheLinkDropsAndTheNextOneCanStart) {
    server.On(No::ReqGooglePrepurchase, [](const auto&) { return Peer::Silence(); });
    SignIn();
    BuyGoogle();
    ASSERT_TRUE(server.WaitReceived(No::ReqGooglePrepurchase, 1));
    // A second of silence must not end the purchase. Here it is the lost link, not the wait, that
    // brings the callback.
    Run(1.0f);
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(GoogleIAB::isBuying());

    LoseLink();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].text, "");
    EXPECT_FALSE(answered[0].success);
    EXPECT_FALSE(GoogleIAB::isBuying());

    // Without a link a purchase cannot start: it fails at once instead of waiting for ever.
    BuyGoogle();
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_FALSE(answered[1].success);
    EXPECT_FALSE(GoogleIAB::isBuying());

    SignIn();
    BuyGoogle();
    // The server's count runs on across links, so 2 stands for the unanswered request plus this
    // one.
    ASSERT_TRUE(server.WaitReceived(No::ReqGooglePrepurchase, 2));
    EXPECT_TRUE(GoogleIAB::isBuying());
}

// Once the plugin's Buy has been called the player may already be paying, so a lost link must
// neither report a failure nor free the way for a second purchase. Only the phone's answer ends
// it.
TEST_F(PaymentRequestsTest, APurchaseOnThePhoneOutlivesALostLinkAndItsAnswerIsSubmittedAtTheNextLogin) {
    server.On(No::ReqGooglePrepurchase, [](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResGooglePrepurchase>(true, kPayload, "diamonds_60"));
    });
    SignIn();
    BuyGoogle();
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::GoogleIAB, "Buy").empty(); }));

    // The payment sheet is open when the link drops: the purchase goes on.
    LoseLink();
    EXPECT_TRUE(answered.empty()) << "the player is not told that the payment was not taken";
    EXPECT_TRUE(GoogleIAB::isBuying());
    // The tap comes while the link is down, yet it gets the running-purchase text. The check for a
    // running purchase takes precedence over the missing link.
    BuyGoogle();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].text, Term("内购/正在购买中")) << "a second tap starts no second purchase";

    // The phone's answer ends it; the purchase is held and submitted after the next login.
    const std::string purchase = PurchaseJson(kPayload);
    Answer("GoogleStringer", "BuyResult",
           R"({"itemType":"inapp","originalJson":)" + purchase + R"(,"signature":")" + kSignature + R"("})");
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[1].text, "diamonds_60");
    EXPECT_TRUE(answered[1].success);
    EXPECT_FALSE(GoogleIAB::isBuying());
    // The player has been told of the success, but the server has not seen the purchase yet. It
    // stays in this collection, and the login that follows sends it.
    ASSERT_EQ(GoogleIAB::mInventoryOrders().size(), 1u);
    SignIn();
    const auto submitted =
        Received<Msgs::ReqGoogleSubmitPurchaseResult>(No::ReqGoogleSubmitPurchaseResult, 1);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0]->signedData, purchase);
    ExpectNoPaymentDataInTheLog();
}

TEST_F(PaymentRequestsTest, APreparationOpensThePaymentSheetOnlyForAPurchaseThatWaitsForIt) {
    // The server answers every request twice.
    server.On(No::ReqGooglePrepurchase, [](const auto&) {
        const auto reply = std::make_shared<Msgs::ResGooglePrepurchase>(true, kPayload, "diamonds_60");
        // The same reply is sent twice for one request, so the second arrives when the purchase is
        // already on the phone and no longer waits for a preparation.
        return Peer::Answer{{reply, reply}, {}, false};
    });
    SignIn();
    // No purchase waits: a pushed preparation opens nothing.
    ASSERT_TRUE(server.Push(std::make_shared<Msgs::ResGooglePrepurchase>(true, kPayload, "diamonds_60")));
    Run(0.2f);
    EXPECT_TRUE(CallsOf(PluginClass::GoogleIAB, "Buy").empty());
    EXPECT_FALSE(GoogleIAB::isBuying());

    BuyGoogle();
    ASSERT_TRUE(server.WaitReceived(No::ReqGooglePrepurchase, 1));
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::GoogleIAB, "Buy").empty(); }));
    // The second reply is ignored.
    ASSERT_TRUE(Until([&] { return log.Count(Util::LogLevel::警告, "ResGooglePrepurchase") == 2; }));
    // The two warnings counted above stand for the pushed preparation and the duplicate. The extra
    // frames give a wrongly opened second sheet time to show.
    Run(0.1f);
    EXPECT_EQ(CallsOf(PluginClass::GoogleIAB, "Buy").size(), 1u) << "one sheet for one tap";
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(GoogleIAB::isBuying());
}

TEST_F(PaymentRequestsTest, HeldPurchasesAreSubmittedAfterEveryLoginUntilTheServerConfirmsThem) {
    // The payloads differ because the server confirms a purchase by its payload. The signatures
    // below get the payload as a suffix, so a mix-up between purchases would show.
    const std::string payloads[] = {kPayload + "-1", kPayload + "-2", kPayload + "-3"};
    std::string inventory = "[";
    for (const auto& payload : payloads) {
        // The text starts as a single bracket, so the size is 1 for the first entry and no comma
        // is added. Here originalJson is a string holding the escaped purchase, while the
        // BuyResult tests embed it as an object. Both forms must give back the same purchase text.
        inventory +=
            (inventory.size() > 1 ? "," : "") + nlohmann::json{{"itemType", "inapp"},
                                                               {"originalJson", PurchaseJson(payload)},
                                                               {"signature", kSignature + payload}}
                                                    .dump();
    }
    // The phone reports them at start, before any login.
    Answer("GoogleStringer", "NotifyInventory", inventory + "]");
    // Nothing can be submitted before a login, so all three wait here. The login that follows
    // sends them in the order the phone reported them.
    ASSERT_EQ(GoogleIAB::mInventoryOrders().size(), 3u);

    SignIn();
    auto submitted = Received<Msgs::ReqGoogleSubmitPurchaseResult>(No::ReqGoogleSubmitPurchaseResult, 3);
    ASSERT_EQ(submitted.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(submitted[i]->signedData, PurchaseJson(payloads[i])) << i;
        EXPECT_EQ(submitted[i]->signature, kSignature + payloads[i]) << i;
    }

    // The server credits the second; the link drops before it confirms the others.
    ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdGoogleIABDelectReceipt>(payloads[1])));
    ASSERT_TRUE(Until([] { return GoogleIAB::mInventoryOrders().size() == 2; }));
    LoseLink();
    SignIn();
    // Five in total: three from the first login and two from the second. The confirmed purchase is
    // not sent again, and the other two keep their order at indexes 3 and 4.
    submitted = Received<Msgs::ReqGoogleSubmitPurchaseResult>(No::ReqGoogleSubmitPurchaseResult, 5);
    ASSERT_EQ(submitted.size(), 5u);
    EXPECT_EQ(submitted[3]->signedData, PurchaseJson(payloads[0]));
    EXPECT_EQ(submitted[4]->signedData, PurchaseJson(payloads[2]));
    // Runs on to show that held purchases are sent once for each login and not repeated while the
    // link stays up.
    Run(0.3f);
    EXPECT_EQ(server.Received(No::ReqGoogleSubmitPurchaseResult).size(), 5u);
    // The second purchase is confirmed but still counted, because no ItemConsumeResult was posted
    // for it.
    EXPECT_EQ(GoogleIAB::mOrders().size(), 3u) << "each is kept until it is consumed";
    ExpectNoPaymentDataInTheLog();
}

TEST_F(PaymentRequestsTest, AnAlipayOrderIsHandedToThePluginAndAnEmptyOneStartsNothing) {
    SignIn();
    server.On(No::ReqAlipayPrepurchase, [](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResAlipayPrepurchase>(kAlipayKey));
    });
    AlipayIAP::Buy(StoreID::充值商店, 4, "钻石x60");
    const auto requests = Received<Msgs::ReqAlipayPrepurchase>(No::ReqAlipayPrepurchase, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->storeId, StoreID::充值商店);
    EXPECT_EQ(requests[0]->shelvesIndex, 4);
    EXPECT_EQ(requests[0]->subject, "钻石x60");
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::AlipayPay, "Buy").empty(); }));
    // The server's order string reaches the plugin unchanged as the first argument.
    EXPECT_EQ(CallsOf(PluginClass::AlipayPay, "Buy")[0].Text(0), kAlipayKey);

    // A default-constructed Text and an empty one must both count as no order. Each ends in a log
    // line, and the plugin is not called.
    for (const auto& key : {Text{}, Text{""}}) {
        server.On(No::ReqAlipayPrepurchase, [key](const auto&) {
            return Peer::Reply(std::make_shared<Msgs::ResAlipayPrepurchase>(key));
        });
        // The first round leaves its message in the log, so the second must wait for the count to
        // rise above this value and not merely for the text to be there.
        const int failures = log.Count(Util::LogLevel::日志, "发起充值失败，请稍后重试");
        AlipayIAP::Buy(StoreID::充值商店, 4, "钻石x60");
        ASSERT_TRUE(
            Until([&] { return log.Count(Util::LogLevel::日志, "发起充值失败，请稍后重试") > failures; }));
    }
    // The one call is from the valid order at the start of the test.
    EXPECT_EQ(CallsOf(PluginClass::AlipayPay, "Buy").size(), 1u);
    ExpectNoPaymentDataInTheLog();
}

// The seven values all differ, so two swapped arguments show up at their index. The message is
// filled with the package third and the prepay id sixth, while the plugin expects them the other
// way round.
TEST_F(PaymentRequestsTest, AWeChatOrderReachesThePluginWithPrepayIdThirdAndPackageSixth) {
    SignIn();
    server.On(No::ReqWXPayPrepurchase, [](const auto&) {
        auto res = std::make_shared<Msgs::ResWXPayPrepurchase>();
        res->appId = "wx-app-1";
        res->partnerId = "wx-partner-81";
        res->package = "Sign=WXPay";
        res->noncestr = "wx-nonce-3f";
        res->timestamp = "1766800000";
        res->prepayId = "wx-prepay-0b9";
        res->sign = "WX-SIGN-d4";
        return Peer::Reply(res);
    });
    WXPayIAP::Buy(StoreID::充值商店, 1, "钻石x300");
    const auto requests = Received<Msgs::ReqWXPayPrepurchase>(No::ReqWXPayPrepurchase, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->storeId, StoreID::充值商店);
    EXPECT_EQ(requests[0]->shelvesIndex, 1);
    EXPECT_EQ(requests[0]->subject, "钻石x300");
    ASSERT_TRUE(Until([&] { return !CallsOf(PluginClass::WxPay, "Buy").empty(); }));
    const auto buy = CallsOf(PluginClass::WxPay, "Buy")[0];
    const std::vector<std::string> expected = {"wx-app-1",   "wx-partner-81", "wx-prepay-0b9", "wx-nonce-3f",
                                               "1766800000", "Sign=WXPay",    "WX-SIGN-d4"};
    // Checked with ASSERT so that the loop below does not index past a shorter argument list.
    ASSERT_EQ(buy.arguments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(buy.Text(i), expected[i]) << i;
    }
    ExpectNoPaymentDataInTheLog();
}

TEST_F(PaymentRequestsTest, TheAppleBridgeIsDormantAndItsProductsPutTheSymbolBeforeTheCode) {
    SignIn();
    bool called = false;
    // This overload does nothing visible: no callback, no running purchase and no request, even
    // with a login in place. The overload taking a payload and a product id returns false.
    AppleIAP::Buy(StoreID::充值商店, 1, [&](const std::string&, bool) { called = true; });
    Run(0.3f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(AppleIAP::isBuying());
    EXPECT_TRUE(server.Received(No::ReqApplePrepurchase).empty());
    EXPECT_FALSE(AppleIAP::Buy(kPayload, "diamonds_60"));
    EXPECT_FALSE(AppleIAP::IAPEnable());

    // The same text gives the symbol and the code swapped between the two bridges.
    const std::string infos = "diamonds_60,48.00,AAA,BBB";
    // Messages are addressed by receiver name, so the receiver is created before the first text is
    // posted to it.
    AppleStringer::Create();
    Answer("AppleStringer", "NotifyProductInfos", infos);
    ASSERT_EQ(IAProduct::products().size(), 1u);
    EXPECT_EQ(IAProduct::products()[0].priceSymbol, "AAA");
    EXPECT_EQ(IAProduct::products()[0].priceCode, "BBB");
    Answer("GoogleStringer", "NotifyProductInfos", infos);
    // The size stays 1 because the second notification replaces the product instead of adding
    // another one.
    ASSERT_EQ(IAProduct::products().size(), 1u);
    EXPECT_EQ(IAProduct::products()[0].priceSymbol, "BBB");
    EXPECT_EQ(IAProduct::products()[0].priceCode, "AAA");
    // Had this text been accepted, the Apple order would have made the symbol AAA. BBB is what the
    // Google notification left behind.
    Answer("AppleStringer", "NotifyProductInfos", "diamonds_60,48.00,AAA");
    EXPECT_EQ(IAProduct::products()[0].priceSymbol, "BBB") << "three fields leave the catalogue as it was";

    // A finished transaction is submitted with its receipt; neither is logged.
    Answer("AppleStringer", "FinishTransactionResult", " " + kPayload + " , RECEIPT-9a ");
    // The payload and the receipt were posted with spaces around them and a comma between, and
    // arrive trimmed. This path works although buying through the bridge is dormant.
    const auto submitted = Received<Msgs::ReqAppleSubmitPurchaseResult>(No::ReqAppleSubmitPurchaseResult, 1);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0]->payload, kPayload);
    EXPECT_EQ(submitted[0]->receipt, "RECEIPT-9a");
    // The receipt is not in the shared list of secrets, so it is searched for separately.
    EXPECT_EQ(AllLogText().find("RECEIPT-9a"), std::string::npos);
    ExpectNoPaymentDataInTheLog();
}

} // namespace
