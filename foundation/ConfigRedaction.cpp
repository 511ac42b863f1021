#include "foundation/ConfigRedaction.h"

#include "foundation/UnicodeText.h"
#include "platform/BoundedJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>

bool ConfigRedaction::IsShownKey(std::string_view key) {
    return std::find(kShownKeys.begin(), kShownKeys.end(), key) != kShownKeys.end();
}

std::string ConfigRedaction::RedactText(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        const std::string_view trimmed = UnicodeText::Trim(line);
        const bool comment = !trimmed.empty() && trimmed.front() == '#';
        if (!comment) {
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) {
                // The table keeps such a line as a key without a value.
                out.append(IsShownKey(trimmed) || trimmed.empty() ? line : kRedacted);
            } else if (IsShownKey(UnicodeText::Trim(line.substr(0, equals)))) {
                out.append(line);
            } else {
                out.append(line.substr(0, equals + 1)).append(kRedacted);
            }
        }
        if (end == text.size()) {
            break;
        }
        if (!comment) {
            out.push_back(text[end]);
        }
        at = end + 1;
    }
    return out;
}

std::string ConfigRedaction::RedactJson(std::string_view text) {
    platform::JsonRefusal refusal = platform::JsonRefusal::None;
    const auto json =
        platform::ParseBoundedJson<nlohmann::ordered_json>(text, platform::kServerConfigJson, &refusal);
    if (!json) {
        return "(" + std::to_string(text.size()) + " bytes, " +
               std::string(platform::JsonRefusalText(refusal)) + ")";
    }
    if (!json->is_object()) {
        return "(" + std::to_string(text.size()) + " bytes, not a JSON object)";
    }
    // Only the members of the top level: the table keeps nothing of a nested value but a placeholder, so
    // nothing below is walked, and a shown value is written only when it is a plain value.
    std::string out = "{";
    for (const auto& [name, value] : json->items()) {
        if (out.size() > 1) {
            out += ',';
        }
        out += nlohmann::ordered_json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += ':';
        if (IsShownKey(name) && value.is_primitive()) {
            out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            out += '"';
            out += kRedacted;
            out += '"';
        }
    }
    out += '}';
    return out;
}
