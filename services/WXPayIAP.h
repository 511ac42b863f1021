#pragma once

// WXPayIAP: real-money purchases through WeChat Pay (the plugin class com.Tessel.Sdk.WxPay). The game
// server prepares the payment for the shelf; the client hands its seven values, unchecked, to the
// WeChat app. The reply carries them as appId, partnerId, package, noncestr, timestamp, prepayId,
// sign; the plugin takes them as appId, partnerId, prepayId, noncestr, timestamp, package, sign. The
// outcome never comes back through this bridge. None of the values is written to a log. Static; main
// thread only.

#include "gamedata/StoreID.h"

#include <memory>
#include <string>

class Msg;

class WXPayIAP {
public:
    WXPayIAP() = delete;

    static bool wxPayIAPInitDone();

    // Once per process: initialises the plugin's WeChat Pay side (a failure is logged).
    static void Init();
    // Asks the server to prepare the payment of the shelf; `subject` is the name of the item sold.
    static void Buy(StoreID storeId, int shelvesIndex, const std::string& subject);
    // Hands the prepared payment to the WeChat app, in the plugin's order.
    static void Buy(const std::string& appId, const std::string& partnerId, const std::string& prepayId,
                    const std::string& noncestr, const std::string& timestamp, const std::string& package,
                    const std::string& sign);

    static void BindHandlers();
    static void HandleResWXPayPrepurchase(const std::shared_ptr<Msg>& msg);

    static void ResetForTests();
};
