#pragma once

// AlipayIAP: real-money purchases through Alipay (the plugin class com.Tessel.Sdk.AlipayPay). The
// game server signs a payment order for the shelf; the client only hands it to the Alipay app. The
// outcome never comes back through this bridge: the goods arrive with the server's state messages.
// The order text is never written to a log. No purchase state: a second purchase may start before the
// first ends. Static; main thread only.

#include "gamedata/StoreID.h"

#include <memory>
#include <optional>
#include <string>

class Msg;

class AlipayIAP {
public:
    AlipayIAP() = delete;

    static bool alipayIAPInitDone();

    // Once per process: initialises the plugin's Alipay side (a failure goes to the engine's console).
    static void Init();
    // Asks the server to prepare the payment of the shelf; `subject` is the name of the item sold.
    static void Buy(StoreID storeId, int shelvesIndex, const std::string& subject);
    // Hands the server's signed order to the Alipay app.
    static void Buy(const std::string& key);
    // Not used.
    static std::optional<std::string> GetOrderInfo() { return std::nullopt; }

    static void BindHandlers();
    static void HandleResAlipayPrepurchase(const std::shared_ptr<Msg>& msg);

    static void ResetForTests();
};
