/*
 * Checks that a member's value or an array's elements are cut out of JSON text exactly as written,
 * inner spaces and escapes included, without being parsed into values.
 */
#include "services/RawJson.h"

#include <gtest/gtest.h>

#include <string>

TEST(RawJsonTest, AMembersValueIsFoundAsItStands) {
    struct Case {
        const char* object;
        const char* name;
        const char* value; // null: none
    };
    // Brackets, commas and escaped quotes inside strings must not end a value. Names are compared
    // after unescaping, the last of two equal names wins, and a nested member or an array at the
    // top does not match.
    const Case cases[] = {
        {R"({"a":1,"o":{ "x" : [1, "}", {"y":"\"]"}] },"b":2})", "o", R"({ "x" : [1, "}", {"y":"\"]"}] })"},
        {R"(  { "o" :  "text with , and }"  } )", "o", R"("text with , and }")"},
        {R"({"\u006f":true})", "o", "true"},
        {R"({"o":1,"o":{"last":2}})", "o", R"({"last":2})"},
        {R"({"oo":1,"p":{"o":2}})", "o", nullptr},
        {R"({})", "o", nullptr},
        {R"([{"o":1}])", "o", nullptr},
        {R"({"o":-1.5e3})", "o", "-1.5e3"},
    };
    for (const Case& c : cases) {
        const auto found = RawJsonMember(c.object, c.name);
        if (c.value == nullptr) {
            EXPECT_FALSE(found) << c.object;
        } else {
            ASSERT_TRUE(found) << c.object;
            EXPECT_EQ(std::string(*found), c.value) << c.object;
        }
    }
}

TEST(RawJsonTest, AnArraysElementsAreFoundAsTheyStand) {
    const auto elements = RawJsonElements(R"( [ {"a":"],"} , "x" ,3,[1,[2]] ] )");
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 4u);
    EXPECT_EQ((*elements)[0], R"({"a":"],"})");
    EXPECT_EQ((*elements)[1], R"("x")");
    EXPECT_EQ((*elements)[2], "3");
    EXPECT_EQ((*elements)[3], "[1,[2]]");
    // An empty array gives an empty list, while text that is no array gives no list at all.
    EXPECT_TRUE(RawJsonElements("[]")->empty());
    EXPECT_FALSE(RawJsonElements(R"({"a":1})"));
}
