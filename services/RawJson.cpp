/*
 * Finds spans in JSON text by moving an index over it, without building a tree of the values. What
 * the two public functions return are views into the caller's text, so they hold only as long as
 * that text does. Both walk a single level and step over each nested value whole; the Skip helpers
 * take a position and return the one where the walk goes on.
 */
#include "services/RawJson.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// No real position can equal npos. Callers test for it before they use a result as an index.
constexpr std::size_t kBroken = std::string_view::npos;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

// One past the closing quote of the string that opens at `at`.
std::size_t SkipString(std::string_view text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '"') {
            return at + 1;
        }
    }
    return kBroken;
}

// One past the end of the value that starts at `at`.
std::size_t SkipValue(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return kBroken;
    }
    const char first = text[at];
    if (first == '"') {
        return SkipString(text, at);
    }
    if (first == '{' || first == '[') {
        // One count serves both kinds of bracket, which is enough because the text is valid JSON.
        // For `{"a":[1]}` it goes 1, 2, 1, 0 and the result is 9, the length of the text.
        int depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            // Strings are stepped over whole, so that a bracket inside one, as in `["]"]`, does
            // not change the depth.
            if (c == '"') {
                at = SkipString(text, at);
                if (at == kBroken) {
                    return kBroken;
                }
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) {
                    return at + 1;
                }
            }
            ++at;
        }
        return kBroken;
    }
    // A number or a literal.
    while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !IsSpace(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

std::optional<std::string_view> RawJsonMember(std::string_view objectText, std::string_view name) {
    std::size_t at = SkipSpace(objectText, 0);
    if (at >= objectText.size() || objectText[at] != '{') {
        return std::nullopt;
    }
    at = SkipSpace(objectText, at + 1);
    if (at < objectText.size() && objectText[at] == '}') {
        return std::nullopt;
    }
    // Held back until the closing brace: a later member of the same name replaces it, and an
    // object that breaks off afterwards yields nothing.
    std::optional<std::string_view> found;
    while (at < objectText.size() && objectText[at] == '"') {
        const std::size_t keyEnd = SkipString(objectText, at);
        if (keyEnd == kBroken) {
            return std::nullopt;
        }
        // The key as a parser reads it (escapes resolved).
        const nlohmann::json key = nlohmann::json::parse(objectText.substr(at, keyEnd - at), nullptr, false);
        at = SkipSpace(objectText, keyEnd);
        if (at >= objectText.size() || objectText[at] != ':') {
            return std::nullopt;
        }
        at = SkipSpace(objectText, at + 1);
        const std::size_t valueEnd = SkipValue(objectText, at);
        if (valueEnd == kBroken) {
            return std::nullopt;
        }
        if (key.is_string() && key.get_ref<const std::string&>() == name) {
            // A string value keeps its quotes: `{"a": "x"}` gives `"x"`, three characters.
            found = objectText.substr(at, valueEnd - at);
        }
        at = SkipSpace(objectText, valueEnd);
        if (at < objectText.size() && objectText[at] == ',') {
            at = SkipSpace(objectText, at + 1);
            continue;
        }
        if (at < objectText.size() && objectText[at] == '}') {
            return found;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string_view>> RawJsonElements(std::string_view arrayText) {
    std::size_t at = SkipSpace(arrayText, 0);
    if (at >= arrayText.size() || arrayText[at] != '[') {
        return std::nullopt;
    }
    std::vector<std::string_view> elements;
    at = SkipSpace(arrayText, at + 1);
    // An empty array gives an empty list, which callers can tell from the nullopt of a text that
    // is not an array.
    if (at < arrayText.size() && arrayText[at] == ']') {
        return elements;
    }
    while (at < arrayText.size()) {
        const std::size_t end = SkipValue(arrayText, at);
        if (end == kBroken) {
            return std::nullopt;
        }
        elements.push_back(arrayText.substr(at, end - at));
        at = SkipSpace(arrayText, end);
        if (at < arrayText.size() && arrayText[at] == ',') {
            at = SkipSpace(arrayText, at + 1);
            continue;
        }
        if (at < arrayText.size() && arrayText[at] == ']') {
            return elements;
        }
        return std::nullopt;
    }
    return std::nullopt;
}
