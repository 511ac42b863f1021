/*
 * Turns the text messages of the purchase bridge into typed calls. OnStringMessage picks the
 * branch by method name; transaction news and results go on to AppleIAP, while product lists
 * replace the catalogue in IAProduct. Create returns the registered receiver if there is one, and
 * Awake does the registering, so instance() is empty until the component has woken.
 */
#include "services/AppleStringer.h"

#include "foundation/Util.h"
#include "services/AppleIAP.h"
#include "services/BridgeReceiver.h"
#include "services/GoogleStringer.h"
#include "services/ProductInfoText.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Weak, so this registration does not keep the receiver alive; lock() gives null once it is gone,
// and Create then makes a new one.
std::weak_ptr<AppleStringer> sInstance;

// Returns a view into the caller's text, so that text must outlive the result. For " ab " first is
// 1 and last is 2, giving a length of 2.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

engine::Handle<AppleStringer> AppleStringer::instance() {
    return engine::Handle<AppleStringer>(sInstance.lock());
}

engine::Handle<AppleStringer> AppleStringer::Create() {
    if (engine::Handle<AppleStringer> existing = instance()) {
        return existing;
    }
    return CreateBridgeReceiver<AppleStringer>(std::string(kObjectName));
}

void AppleStringer::Awake() {
    sInstance = std::static_pointer_cast<AppleStringer>(shared_from_this());
}

bool AppleStringer::OnStringMessage(std::string_view method, std::string_view text) {
    if (method == "NotifyTransaction") {
        AppleIAP::NotifyTransaction(text);
    } else if (method == "BuyResult") {
        const std::optional<bool> result = GoogleStringer::ParseBool(text);
        Util::Log(std::string("AppleStringer BuyResult:") + (result ? (*result ? "True" : "False") : "?"));
        if (!result) {
            Util::LogError("AppleStringer.BuyResult: the answer is neither true nor false");
        }
        // An unreadable answer counts as a failure instead of being dropped, so the running
        // purchase still ends and its callback is told.
        AppleIAP::BuyResult(result.value_or(false));
    } else if (method == "FinishTransactionResult") {
        FinishTransactionResult(text);
    } else if (method == "NotifyProductInfos") {
        NotifyProductInfos(text);
    } else {
        // Tells the caller that no branch handles this method name.
        return false;
    }
    return true;
}

void AppleStringer::FinishTransactionResult(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) {
        // Logs only the length, because the text itself may hold a payload.
        Util::LogError("AppleStringer.FinishTransactionResult: the answer has no receipt (" +
                       std::to_string(text.size()) + " characters)");
        return;
    }
    const std::string_view rest = text.substr(comma + 1);
    const std::string_view payload = Trim(text.substr(0, comma));
    // The receipt ends at the next comma, if there is one: "p1, r1,x" gives payload "p1" and
    // receipt "r1", and the rest is ignored.
    const std::string_view receipt = Trim(rest.substr(0, rest.find(',')));
    Util::Log("AppleStringer: 交易完成");
    AppleIAP::FinishTransactionResult(std::string(payload), std::string(receipt));
}

void AppleStringer::NotifyProductInfos(std::string_view infos) {
    Util::Log("NotifyProductInfos->:" + std::string(infos));
    auto products = ProductInfoText::Parse(infos, ProductFieldOrder::SymbolThenCode);
    if (!products) {
        Util::LogWarning(
            "AppleStringer.NotifyProductInfos: " + std::to_string(ProductInfoText::FieldCount(infos)) +
            " fields are not whole products of four; the catalogue is kept");
        return;
    }
    IAProduct::SetProducts(std::move(*products));
}
