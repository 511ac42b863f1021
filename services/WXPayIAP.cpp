/*
 * Carries a WeChat Pay purchase through two steps. The first Buy sends the request to the server;
 * the reply reaches HandleResWXPayPrepurchase, whose values go to the second Buy and from there to
 * the Java plugin. BindHandlers has to run before the reply arrives. Standard exceptions from the
 * plugin calls are logged and go no further.
 */
#include "services/WXPayIAP.h"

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

bool WXPayIAP::wxPayIAPInitDone() {
    return sInitDone;
}

void WXPayIAP::Init() {
    if (sInitDone) {
        return;
    }
    try {
        JavaBridge::Current().CallVoid(platform::PluginClass::WxPay, "Init");
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
    }
    // Set after a failed call too: the flag means that Init was tried, and later calls do not try
    // again.
    sInitDone = true;
}

void WXPayIAP::Buy(StoreID storeId, int shelvesIndex, const std::string& subject) {
    NetworkClient::Send(std::make_shared<Msgs::ReqWXPayPrepurchase>(storeId, shelvesIndex, subject));
}

void WXPayIAP::Buy(const std::string& appId, const std::string& partnerId, const std::string& prepayId,
                   const std::string& noncestr, const std::string& timestamp, const std::string& package,
                   const std::string& sign) {
    // The prepay values identify and authorise the payment: the log only says that one starts.
    Util::Log("WXPayIAP.Buy");
    try {
        // The plugin takes these by position, and all seven are strings, so the compiler would not
        // notice two of them swapped.
        const platform::JavaValue arguments[] = {appId,     partnerId, prepayId, noncestr,
                                                 timestamp, package,   sign};
        JavaBridge::Current().CallVoid(platform::PluginClass::WxPay, "Buy", arguments);
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
    }
}

void WXPayIAP::BindHandlers() {
    MsgHandle::Bind("WXPayIAP.HandleResWXPayPrepurchase", &WXPayIAP::HandleResWXPayPrepurchase);
}

void WXPayIAP::HandleResWXPayPrepurchase(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResWXPayPrepurchase>(msg, "WXPayIAP.HandleResWXPayPrepurchase");
    if (!res) {
        return;
    }
    // A field missing from the reply is passed on as an empty string; the payment is still handed
    // over.
    Buy(res->appId.value_or(""), res->partnerId.value_or(""), res->prepayId.value_or(""),
        res->noncestr.value_or(""), res->timestamp.value_or(""), res->package.value_or(""),
        res->sign.value_or(""));
}

void WXPayIAP::ResetForTests() {
    sInitDone = false;
}
