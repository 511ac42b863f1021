/*
 * Masks secrets in configuration before it is logged, with one path for key=value lines and one
 * for JSON, both relying on IsSecretKey to judge names. The text path copies line by line and
 * keeps the line breaks; the JSON path parses, edits the tree in place and writes it out again, so
 * the original spacing is lost while the member order is kept.
 */
#include "services/ConfigRedaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

void RedactMembers(nlohmann::ordered_json& json) {
    if (json.is_object()) {
        for (auto& [name, value] : json.items()) {
            if (ConfigRedaction::IsSecretKey(name)) {
                // Replaces the whole value, so an object or array under a secret name disappears
                // with everything in it.
                value = std::string(ConfigRedaction::kRedacted);
            } else {
                RedactMembers(value);
            }
        }
    } else if (json.is_array()) {
        for (auto& element : json) {
            RedactMembers(element);
        }
    }
}

} // namespace

// Matches anywhere in the name, so "ApiKey" is secret through "key", and so is "monkey"; the marks
// must stay lower case because the name is lowered first.
bool ConfigRedaction::IsSecretKey(std::string_view key) {
    static constexpr std::array<std::string_view, 5> kMarks{"password", "pwd", "secret", "token", "key"};
    const std::string lower = Lower(key);
    return std::any_of(kMarks.begin(), kMarks.end(),
                       [&](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

std::string ConfigRedaction::RedactText(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    // The bound includes text.size() so that a text ending in a line break gets one last empty
    // line and leaves through the break below.
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        const std::size_t equals = line.find('=');
        const bool comment = line.find_first_not_of(" \t") != std::string_view::npos &&
                             line[line.find_first_not_of(" \t")] == '#';
        if (!comment && equals != std::string_view::npos && IsSecretKey(line.substr(0, equals))) {
            // Cuts at the first '=', so "token=a=b" becomes "token=***".
            out.append(line.substr(0, equals + 1)).append(kRedacted);
        } else {
            out.append(line);
        }
        if (end == text.size()) {
            break;
        }
        // Each break character is copied singly; "\r\n" is seen as two breaks around an empty line
        // and comes out unchanged.
        out.push_back(text[end]);
        at = end + 1;
    }
    return out;
}

std::string ConfigRedaction::RedactJson(std::string_view text) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return "(" + std::to_string(text.size()) + " bytes, not JSON)";
    }
    RedactMembers(json);
    return json.dump();
}
