// Composite format texts from terms and scenes: places with indexes, widths and number formats, literal
// braces, and places that cannot be filled left as they are written.

#include "platform/CompositeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::CompositeFormat;
using platform::FormatArg;

namespace {

TEST(CompositeFormatTest, PlacesTakeTheirArgumentsInTheirFormats) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"{0}秒", {5}, "5秒"},
        {"{0:00}:{1:00}", {3, 7}, "03:07"},
        {"{0:00}:{1:00}:{2:00}", {1, 0, 59}, "01:00:59"},
        {"{0:00}", {123}, "123"},
        {"{0:00}", {-5}, "-05"},
        {"+{0}", {250}, "+250"},
        {"×{0}", {std::int64_t{3'000'000'000}}, "×3000000000"},
        {"{1}{0}", {"a", "b"}, "ba"},
        {"{0}/{0}", {7}, "7/7"},
        {"{0:D6}", {42}, "000042"},
        {"{0:X2}{1:x2}", {255, 171}, "FFab"},
        {"{0}", {1.5f}, "1.5"},
        {"{0}", {0.1}, "0.1"},
        {"{0:F2}", {3.14159f}, "3.14"},
        {"{0:F1}", {2}, "2.0"},
        {"{0:0.0}", {2.25f}, "2.3"},
        {"{0:00.00}", {-1.5f}, "-01.50"},
        {"{0}{1:F2}", {"¥", 6.0f}, "¥6.00"},
        {"{0}", {true}, "True"},
        {"{0:F2}", {"文字"}, "文字"},
        {"[{0,4}]", {7}, "[   7]"},
        {"[{0,-4}]", {"金币"}, "[金币  ]"},
        {"{{0}} {0}", {1}, "{0} 1"},
        {"a}}b", {}, "a}b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompositeFormat(c.format, c.args), c.expected) << c.format;
    }
}

TEST(CompositeFormatTest, PlacesThatCannotBeFilledStayAsWritten) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"{1}秒", {5}, "{1}秒"},      // no such argument
        {"{0}", {}, "{0}"},           // no arguments at all
        {"{x} {0}", {1}, "{x} 1"},    // not an index
        {"{0:D2}", {1.5f}, "{0:D2}"}, // an integer format for a float
        {"{0:Q}", {3}, "{0:Q}"},      // no such format
        {"{0,abc}", {3}, "{0,abc}"},  // not a width
        {"剩余{0", {3}, "剩余{0"},    // never closed
        {"{}", {3}, "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompositeFormat(c.format, c.args), c.expected) << c.format;
    }
}

} // namespace
