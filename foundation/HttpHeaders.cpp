#include "foundation/HttpHeaders.h"

#include <charconv>
#include <limits>

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A whole non-negative decimal number, nothing else.
std::optional<std::int64_t> ParseCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::string_view> HttpHeaders::Value(std::string_view line, std::string_view name) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !EqualsIgnoringCase(Trim(line.substr(0, colon)), name)) {
        return std::nullopt;
    }
    return Trim(line.substr(colon + 1));
}

std::optional<HttpHeaders::Status> HttpHeaders::ParseStatusLine(std::string_view line) {
    if (!line.starts_with("HTTP/")) {
        return std::nullopt;
    }
    const std::string_view rest = Trim(line);
    const auto space = rest.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view text = Trim(rest.substr(space + 1));
    const auto code = ParseCount(text.substr(0, text.find(' ')));
    if (!code || *code < 100 || *code > 999) {
        return std::nullopt;
    }
    return Status{static_cast<long>(*code), std::string(text)};
}

std::optional<std::int64_t> HttpHeaders::ParseContentLength(std::string_view line) {
    const auto value = HttpHeaders::Value(line, "Content-Length");
    return value ? ParseCount(*value) : std::nullopt;
}

std::optional<HttpHeaders::ContentRange> HttpHeaders::ParseContentRange(std::string_view line) {
    auto value = HttpHeaders::Value(line, "Content-Range");
    if (!value || !value->starts_with("bytes")) {
        return std::nullopt;
    }
    const std::string_view rangeText = Trim(value->substr(5));
    const auto slash = rangeText.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    ContentRange range;
    const std::string_view span = Trim(rangeText.substr(0, slash));
    const std::string_view total = Trim(rangeText.substr(slash + 1));
    if (total != "*") {
        const auto t = ParseCount(total);
        if (!t) {
            return std::nullopt;
        }
        range.total = *t;
    }
    if (span != "*") {
        const auto dash = span.find('-');
        if (dash == std::string_view::npos) {
            return std::nullopt;
        }
        const auto first = ParseCount(Trim(span.substr(0, dash)));
        const auto last = ParseCount(Trim(span.substr(dash + 1)));
        if (!first || !last || *last < *first) {
            return std::nullopt;
        }
        // The span's length, last - first + 1, must be a 64-bit count, and the span must lie
        // within the total when one is given.
        if (*last == std::numeric_limits<std::int64_t>::max() || (range.total >= 0 && *last >= range.total)) {
            return std::nullopt;
        }
        range.first = *first;
        range.last = *last;
    } else if (range.total < 0) {
        return std::nullopt; // "bytes */*" says nothing
    }
    return range;
}

bool HttpHeaders::IsEndOfHeaders(std::string_view line) {
    return line == "\r\n" || line == "\n";
}
