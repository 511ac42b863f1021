/*
 * Tracks a single purchase through a stored callback: a non-empty sBuying means that one is
 * running. Buy sends the request and fills the slot; the server's preparation answer or BuyResult
 * empties it and reports to the caller. Submitting a finished transaction is separate and leaves
 * the slot alone.
 */
#include "services/AppleIAP.h"

#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/ChannelConfig.h"
#include "services/HandlerMessage.h"

#include <exception>
#include <utility>

namespace {

// The callback of a purchase whose caller wants no answer: it still marks the purchase as running.
void NoAnswer(const std::string&, bool) {}

bool sInitDone = false;
AppleIAP::BuyResultAction sBuying;

} // namespace

bool AppleIAP::appleIAPInitDone() {
    return sInitDone;
}

bool AppleIAP::isBuying() {
    return sBuying != nullptr;
}

void AppleIAP::Init() {
    sInitDone = true;
}

void AppleIAP::Buy(StoreID storeId, int shelvesIndex, BuyResultAction callback) {
    if (!ChannelConfig::使用苹果支付()) {
        return;
    }
    if (sBuying) {
        // The refusal goes to the new caller's callback; the one stored for the running purchase
        // stays in place.
        Listener::Fire(callback, "正在购买中！", false);
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqApplePrepurchase>(storeId, shelvesIndex));
    // A null callback is replaced by NoAnswer because an empty slot would make isBuying false and
    // let a second request through.
    sBuying = callback ? std::move(callback) : AppleIAP::BuyResultAction(NoAnswer);
}

bool AppleIAP::Buy(const std::string&, const std::string&) {
    return false;
}

void AppleIAP::BuyResult(bool result) {
    // The slot is emptied before the callback runs, so the callback can itself start another
    // purchase without being refused.
    Listener::Fire(std::exchange(sBuying, nullptr), "", result);
}

void AppleIAP::FinishTransactionResult(const std::string& payload, const std::string& receipt) {
    Util::Log("TransactionFinish...");
    NetworkClient::Send(std::make_shared<Msgs::ReqAppleSubmitPurchaseResult>(payload, receipt));
}

void AppleIAP::NotifyTransaction(std::string_view) {
    Util::Log("NotifyTransaction");
}

void AppleIAP::BindHandlers() {
    MsgHandle::Bind("AppleIAP.HandleResApplePrepurchase", &AppleIAP::HandleResApplePrepurchase);
    MsgHandle::Bind("AppleIAP.HandleCmdAppleIAPDelectReceipt", &AppleIAP::HandleCmdAppleIAPDelectReceipt);
}

void AppleIAP::HandleResApplePrepurchase(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResApplePrepurchase>(msg, "AppleIAP.HandleResApplePrepurchase");
    if (!res) {
        return;
    }
    Util::Log(std::string("result:") + (res->result ? "True" : "False") +
              ",productId:" + res->productId.value_or(""));
    // Reports false whatever res->result says, since preparation starts no purchase on the phone;
    // the server's result only goes to the log.
    Listener::Fire(std::exchange(sBuying, nullptr), "", false);
}

void AppleIAP::HandleCmdAppleIAPDelectReceipt(const std::shared_ptr<Msg>&) {}

void AppleIAP::ResetForTests() {
    sInitDone = false;
    sBuying = nullptr;
}
