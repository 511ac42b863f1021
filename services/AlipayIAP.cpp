/*
 * Carries an Alipay purchase in two steps: one Buy asks the game server for an order, and the
 * answer's handler passes the order text to the other Buy, which calls the plugin. BindHandlers
 * has to run before the first purchase so that the answer finds its handler. Standard exceptions
 * from the plugin calls are logged here and do not reach the caller.
 */
#include "services/AlipayIAP.h"

#include "engine/Console.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/android/PluginCatalogue.h"
#include "services/HandlerMessage.h"
#include "services/JavaBridge.h"

#include <exception>

namespace {

bool sInitDone = false;

} // namespace

bool AlipayIAP::alipayIAPInitDone() {
    return sInitDone;
}

void AlipayIAP::Init() {
    if (sInitDone) {
        return;
    }
    try {
        JavaBridge::Current().CallVoid(platform::PluginClass::AlipayPay, "Init");
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("AlipayIAP.Init", e);
    }
    // Set after a failed call too, so a later Init returns at the top and does not try again.
    sInitDone = true;
}

void AlipayIAP::Buy(StoreID storeId, int shelvesIndex, const std::string& subject) {
    NetworkClient::Send(std::make_shared<Msgs::ReqAlipayPrepurchase>(storeId, shelvesIndex, subject));
}

void AlipayIAP::Buy(const std::string& key) {
    try {
        const platform::JavaValue arguments[] = {key};
        JavaBridge::Current().CallVoid(platform::PluginClass::AlipayPay, "Buy", arguments);
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("AlipayIAP.Buy", e);
    }
}

void AlipayIAP::BindHandlers() {
    MsgHandle::Bind("AlipayIAP.HandleResAlipayPrepurchase", &AlipayIAP::HandleResAlipayPrepurchase);
}

void AlipayIAP::HandleResAlipayPrepurchase(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResAlipayPrepurchase>(msg, "AlipayIAP.HandleResAlipayPrepurchase");
    if (!res) {
        return;
    }
    // Presence is tested first because reading an empty optional is undefined; a missing and an
    // empty order both stop before the plugin is called.
    if (!res->key || res->key->empty()) {
        Util::Log("发起充值失败，请稍后重试");
        return;
    }
    Buy(*res->key);
}

void AlipayIAP::ResetForTests() {
    sInitDone = false;
}
