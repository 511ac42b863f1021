#include "services/GoogleIAB.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Listener.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/BoundedJson.h"
#include "platform/android/PluginCatalogue.h"
#include "services/GoogleStringer.h"
#include "services/HandlerMessage.h"
#include "services/JavaBridge.h"
#include "services/MyPlayer.h"
#include "services/RawJson.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

// The callback of a purchase whose caller wants no answer: it still marks the purchase as running.
void NoAnswer(const std::string&, bool) {}

using Order = GoogleIAB::Order;

struct State {
    std::vector<Order> orders;
    std::vector<Order> held;
    std::vector<Order> waitDelete;
    bool initDone = false;
    GoogleIAB::BuyResultAction buying;
    // The purchase in progress still waits for the server's preparation; once the phone's purchase has
    // started it waits for the phone's answer instead.
    bool awaitingPreparation = false;
    bool consuming = false;
    // A consumption request is with the plugin and its answer is due.
    bool consumeRequested = false;
    int consumeFailures = 0;
    float retrySeconds = 0.0f;
    std::shared_ptr<CSThreadCoroutine::Proxy> retry;
    // A login succeeded on the current main-server link.
    bool signedIn = false;
};

State& state() {
    static State s;
    return s;
}

// The receiver's name, with the receiver made when an engine runs (the plugin answers it).
std::string ReceiverName() {
    if (engine::Engine::TryCurrent() != nullptr) {
        GoogleStringer::Create();
    }
    return std::string(GoogleStringer::kObjectName);
}

// An answer of the billing plugin, parsed within bounds and without exceptions (the parser's messages
// quote the text, and a purchase is a secret of the player's); nothing when it is refused.
std::optional<nlohmann::json> ParseAnswer(std::string_view text) {
    return platform::ParseBoundedJson<nlohmann::json>(text, platform::kBridgeAnswerJson);
}

const nlohmann::json kNoAnswer;

// A member read as text: a string as it is, nothing as "", anything else as its JSON text (bounded in
// depth by the parse, so writing it out cannot run out of stack).
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    if (value == object.end() || value->is_null()) {
        return {};
    }
    return value->is_string() ? value->get<std::string>() : value->dump();
}

GoogleIAB::BuyResultAction TakeBuying() {
    state().awaitingPreparation = false;
    return std::exchange(state().buying, nullptr);
}

void CallPlugin(std::string_view method, std::span<const platform::JavaValue> arguments) {
    JavaBridge::Current().CallVoid(platform::PluginClass::GoogleIAB, method, arguments);
}

// The order of one purchase answer: "itemType", "originalJson" (an object, taken as the text it
// stands as, or a string holding that text) and "signature". Empty when the answer has another form.
std::optional<Order> OrderOf(const nlohmann::json& answer, std::string_view answerText) {
    if (!answer.is_object()) {
        return std::nullopt;
    }
    std::string originalJson;
    const auto original = answer.find("originalJson");
    if (original != answer.end() && original->is_object()) {
        const auto raw = RawJsonMember(answerText, "originalJson");
        if (!raw) {
            return std::nullopt;
        }
        originalJson = std::string(*raw);
        Util::Log("originalJson  json");
    } else {
        originalJson = TextOf(answer, "originalJson");
        Util::Log("originalJson string");
    }
    return Order::Make(TextOf(answer, "itemType"), std::move(originalJson), TextOf(answer, "signature"));
}

void Submit(const Order& order) {
    NetworkClient::Send(
        std::make_shared<Msgs::ReqGoogleSubmitPurchaseResult>(order.originalJson, order.signature));
}

} // namespace

std::optional<Order> Order::Make(std::string itemType, std::string originalJson, std::string signature) {
    const auto purchase = ParseAnswer(originalJson);
    if (!purchase || !purchase->is_object()) {
        return std::nullopt;
    }
    Order order;
    order.payload = TextOf(*purchase, "developerPayload");
    order.productId = TextOf(*purchase, "productId");
    order.itemType = std::move(itemType);
    order.originalJson = std::move(originalJson);
    order.signature = std::move(signature);
    return order;
}

const std::vector<Order>& GoogleIAB::mOrders() {
    return state().orders;
}
const std::vector<Order>& GoogleIAB::mInventoryOrders() {
    return state().held;
}
const std::vector<Order>& GoogleIAB::mWaitDeleteOrders() {
    return state().waitDelete;
}
bool GoogleIAB::googleIABAPIInitDone() {
    return state().initDone;
}
bool GoogleIAB::isBuying() {
    return state().buying != nullptr;
}
bool GoogleIAB::itemConsumeing() {
    return state().consuming;
}
float GoogleIAB::consumeRetrySeconds() {
    return state().retrySeconds;
}

void GoogleIAB::Init() {
    State& s = state();
    if (s.initDone) {
        return;
    }
    try {
        const platform::JavaValue arguments[] = {ReceiverName(), std::string(kNotifyInventory)};
        CallPlugin("Init", arguments);
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("GoogleIAB.Init", e);
    }
    CSThreadCoroutine::StartCoroutine(Daemon(), CSThreadCoroutine::neverDestroy());
    s.initDone = true;
}

CSRoutine GoogleIAB::Daemon() {
    while (!MyPlayer::instance()) {
        co_yield nullptr;
    }
    SubmitHeld(0);
}

void GoogleIAB::Buy(StoreID storeId, int shelvesIndex, BuyResultAction callback) {
    State& s = state();
    if (s.buying) {
        Listener::Fire(callback, ScriptLocalization::内购::正在购买中(), false);
        return;
    }
    if (!NetworkClient::IsTcpConnected()) {
        // The request would be dropped and the purchase would wait for an answer that never comes.
        Util::LogWarning("GoogleIAB.Buy: 未连接服务器，购买没有开始");
        Listener::Fire(callback, "", false);
        return;
    }
    s.buying = callback ? std::move(callback) : GoogleIAB::BuyResultAction(NoAnswer);
    s.awaitingPreparation = true;
    NetworkClient::Send(std::make_shared<Msgs::ReqGooglePrepurchase>(storeId, shelvesIndex));
}

bool GoogleIAB::Buy(const std::string& payload, const std::string& productId) {
    Init();
    try {
        const platform::JavaValue arguments[] = {payload, productId, ReceiverName(), std::string(kBuyResult)};
        CallPlugin("Buy", arguments);
    } catch (const std::exception& e) {
        // The phone will not answer: the purchase ends here.
        engine::Console::Error(std::string("GoogleIAB.Buy: ") + e.what());
        Listener::Fire(TakeBuying(), "", false);
    }
    return true;
}

void GoogleIAB::NotifyInventory(std::string_view json) {
    Util::Log("Enter NotifyInventory.");
    if (json.empty()) {
        return;
    }
    const auto parsed = ParseAnswer(json);
    const nlohmann::json& purchases = parsed ? *parsed : kNoAnswer;
    const auto texts = purchases.is_array() ? RawJsonElements(json) : std::nullopt;
    if (!texts || texts->size() != purchases.size()) {
        Util::LogError("GoogleIAB.NotifyInventory: the purchases are not a JSON array (" +
                       std::to_string(json.size()) + " characters)");
        return;
    }
    State& s = state();
    const std::size_t before = s.held.size();
    for (std::size_t i = 0; i < purchases.size(); ++i) {
        std::optional<Order> order = OrderOf(purchases[i], (*texts)[i]);
        if (!order) {
            Util::LogError("GoogleIAB.NotifyInventory: purchase " + std::to_string(i + 1) +
                           " has not the form of a purchase; the rest are skipped");
            break;
        }
        s.orders.push_back(*order);
        s.held.push_back(std::move(*order));
    }
    SubmitHeld(before);
}

void GoogleIAB::BuyResult(std::string_view json) {
    Util::Log("Enter BuyResult.");
    if (json.empty()) {
        Listener::Fire(TakeBuying(), "", false);
        return;
    }
    const auto answer = ParseAnswer(json);
    std::optional<Order> order = OrderOf(answer ? *answer : kNoAnswer, json);
    if (!order) {
        // The phone's purchase is over either way; what it bought, if anything, it reports again at the
        // next start.
        Util::LogError("GoogleIAB.BuyResult: the answer has not the form of a purchase (" +
                       std::to_string(json.size()) + " characters)");
        Listener::Fire(TakeBuying(), "", false);
        return;
    }
    State& s = state();
    s.orders.push_back(*order);
    s.held.push_back(*order);
    Listener::Fire(TakeBuying(), order->productId, true);
    Submit(*order);
    Util::Log("BuyResult itemType:" + order->itemType);
}

void GoogleIAB::SubmitHeld(std::size_t from) {
    const State& s = state();
    if (!s.signedIn || !NetworkClient::IsTcpConnected() || from >= s.held.size()) {
        return;
    }
    for (std::size_t i = from; i < s.held.size(); ++i) {
        Submit(s.held[i]);
    }
    Util::Log("GoogleIAB: 提交未确认的购买 " + std::to_string(s.held.size() - from) + " 个");
}

void GoogleIAB::ItemConsume(const std::string& payload) {
    Util::Log("Enter ItemConsume.");
    Init();
    if (payload.empty()) {
        // Every purchase the phone made without the server's payload would match it.
        Util::LogWarning("GoogleIAB.ItemConsume: 确认没有订单标识，忽略");
        return;
    }
    State& s = state();
    // One confirmation un-holds one purchase: the first held one with the payload.
    const auto held =
        std::find_if(s.held.begin(), s.held.end(), [&](const Order& o) { return o.payload == payload; });
    if (held != s.held.end()) {
        s.held.erase(held);
    }
    const auto order =
        std::find_if(s.orders.begin(), s.orders.end(), [&](const Order& o) { return o.payload == payload; });
    if (order == s.orders.end()) {
        Util::Log("没有找到订单");
        return;
    }
    const bool waiting = std::any_of(s.waitDelete.begin(), s.waitDelete.end(),
                                     [&](const Order& o) { return o.payload == payload; });
    if (waiting) {
        // The server confirmed it again (it was submitted again after a login): consume it once.
        Util::Log("GoogleIAB.ItemConsume: 订单已在等待消耗");
        return;
    }
    s.waitDelete.push_back(*order);
    if (!s.consuming) {
        s.consuming = true;
        ConsumeFront();
    }
}

bool GoogleIAB::ItemConsume(const std::string& itemType, const std::string& originalJson,
                            const std::string& signature) {
    try {
        const platform::JavaValue arguments[] = {itemType, originalJson, signature, ReceiverName(),
                                                 std::string(kItemConsumeResult)};
        CallPlugin("ItemConsume", arguments);
        return true;
    } catch (const std::exception& e) {
        Util::LogException(e);
        return false;
    }
}

void GoogleIAB::ConsumeFront() {
    State& s = state();
    s.retrySeconds = 0.0f;
    if (s.waitDelete.empty()) {
        s.consuming = false;
        return;
    }
    const Order& front = s.waitDelete.front();
    s.consumeRequested = true;
    if (!ItemConsume(front.itemType, front.originalJson, front.signature)) {
        s.consumeRequested = false;
        ConsumeFailed();
    }
}

void GoogleIAB::ConsumeFailed() {
    State& s = state();
    std::rotate(s.waitDelete.begin(), s.waitDelete.begin() + 1, s.waitDelete.end());
    ++s.consumeFailures;
    float seconds = kFirstConsumeRetrySeconds;
    for (int i = 1; i < s.consumeFailures && seconds < kMaxConsumeRetrySeconds; ++i) {
        seconds *= 2.0f;
    }
    s.retrySeconds = std::min(seconds, kMaxConsumeRetrySeconds);
    s.retry =
        CSThreadCoroutine::StartCoroutine(ConsumeAfter(s.retrySeconds), CSThreadCoroutine::neverDestroy());
}

CSRoutine GoogleIAB::ConsumeAfter(float seconds) {
    co_yield DelaySeconds(seconds);
    state().retry.reset();
    ConsumeFront();
}

void GoogleIAB::ItemConsumeResult(bool result) {
    Util::Log(std::string("ItemConsumeResult:") + (result ? "True" : "False"));
    State& s = state();
    if (s.waitDelete.empty() || !s.consumeRequested) {
        return;
    }
    s.consumeRequested = false;
    if (!result) {
        Util::LogWarning("删除订单失败，mWaitDeleteOrders.Count:" + std::to_string(s.waitDelete.size()));
        ConsumeFailed();
        return;
    }
    const std::string payload = s.waitDelete.front().payload;
    s.waitDelete.erase(s.waitDelete.begin());
    const auto order =
        std::find_if(s.orders.begin(), s.orders.end(), [&](const Order& o) { return o.payload == payload; });
    if (order != s.orders.end()) {
        s.orders.erase(order);
    }
    s.consumeFailures = 0;
    ConsumeFront();
}

void GoogleIAB::BindHandlers() {
    MsgHandle::Bind("HandleResGooglePrepurchase", &::HandleResGooglePrepurchase);
    MsgHandle::Bind("SDK.GoogleIAB.HandleResGooglePrepurchase", &GoogleIAB::HandleResGooglePrepurchase);
    MsgHandle::Bind("HandleCmdGoogleIABDelectReceipt", &::HandleCmdGoogleIABDelectReceipt);
    MsgHandle::Bind("SDK.GoogleIAB.HandleCmdGoogleProductIds", &GoogleIAB::HandleCmdGoogleProductIds);
    MyPlayer::onLoggedIn().Remove(&GoogleIAB::OnLoggedIn);
    MyPlayer::onLoggedIn().Add(&GoogleIAB::OnLoggedIn);
}

void GoogleIAB::OnLoggedIn() {
    state().signedIn = true;
    if (NetworkClient::clientConnection()) {
        NetworkClient::onTcpDisconnected().Remove(&GoogleIAB::OnDisconnected);
        NetworkClient::onTcpDisconnected().Add(&GoogleIAB::OnDisconnected);
    }
    SubmitHeld(0);
}

void GoogleIAB::OnDisconnected() {
    if (NetworkClient::clientConnection()) {
        NetworkClient::onTcpDisconnected().Remove(&GoogleIAB::OnDisconnected);
    }
    State& s = state();
    s.signedIn = false;
    if (s.buying && s.awaitingPreparation) {
        // The server's preparation will not come on this link: the purchase ends, so that the next one
        // can start. A purchase already on the phone goes on and waits for the phone's answer, which
        // is held and submitted after the next login.
        Util::LogWarning("GoogleIAB: 连接已断开，等待服务器准备的购买结束");
        Listener::Fire(TakeBuying(), "", false);
    }
}

void HandleResGooglePrepurchase(const std::shared_ptr<Msg>& msg) {
    if (const auto res = HandlerMessage<Msgs::ResGooglePrepurchase>(msg, "HandleResGooglePrepurchase")) {
        Util::Log(std::string("ResGooglePrepurchase result:") + (res->result ? "True" : "False"));
    }
}

void GoogleIAB::HandleResGooglePrepurchase(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResGooglePrepurchase>(msg, "SDK.GoogleIAB.HandleResGooglePrepurchase");
    if (!res) {
        return;
    }
    State& s = state();
    if (!s.buying || !s.awaitingPreparation) {
        // A doubled or late reply: no purchase waits for it, so no payment sheet opens for it.
        Util::LogWarning("GoogleIAB: 没有等待准备的购买，ResGooglePrepurchase被忽略");
        return;
    }
    s.awaitingPreparation = false;
    if (res->result) {
        Buy(res->payload.value_or(""), res->productId.value_or(""));
    } else {
        Listener::Fire(TakeBuying(), "", false);
    }
}

void GoogleIAB::HandleCmdGoogleProductIds(const std::shared_ptr<Msg>& msg) {
    const auto cmd =
        HandlerMessage<Msgs::CmdGoogleProductIds>(msg, "SDK.GoogleIAB.HandleCmdGoogleProductIds");
    if (!cmd) {
        return;
    }
    std::string ids;
    if (cmd->productIds) {
        for (std::size_t i = 0; i < cmd->productIds->size(); ++i) {
            if (i > 0) {
                ids += ',';
            }
            ids += (*cmd->productIds)[i].second;
        }
    }
    try {
        const platform::JavaValue arguments[] = {ids, ReceiverName(), std::string(kNotifyProductInfos)};
        CallPlugin("FetchProductsByIds", arguments);
    } catch (const std::exception& e) {
        engine::Console::Error(std::string("GoogleIAB.FetchProductsByIds: ") + e.what());
    }
}

void GoogleIAB::ResetForTests() {
    State& s = state();
    if (s.retry) {
        CSThreadCoroutine::StopCoroutine(s.retry);
    }
    s = State{};
    MyPlayer::onLoggedIn().Remove(&GoogleIAB::OnLoggedIn);
    if (NetworkClient::clientConnection()) {
        NetworkClient::onTcpDisconnected().Remove(&GoogleIAB::OnDisconnected);
    }
}

void HandleCmdGoogleIABDelectReceipt(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdGoogleIABDelectReceipt>(msg, "HandleCmdGoogleIABDelectReceipt");
    if (!cmd) {
        return;
    }
    Util::Log("CmdGoogleIABDelectReceipt");
    GoogleIAB::ItemConsume(cmd->payload.value_or(""));
}
