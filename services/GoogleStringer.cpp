/*
 * Routes the plugin's text answers by method name: OnStringMessage compares the name with
 * GoogleIAB's constants, hands the text on, and answers false for a name it does not know. Create
 * and instance share one weak reference, set in Awake, which does not keep the receiver alive, so
 * a destroyed one reads as empty. Product details are the one answer handled here rather than in
 * GoogleIAB.
 */
#include "services/GoogleStringer.h"

#include "foundation/Util.h"
#include "services/BridgeReceiver.h"
#include "services/GoogleIAB.h"
#include "services/ProductInfoText.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace {

std::weak_ptr<GoogleStringer> sInstance;

} // namespace

engine::Handle<GoogleStringer> GoogleStringer::instance() {
    return engine::Handle<GoogleStringer>(sInstance.lock());
}

engine::Handle<GoogleStringer> GoogleStringer::Create() {
    if (engine::Handle<GoogleStringer> existing = instance()) {
        return existing;
    }
    return CreateBridgeReceiver<GoogleStringer>(std::string(kObjectName));
}

void GoogleStringer::Awake() {
    // shared_from_this needs an object already held by a shared_ptr, so this cannot move to a
    // constructor.
    sInstance = std::static_pointer_cast<GoogleStringer>(shared_from_this());
}

std::optional<bool> GoogleStringer::ParseBool(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters, because std::tolower is undefined for negative char
    // values. The whole text must match: "TRUE" gives true, while "true " with a trailing space
    // gives nullopt.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    return std::nullopt;
}

bool GoogleStringer::OnStringMessage(std::string_view method, std::string_view text) {
    if (method == GoogleIAB::kNotifyInventory) {
        GoogleIAB::NotifyInventory(text);
    } else if (method == GoogleIAB::kBuyResult) {
        GoogleIAB::BuyResult(text);
    } else if (method == GoogleIAB::kItemConsumeResult) {
        const std::optional<bool> result = ParseBool(text);
        if (!result) {
            // An unreadable answer is taken as a failure, so the consumption is tried again later
            // instead of blocking the queue for ever.
            Util::LogError("GoogleStringer.ItemConsumeResult: the answer is neither true nor false (" +
                           std::to_string(text.size()) + " characters)");
        }
        GoogleIAB::ItemConsumeResult(result.value_or(false));
    } else if (method == GoogleIAB::kNotifyProductInfos) {
        NotifyProductInfos(text);
    } else {
        return false;
    }
    return true;
}

void GoogleStringer::NotifyProductInfos(std::string_view infos) {
    Util::Log("NotifyProductInfos->:" + std::string(infos));
    auto products = ProductInfoText::Parse(infos, ProductFieldOrder::CodeThenSymbol);
    if (!products) {
        Util::LogWarning(
            "GoogleStringer.NotifyProductInfos: " + std::to_string(ProductInfoText::FieldCount(infos)) +
            " fields are not whole products of four; the catalogue is kept");
        // Leaving before SetProducts is what keeps the earlier products after a refused text.
        return;
    }
    IAProduct::SetProducts(std::move(*products));
}
