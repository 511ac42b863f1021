// The main screen's currency counters: the balances shown every frame, a fly effect counting up icon by
// icon from the start value to the new balance, a second effect refused while one runs, and a tap
// opening the store tab.

#include "services/MyPlayer.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/menus/UICurrencyCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurrencyCounterTest : public testing::Test {
protected:
    void SetUp() override {
        auto data = std::make_shared<PlayerData>();
        data->mGameCurrency = 1000;
        data->mDiamond = 20;
        ASSERT_TRUE(screen.SignIn("玩家一", data));
        ASSERT_TRUE(screen.Load("Main"));
        screen.Step(2);
    }

    std::string Shown(const std::string& counter) {
        const auto texts = screen.Texts("UIMain/顶栏/" + counter);
        return texts.empty() ? std::string() : texts.front();
    }

    // The readings of a counter, one per change, while its effect runs (bounded).
    std::vector<std::string> Readings(const std::string& counter, const engine::Handle<UIGetItemFly>& fly) {
        std::vector<std::string> seen;
        for (int frame = 0; frame < 900 && fly->正在进行中; ++frame) {
            screen.Step();
            const std::string now = Shown(counter);
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
        }
        return seen;
    }

    MenuScreen screen;
};

TEST_F(CurrencyCounterTest, TheCountersShowTheBalances) {
    EXPECT_EQ(Shown("游戏币"), "1000");
    EXPECT_EQ(Shown("钻石"), "20");
    MyPlayer::instance()->diamond(35);
    screen.Step();
    EXPECT_EQ(Shown("钻石"), "35");
}

TEST_F(CurrencyCounterTest, AGameCurrencyFlyCountsUpFromTheStartToTheNewBalance) {
    const auto counter = UIGameCurrency::instance();
    ASSERT_TRUE(counter);
    MyPlayer::instance()->gameCurrency(1500); // the balance pushed before the reward
    ASSERT_TRUE(counter->ShowGetFly(1000, 500, {640, 360}));
    screen.Step();
    EXPECT_EQ(Shown("游戏币"), "1000") << "the per-frame refresh waits for the effect";
    EXPECT_FALSE(counter->ShowGetFly(1500, 10, {640, 360})) << "one effect at a time";
    const auto seen = Readings("游戏币", counter->获取游戏币);
    ASSERT_FALSE(counter->获取游戏币->正在进行中);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], "1014") << "36 icons of 13.89, shown rounded up";
    EXPECT_EQ(seen.back(), "1500");
    screen.Step();
    EXPECT_EQ(Shown("游戏币"), "1500");
}

TEST_F(CurrencyCounterTest, AFewDiamondsFlyAtLeastEightIcons) {
    const auto counter = UIDiamond::instance();
    ASSERT_TRUE(counter);
    MyPlayer::instance()->diamond(23);
    ASSERT_TRUE(counter->ShowGetFly(20, 3, {640, 360}));
    std::vector<std::string> seen = Readings("钻石", counter->获取钻石);
    EXPECT_THAT(seen, testing::ElementsAre("20", "21", "22", "23")) << "eight arrivals of 0.375";
}

TEST_F(CurrencyCounterTest, TappingACounterOpensTheStore) {
    ASSERT_TRUE(screen.Tap("UIMain/顶栏/钻石"));
    screen.Step(20);
    EXPECT_TRUE(screen.IsShown("UIMain/商店界面"));
}

} // namespace
