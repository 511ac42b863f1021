// JSON from outside the program, through every reader of it: the server configuration (its log line
// and its table), the platform bridge's answers (billing purchases and held purchases, sign-in answers,
// product texts) and the presentation assets (animation set-ups, materials, data assets). Nothing may
// crash, throw or run out of stack. What the bounded parse accepts is nested within its limit; the log
// line of a configuration is itself JSON whose values are "***" except for the harmless keys; product
// texts are whole products; an animation set-up's clips and transitions name what exists.

#include "engine/AnimatorSetup.h"
#include "engine/Console.h"
#include "engine/Material.h"
#include "foundation/Config.h"
#include "foundation/ConfigRedaction.h"
#include "foundation/Util.h"
#include "platform/BoundedJson.h"
#include "services/GoogleIAB.h"
#include "services/OAuthStringer.h"
#include "services/ProductInfoText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How deeply a parsed value nests, walked with a stack of its own.
template <class Json>
std::size_t DepthOf(const Json& root) {
    std::vector<std::pair<const Json*, std::size_t>> pending{{&root, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) {
            continue;
        }
        deepest = std::max(deepest, depth + 1);
        for (const auto& element : *value) {
            pending.emplace_back(&element, depth + 1);
        }
    }
    return deepest;
}

void ServerConfiguration(std::string_view text) {
    const std::string logged = ConfigRedaction::RedactJson(text);
    const auto json = platform::ParseBoundedJson<nlohmann::ordered_json>(text, platform::kServerConfigJson);
    if (!json) {
        if (logged.empty() || logged.front() != '(') {
            std::abort(); // a refused text is given by its length only
        }
        return;
    }
    if (DepthOf(*json) > platform::kServerConfigJson.maxDepth) {
        std::abort();
    }
    if (!json->is_object()) {
        return;
    }
    const auto line = platform::ParseBoundedJson<nlohmann::ordered_json>(logged, {std::size_t{64} << 20, 1});
    if (!line || !line->is_object() || line->size() != json->size()) {
        std::abort();
    }
    for (const auto& [name, value] : line->items()) {
        const bool shown = ConfigRedaction::IsShownKey(name) && json->at(name).is_primitive();
        if (!shown &&
            !(value.is_string() && value.get_ref<const std::string&>() == ConfigRedaction::kRedacted)) {
            std::abort(); // a value that is not known to be harmless reached the log
        }
    }
    Config table;
    try {
        table.SetContent(*json);
    } catch (const std::invalid_argument&) {
        // a null member: the caller treats the download as malformed
    }
}

void BridgeAnswers(std::string_view text) {
    GoogleIAB::BuyResult(text);
    GoogleIAB::NotifyInventory(text);
    for (const auto& order : GoogleIAB::mOrders()) {
        if (!platform::ParseBoundedJson<nlohmann::json>(order.originalJson, platform::kBridgeAnswerJson)) {
            std::abort(); // an order is only made of purchase data that reads as JSON
        }
    }
    GoogleIAB::ResetForTests();

    OAuthStringer signIn;
    for (int i = 0; i < 3; ++i) {
        signIn.ListenGoogleAuthResult(nullptr, [](const std::shared_ptr<OAuthResult>&) {});
    }
    signIn.GoogleAuthResult(text);
    if (signIn.OpenRequests() < 2) {
        std::abort(); // one answer closes one request at most
    }

    for (const ProductFieldOrder order :
         {ProductFieldOrder::CodeThenSymbol, ProductFieldOrder::SymbolThenCode}) {
        const auto products = ProductInfoText::Parse(text, order);
        if (products &&
            products->size() * ProductInfoText::kFieldsPerProduct != ProductInfoText::FieldCount(text)) {
            std::abort();
        }
    }
}

void PresentationAssets(std::string_view text) {
    if (const auto setup = engine::AnimatorSetup::Parse("Fuzz", text, "fuzz.controller")) {
        if (setup->layers.empty()) {
            std::abort();
        }
        for (const auto& clip : setup->clips) {
            if (clip.layer >= setup->layers.size()) {
                std::abort();
            }
        }
        for (const auto& transition : setup->transitions) {
            if (setup->FindClip(transition.to) == nullptr) {
                std::abort();
            }
        }
    }
    (void)engine::Material::Parse("Fuzz", text, "fuzz.material");
    if (const auto data = platform::ParseBoundedJson<nlohmann::ordered_json>(text, platform::kAssetJson)) {
        if (DepthOf(*data) > platform::kAssetJson.maxDepth) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        engine::Console::SetSink([](engine::ConsoleLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ServerConfiguration(text);
    BridgeAnswers(text);
    PresentationAssets(text);
    return 0;
}
