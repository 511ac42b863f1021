#pragma once

// GoogleIAB: real-money purchases through Google Play billing (the plugin class
// com.Tessel.Sdk.GoogleIAB; its answers reach GoogleStringer). The game server prepares each
// purchase and credits it; the client carries it between the server and the phone:
//
//   Buy(store, shelf, callback) -> ReqGooglePrepurchase -> ResGooglePrepurchase -> the phone's Buy
//   -> BuyResult (the signed purchase) -> ReqGoogleSubmitPurchaseResult -> the server credits it and
//   sends CmdGoogleIABDelectReceipt -> the purchase is consumed on the phone (ItemConsume).
//
// One purchase runs at a time; the callback is called exactly once per purchase: with an empty text
// and false when the server refuses, the phone fails, the plugin cannot be reached or the main-server
// link drops while the purchase still waits for the server's preparation, and with the product id and
// true on success. Once the phone's purchase has started, a lost link does not end it: the phone's
// answer does. A preparation reply is acted on only while a purchase waits for it, and once.
//
// No paid purchase is lost: every purchase the phone reports at start and every one bought in this run
// is held (mInventoryOrders) until the server confirms it with CmdGoogleIABDelectReceipt, and all that
// are held are submitted again after every successful login. Consumptions run one at a time in arrival
// order; a failed one goes to the back of the line and the next request waits 1 s, doubling with each
// further failure in a row up to 60 s.
//
// The purchase data (signed JSON, handed on exactly as the phone gave it), its signature and the
// server's payload are never written to a log. Static state living for the process. Main thread only.

#include "foundation/CSRoutine.h"
#include "gamedata/StoreID.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Msg;

class GoogleIAB {
public:
    GoogleIAB() = delete;

    // The receiver methods the plugin answers.
    static constexpr std::string_view kNotifyInventory = "NotifyInventory";
    static constexpr std::string_view kBuyResult = "BuyResult";
    static constexpr std::string_view kItemConsumeResult = "ItemConsumeResult";
    static constexpr std::string_view kNotifyProductInfos = "NotifyProductInfos";

    static constexpr float kFirstConsumeRetrySeconds = 1.0f;
    static constexpr float kMaxConsumeRetrySeconds = 60.0f;

    // The caller of a purchase: a text (the product id on success) and whether it succeeded.
    using BuyResultAction = std::function<void(const std::string& text, bool success)>;

    // One purchase as the billing service describes it.
    struct Order {
        std::string itemType;
        // The signed purchase data, as the phone gave it.
        std::string originalJson;
        std::string signature;
        // "developerPayload" and "productId" of originalJson.
        std::string payload;
        std::string productId;

        // Empty when originalJson is not a JSON object.
        static std::optional<Order> Make(std::string itemType, std::string originalJson,
                                         std::string signature);
    };

    // Purchases known in this run and not yet consumed.
    static const std::vector<Order>& mOrders();
    // Purchases not yet confirmed by the server: submitted after every successful login.
    static const std::vector<Order>& mInventoryOrders();
    // Purchases waiting to be consumed, first in line first.
    static const std::vector<Order>& mWaitDeleteOrders();
    static bool googleIABAPIInitDone();
    // A purchase is in progress.
    static bool isBuying();
    // The consumption line is busy.
    static bool itemConsumeing();
    // The wait before the next consumption request (0 when none is pending).
    static float consumeRetrySeconds();

    // Once per process: asks the plugin for the purchases it holds and starts Daemon.
    static void Init();
    // Starts the purchase of one recharge shelf.
    static void Buy(StoreID storeId, int shelvesIndex, BuyResultAction callback);
    // Starts the phone's purchase with the server's payload; always true.
    static bool Buy(const std::string& payload, const std::string& productId);

    // The plugin's answers.
    static void NotifyInventory(std::string_view json);
    static void BuyResult(std::string_view json);
    static void ItemConsumeResult(bool result);

    // The server has credited the purchase with this payload: it is no longer submitted at login, and
    // its consumption is queued. An empty payload is ignored (logged): it names no purchase.
    static void ItemConsume(const std::string& payload);
    // Asks the plugin to consume one purchase; false when the call failed.
    static bool ItemConsume(const std::string& itemType, const std::string& originalJson,
                            const std::string& signature);

    // Waits for the player record, then hands the held purchases to the server when signed in.
    static CSRoutine Daemon();

    // Binds the handlers to their slots (after Msg::Init) and listens for logins.
    static void BindHandlers();
    static void HandleResGooglePrepurchase(const std::shared_ptr<Msg>& msg);
    static void HandleCmdGoogleProductIds(const std::shared_ptr<Msg>& msg);

    // Tests and tools: forgets every order and purchase, stops the retry and stops listening.
    static void ResetForTests();

private:
    static void OnLoggedIn();
    static void OnDisconnected();
    static void SubmitHeld(std::size_t from);
    static void ConsumeFront();
    static void ConsumeFailed();
    static CSRoutine ConsumeAfter(float seconds);
};

// The billing handlers outside GoogleIAB: the preparation's log line (it runs before GoogleIAB's own
// handler), and the server's confirmation of a purchase, which queues its consumption.
void HandleResGooglePrepurchase(const std::shared_ptr<Msg>& msg);
void HandleCmdGoogleIABDelectReceipt(const std::shared_ptr<Msg>& msg);
