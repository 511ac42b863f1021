// The real-money product catalogue: lookups by id and by recharge shelf, and the server's shelf map.

#include "services/IAProduct.h"

#include "net/messages/PlayerStateMsgs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The catalogue and the shelf map are static, so they are emptied before and after each test.
class IAProductTest : public ::testing::Test {
protected:
    void SetUp() override { IAProduct::ResetForTests(); }
    void TearDown() override { IAProduct::ResetForTests(); }

    // Each pair is a shelf index and the product id sold there.
    static void Push(std::vector<std::pair<std::int32_t, std::string>> pairs) {
        IAProduct::HandleCmdAppleProductIds(std::make_shared<Msgs::CmdAppleProductIds>(std::move(pairs)));
    }
};

} // namespace

TEST_F(IAProductTest, ShelfFindsItsProductOnlyWhenMapAndCatalogueBothKnowIt) {
    EXPECT_FALSE(IAProduct::GetIAProductByDiamondStoreShelvesIndex(3));

    IAProduct::SetProducts(
        {{"diamonds_60", "HK$8.00", "HK$", "HKD"}, {"diamonds_300", "HK$38.00", "HK$", "HKD"}});
    EXPECT_FALSE(IAProduct::GetIAProductByDiamondStoreShelvesIndex(3)) << "no shelf map yet";

    // Shelf 4 points to an id that the catalogue lacks. The message is accepted all the same; the
    // gap only shows at lookup.
    Push({{3, "diamonds_300"}, {4, "diamonds_unknown"}});
    const auto found = IAProduct::GetIAProductByDiamondStoreShelvesIndex(3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->price, "HK$38.00");
    EXPECT_FALSE(IAProduct::GetIAProductByDiamondStoreShelvesIndex(4)) << "mapped, but not reported";

    // The catalogue is replaced as a whole; the map stays.
    IAProduct::SetProducts({{"diamonds_unknown", "8", "$", "USD"}});
    // Shelf 3 still maps to diamonds_300, which the new catalogue no longer has, while shelf 4's
    // product has now appeared. Both steps are looked up at each call, so either side may arrive
    // first.
    EXPECT_FALSE(IAProduct::GetIAProductByDiamondStoreShelvesIndex(3));
    ASSERT_TRUE(IAProduct::GetIAProductByDiamondStoreShelvesIndex(4));
}

TEST_F(IAProductTest, LaterPairForTheSameShelfOverwritesAndTheMapIsNeverCleared) {
    Push({{1, "a"}, {2, "b"}, {1, "c"}});
    Push({{2, "d"}});
    // Neither an empty list nor a message built without one removes an entry.
    Push({});
    IAProduct::HandleCmdAppleProductIds(std::make_shared<Msgs::CmdAppleProductIds>());

    const auto& map = IAProduct::mShelvesIndexMapProductId();
    ASSERT_EQ(map.size(), 2u);
    // Shelf 1 went from "a" to "c" within one message, and shelf 2 from "b" to "d" across two.
    EXPECT_EQ(map.at(1), "c");
    EXPECT_EQ(map.at(2), "d");
}

TEST_F(IAProductTest, ByIdGivesTheFirstMatch) {
    IAProduct::SetProducts({{"x", "1", "$", "USD"}, {"x", "2", "$", "USD"}});
    ASSERT_TRUE(IAProduct::GetIAProductById("x"));
    // Both products with id "x" stay in the catalogue; the lookup stops at the earlier one.
    EXPECT_EQ(IAProduct::GetIAProductById("x")->price, "1");
    EXPECT_FALSE(IAProduct::GetIAProductById("y"));
}
