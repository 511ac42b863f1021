#pragma once

// HttpHeaders: readers of the reply header lines that the HTTP transfers look at. Each takes one
// raw line as libcurl hands it over (line end included) and answers nothing when the line is not of
// its kind or is malformed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class HttpHeaders {
public:
    HttpHeaders() = delete;

    struct Status {
        long code = 0;
        std::string text; // "404 Not Found": the code and the reason phrase
    };
    // "HTTP/1.1 404 Not Found"
    static std::optional<Status> ParseStatusLine(std::string_view line);

    // "Content-Length: 1234" (any letter case)
    static std::optional<std::int64_t> ParseContentLength(std::string_view line);

    // "Content-Range: bytes 100-199/1000", "bytes 100-199/*" or "bytes */1000"; an absent part is -1.
    // A span past the total, or one whose length is no 64-bit count, is malformed.
    struct ContentRange {
        std::int64_t first = -1;
        std::int64_t last = -1;
        std::int64_t total = -1;
    };
    static std::optional<ContentRange> ParseContentRange(std::string_view line);

    // The value of a "Name: value" line whose name is `name` (any letter case), without the blanks
    // around it.
    static std::optional<std::string_view> Value(std::string_view line, std::string_view name);

    // Whether the line is the empty line that ends a reply's headers.
    static bool IsEndOfHeaders(std::string_view line);
};
