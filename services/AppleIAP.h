#pragma once

// AppleIAP: the bridge to Apple's in-app purchases, in the shape of the Google one, switched off on
// this platform: ChannelConfig::使用苹果支付 is false, so Buy neither sends nor answers, and nothing
// starts the bridge or makes its receiver (AppleStringer). When switched on, one purchase runs at a
// time; the server's preparation ends it (no purchase on the phone is started), and a purchase
// finished on the phone is submitted with its receipt. Payloads and receipts are never written to a
// log. Static; main thread only.

#include "gamedata/StoreID.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Msg;

class AppleIAP {
public:
    AppleIAP() = delete;

    using BuyResultAction = std::function<void(const std::string& text, bool success)>;

    static bool appleIAPInitDone();
    static bool isBuying();

    static void Init();
    // Always false.
    static bool IAPEnable() { return false; }
    static void Buy(StoreID storeId, int shelvesIndex, BuyResultAction callback);
    // Always false: no purchase is started on the phone.
    static bool Buy(const std::string& payload, const std::string& productId);
    static void BuyResult(bool result);
    static void FinishTransactionResult(const std::string& payload, const std::string& receipt);
    static void NotifyTransaction(std::string_view transaction);

    static void BindHandlers();
    static void HandleResApplePrepurchase(const std::shared_ptr<Msg>& msg);
    // Accepted and ignored.
    static void HandleCmdAppleIAPDelectReceipt(const std::shared_ptr<Msg>& msg);

    static void ResetForTests();
};
