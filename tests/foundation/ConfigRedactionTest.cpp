// What of a configuration reaches the log: every key, and a value only for the keys known to be
// harmless; a reply the bounded parse refuses only by its length and the reason.

#include "foundation/ConfigRedaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string text;
    std::string logged;
};

TEST(ConfigRedactionTest, TextLinesShowOnlyTheValuesOfHarmlessKeys) {
    const std::vector<Case> cases{
        {"AndroidConfigUrls=http://127.0.0.1/a;http://127.0.0.1/b",
         "AndroidConfigUrls=http://127.0.0.1/a;http://127.0.0.1/b"},
        {" GsPort = 9000 ", " GsPort = 9000 "},
        {"DelegateMagicPattern=Zx81-secret", "DelegateMagicPattern=***"},
        {"DeviceAccountPassword=Cs7#kQ2v9T", "DeviceAccountPassword=***"},
        {"UserPwd=x=y", "UserPwd=***"},
        {"SomethingNew=whatever", "SomethingNew=***"},
        {"A lone line that the table keeps as a key", "***"},
        {"A=1\r\n# DelegateMagicPattern=kept-out\nVersion=1.0.0\n\nB=2", "A=***\r\nVersion=1.0.0\n\nB=***"},
        {"version=1.0.0", "version=***"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigRedaction::RedactText(c.text), c.logged) << c.text;
    }
}

TEST(ConfigRedactionTest, JsonMembersShowOnlyTheValuesOfHarmlessKeys) {
    const std::vector<Case> cases{
        {R"({"Version":"1.0.0","GsPort":9000,"Maintain":false,"DelegateMagicPattern":"Zx81","LoginToken":"t"})",
         R"({"Version":"1.0.0","GsPort":9000,"Maintain":false,"DelegateMagicPattern":"***","LoginToken":"***"})"},
        {R"({"GsIp":{"nested":"secret"},"PingAddrs":["1.1.1.1"]})", R"({"GsIp":"***","PingAddrs":"***"})"},
        {R"({})", R"({})"},
        {R"([1,2])", "(5 bytes, not a JSON object)"},
        {R"({"LoginToken":"tok-cut)", "(22 bytes, not valid JSON)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigRedaction::RedactJson(c.text), c.logged) << c.text;
    }
}

TEST(ConfigRedactionTest, AReplyNestedTooDeeplyOrTooLargeIsGivenOnlyByItsLength) {
    // Far past the depth at which a walk of one call per level ran out of stack.
    const std::string deep = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    EXPECT_EQ(ConfigRedaction::RedactJson(deep),
              "(" + std::to_string(deep.size()) + " bytes, nested too deeply)");
    const std::string large = "{\"Version\":\"" + std::string(std::size_t{1} << 20, 'x') + "\"}";
    EXPECT_EQ(ConfigRedaction::RedactJson(large), "(" + std::to_string(large.size()) + " bytes, too large)");
}

} // namespace
