// The bounded JSON parse: what it refuses (too large, nested too deeply, not JSON) before anything
// walks the value, and that the nesting is counted past strings and escapes.

#include "platform/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::JsonRefusal;

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BoundedJsonTest, TextsAreParsedOrRefusedWithTheirReason) {
    struct Case {
        std::string text;
        JsonRefusal refusal;
    };
    const platform::JsonLimits limits{64, 4};
    const std::vector<Case> cases{
        {R"({"a":[1,{"b":2}]})", JsonRefusal::None}, {Nested(4), JsonRefusal::None},
        {Nested(5), JsonRefusal::TooDeep},           {R"({"a":"[[[[[[[[[[\"[[[[[[["})", JsonRefusal::None},
        {R"({"a":"\\"})", JsonRefusal::None},        {std::string(65, ' '), JsonRefusal::TooLarge},
        {"{not json", JsonRefusal::NotJson},         {R"({"a":"unterminated)", JsonRefusal::NotJson},
        {"\"\xff\"", JsonRefusal::NotJson},          {"", JsonRefusal::NotJson},
        {"[1e999]", JsonRefusal::NotJson},
    };
    for (const Case& c : cases) {
        JsonRefusal refusal = JsonRefusal::NotJson;
        const auto json = platform::ParseBoundedJson<nlohmann::json>(c.text, limits, &refusal);
        EXPECT_EQ(refusal, c.refusal) << c.text;
        EXPECT_EQ(json.has_value(), c.refusal == JsonRefusal::None) << c.text;
    }
}

TEST(BoundedJsonTest, DeepNestingIsRefusedWithoutRecursion) {
    // 300,000 levels: a parse that built this and walked it once per level would overflow the stack.
    const std::string deep = "{\"a\":" + Nested(300'000) + "}";
    JsonRefusal refusal = JsonRefusal::None;
    EXPECT_FALSE(platform::ParseBoundedJson<nlohmann::ordered_json>(deep, {1 << 20, 64}, &refusal));
    EXPECT_EQ(refusal, JsonRefusal::TooDeep);
    EXPECT_EQ(platform::JsonNesting(deep, 64), 65u) << "counting stops past the limit";
    EXPECT_EQ(platform::JsonRefusalText(refusal), "nested too deeply");
}

} // namespace
