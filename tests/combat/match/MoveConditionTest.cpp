#include "combat/match/MoveCondition.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace {

TEST(MoveCondition, EmptySourcesMakeAnEmptyCondition) {
    EXPECT_FALSE(MoveCondition());
    EXPECT_FALSE(MoveCondition(std::function<bool()>()));
    bool (*none)() = nullptr;
    EXPECT_FALSE(MoveCondition(none));
}

TEST(MoveCondition, AsksTheHeldCallableEachTime) {
    int asked = 0;
    MoveCondition always([&asked] { return ++asked < 3; });
    ASSERT_TRUE(always);
    EXPECT_TRUE(always());
    EXPECT_TRUE(always());
    EXPECT_FALSE(always());
    EXPECT_EQ(asked, 3);

    MoveCondition fromFunction(std::function<bool()>([] { return true; }));
    ASSERT_TRUE(fromFunction);
    EXPECT_TRUE(fromFunction());
}

TEST(MoveCondition, MovingHandsOverTheCapturesAndEndsThemOnce) {
    auto token = std::make_shared<int>(7);
    {
        MoveCondition first(
            [token, padding = std::array<long, 3>{}] { return *token == 7 && padding[0] == 0; });
        EXPECT_EQ(token.use_count(), 2);
        MoveCondition second(std::move(first));
        EXPECT_FALSE(first); // NOLINT: the moved-from condition is empty by contract
        ASSERT_TRUE(second);
        EXPECT_TRUE(second());
        EXPECT_EQ(token.use_count(), 2);
        MoveCondition third([] { return false; });
        third = std::move(second);
        EXPECT_TRUE(third());
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
