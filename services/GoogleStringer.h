#pragma once

// GoogleStringer: the receiver of the Google Play billing plugin's answers, on the persistent object
// "GoogleStringer". It passes each answer to GoogleIAB: the purchases held at start (NotifyInventory),
// a purchase's outcome (BuyResult), a consumption's outcome (ItemConsumeResult, "true" or "false" in
// any letter case) and the product details (NotifyProductInfos, which replace the catalogue). None of
// the answers' texts is logged: they hold signed purchase data. Main thread only.

#include "engine/Handle.h"
#include "engine/StringMessages.h"

#include <optional>
#include <string_view>

class GoogleStringer final : public engine::StringReceiver {
public:
    static constexpr std::string_view kObjectName = "GoogleStringer";

    // The receiver of the running engine, or empty when it has not been made.
    static engine::Handle<GoogleStringer> instance();
    // The receiver of the running engine, made with its persistent object when there is none.
    static engine::Handle<GoogleStringer> Create();

    // Product details in the Google order: id, price, currency code, currency symbol.
    static void NotifyProductInfos(std::string_view infos);
    // "true" or "false" in any letter case; anything else is empty.
    static std::optional<bool> ParseBool(std::string_view text);

    bool OnStringMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
};
