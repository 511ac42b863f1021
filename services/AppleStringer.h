#pragma once

// AppleStringer: the receiver of the Apple purchase bridge's answers, on the persistent object
// "AppleStringer" (never made on this platform, where Apple purchases are off). NotifyTransaction,
// BuyResult ("true" or "false"), FinishTransactionResult ("payload,receipt") pass to AppleIAP;
// NotifyProductInfos replaces the catalogue from fields in the Apple order: id, price, currency
// symbol, currency code. Receipts and payloads are never logged. Main thread only.

#include "engine/Handle.h"
#include "engine/StringMessages.h"

#include <string_view>

class AppleStringer final : public engine::StringReceiver {
public:
    static constexpr std::string_view kObjectName = "AppleStringer";

    static engine::Handle<AppleStringer> instance();
    static engine::Handle<AppleStringer> Create();

    static void NotifyProductInfos(std::string_view infos);
    static void FinishTransactionResult(std::string_view text);

    bool OnStringMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
};
