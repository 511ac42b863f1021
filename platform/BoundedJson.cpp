/*
 * Parses JSON text only after it passes a size limit and a nesting limit. The length test comes
 * first, so the linear nesting scan never runs over an oversized text, and the tree is built last.
 * Each outcome is reported through the optional refusal pointer.
 */
#include "platform/BoundedJson.h"

namespace platform {

std::string_view JsonRefusalText(JsonRefusal refusal) {
    switch (refusal) {
    case JsonRefusal::TooLarge:
        return "too large";
    case JsonRefusal::TooDeep:
        return "nested too deeply";
    case JsonRefusal::NotJson:
        return "not valid JSON";
    case JsonRefusal::None:
    default:
        return {};
    }
}

// Counts open brackets outside strings: {"a":[1]} gives 2. Once the depth passes stopAt it returns
// stopAt + 1 without reading on, so a larger result is not the true depth.
std::size_t JsonNesting(std::string_view text, std::size_t stopAt) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string.
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAt) {
                    return stopAt + 1;
                }
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            // The depth test keeps a stray closing bracket from wrapping the unsigned count.
            --depth;
        }
    }
    return deepest;
}

template <class Json>
std::optional<Json> ParseBoundedJson(std::string_view text, const JsonLimits& limits, JsonRefusal* refusal) {
    const auto refuse = [refusal](JsonRefusal why) -> std::optional<Json> {
        if (refusal != nullptr) {
            *refusal = why;
        }
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes) {
        return refuse(JsonRefusal::TooLarge);
    }
    // A text that is not JSON may count wrongly here; the parser refuses it anyway, and the parser itself
    // keeps its own stack, so only a valid value needs the count to be right (it then is).
    if (JsonNesting(text, limits.maxDepth) > limits.maxDepth) {
        return refuse(JsonRefusal::TooDeep);
    }
    Json value;
    try {
        value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    } catch (const nlohmann::json::exception&) {
        return refuse(JsonRefusal::NotJson);
    }
    // With exceptions turned off, the parser reports bad syntax through a discarded value.
    if (value.is_discarded()) {
        return refuse(JsonRefusal::NotJson);
    }
    if (refusal != nullptr) {
        *refusal = JsonRefusal::None;
    }
    return value;
}

// Only these two JSON types are instantiated; another one needs a line here to link.
template std::optional<nlohmann::json> ParseBoundedJson<nlohmann::json>(std::string_view, const JsonLimits&,
                                                                        JsonRefusal*);
template std::optional<nlohmann::ordered_json>
ParseBoundedJson<nlohmann::ordered_json>(std::string_view, const JsonLimits&, JsonRefusal*);

} // namespace platform
