#pragma once

// BoundedJson: the one way JSON that comes from outside the program (servers, the platform bridge) or
// from content is parsed. The text is refused before parsing when it is longer than its limit or nested
// deeper than its limit, so that nothing that walks the value later (writing it out, copying it,
// comparing it) can run out of stack, and the parser never throws: a refusal is a reason, never the
// parser's message (which quotes the text, and the text may hold a secret).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace platform {

struct JsonLimits {
    std::size_t maxBytes = 0;
    // Objects and arrays inside one another; a flat object is depth 1.
    std::size_t maxDepth = 64;
};

// What the server configuration, the platform bridge's answers and the presentation assets may be.
inline constexpr JsonLimits kServerConfigJson{std::size_t{1} << 20, 16};
inline constexpr JsonLimits kBridgeAnswerJson{std::size_t{1} << 20, 32};
inline constexpr JsonLimits kAssetJson{std::size_t{8} << 20, 64};

enum class JsonRefusal { None, TooLarge, TooDeep, NotJson };

// A fixed text for the log: "too large", "nested too deeply", "not valid JSON" (empty for None).
std::string_view JsonRefusalText(JsonRefusal refusal);

// How deeply the text's objects and arrays nest (strings are skipped), without recursion; it stops
// counting, and answers `stopAt`, as soon as that depth is passed.
std::size_t JsonNesting(std::string_view text, std::size_t stopAt);

// The parsed value, or nothing with `refusal` (when given) saying why.
template <class Json>
std::optional<Json> ParseBoundedJson(std::string_view text, const JsonLimits& limits,
                                     JsonRefusal* refusal = nullptr);

extern template std::optional<nlohmann::json>
ParseBoundedJson<nlohmann::json>(std::string_view, const JsonLimits&, JsonRefusal*);
extern template std::optional<nlohmann::ordered_json>
ParseBoundedJson<nlohmann::ordered_json>(std::string_view, const JsonLimits&, JsonRefusal*);

} // namespace platform
