#pragma once

// Splitting texts at one separator character, as the configuration lists and the plugins' answers
// are written: "a;b;;c".

#include <string>
#include <string_view>
#include <vector>

// Every piece, empty ones included: "a,,b" gives "a", "", "b"; "" gives one empty piece. The pieces
// view `text`.
std::vector<std::string_view> SplitText(std::string_view text, char separator);

// The pieces that are not empty: "a;;b;" gives "a", "b"; "" gives none.
std::vector<std::string> SplitNonEmpty(std::string_view text, char separator);
