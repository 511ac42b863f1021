#pragma once

// RawJson: pieces of a JSON text exactly as they stand in it, byte for byte. A signed purchase is
// checked against the text the billing service signed, so its JSON must be handed on as it arrived:
// parsing it and writing it out again may reorder members, change spacing or escapes, and break the
// signature.
//
// The text must already be known to be valid JSON (parse it first); these only find the spans.

#include <optional>
#include <string_view>
#include <vector>

// The text of the value of member `name` of the JSON object `objectText` (the last one when the
// name repeats, as a parser keeps it); empty when the text is not an object or has no such member.
std::optional<std::string_view> RawJsonMember(std::string_view objectText, std::string_view name);

// The texts of the elements of the JSON array `arrayText`, in order; empty when it is not an array.
std::optional<std::vector<std::string_view>> RawJsonElements(std::string_view arrayText);
