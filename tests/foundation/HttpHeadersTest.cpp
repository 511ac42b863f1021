#include "foundation/HttpHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

TEST(HttpHeadersTest, ContentRangeIsReadOnlyWhenItsSpanIsACountWithinTheTotal) {
    struct Case {
        const char* line;
        std::optional<HttpHeaders::ContentRange> expected;
    };
    using R = HttpHeaders::ContentRange;
    const Case cases[] = {
        {"Content-Range: bytes 100-199/1000\r\n", R{100, 199, 1000}},
        {"content-range: bytes 100-199/*\r\n", R{100, 199, -1}},
        {"Content-Range: bytes */1000\r\n", R{-1, -1, 1000}},
        {"Content-Range: bytes 0-9223372036854775806/*\r\n", R{0, 9223372036854775806, -1}},
        {"Content-Range: bytes 0-9223372036854775807/*\r\n", std::nullopt}, // length 2^63
        {"Content-Range: bytes 0-99/50\r\n", std::nullopt},                 // past the total
        {"Content-Range: bytes 0-50/50\r\n", std::nullopt},
        {"Content-Range: bytes 0-99999999999999999999/*\r\n", std::nullopt},
        {"Content-Range: bytes 9-8/100\r\n", std::nullopt},
        {"Content-Range: bytes */*\r\n", std::nullopt},
        {"Content-Range: bytes -1-5/100\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = HttpHeaders::ParseContentRange(c.line);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->first, c.expected->first) << c.line;
            EXPECT_EQ(parsed->last, c.expected->last) << c.line;
            EXPECT_EQ(parsed->total, c.expected->total) << c.line;
        }
    }
}

TEST(HttpHeadersTest, ContentLengthIsAWholeNonNegative64BitCount) {
    EXPECT_EQ(HttpHeaders::ParseContentLength("Content-Length: 9223372036854775807\r\n"), INT64_MAX);
    for (const char* bad : {"Content-Length: 99999999999999999999\r\n", "Content-Length: -1\r\n",
                            "Content-Length: 12x\r\n", "Content-Length:\r\n"}) {
        EXPECT_FALSE(HttpHeaders::ParseContentLength(bad)) << bad;
    }
}

} // namespace
