// The box opening: a ready box opened through its slot on the loopback main server, the cells revealed
// one by one in the server's order, closing refused until the last has appeared and then sending the
// currencies won flying into the counters; the grid's width; a second box during a reveal replacing
// the first.

#include "engine/GameObject.h"
#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "ui/menus/BoxTestSupport.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIOpenBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kWindow = "UIOpenBox/界面";

class BoxOpeningTest : public BoxScreenTest {
protected:
    // The cells shown now, by the names of their kinds, in the grid's order.
    std::vector<std::string> ShownCells() {
        std::vector<std::string> shown;
        const auto window = UIOpenBox::instance();
        for (const auto& child : window->物品列表->GetGameObject()->GetChildren()) {
            const auto content = child->FindChild("界面");
            if (child->IsActiveInHierarchy() && content && content->IsActiveSelf()) {
                shown.push_back(child->GetComponent<UIOpenBoxFragment>() ? "碎片" : "物品");
            }
        }
        return shown;
    }
    int ActiveCells() {
        int n = 0;
        for (const auto& child : UIOpenBox::instance()->物品列表->GetGameObject()->GetChildren()) {
            n += child->IsActiveSelf() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(BoxOpeningTest, AnOpenedBoxRevealsItsCellsInOrderAndClosingFliesTheCurrencies) {
    // Two hero fragments and game currency, then diamonds.
    Start(1000, 20, {3, 2, {{5001, 0}}, {{5001, {{3002, 4}, {3001, 2}, {1, 150}, {2, 3}}}}});
    ASSERT_TRUE(screen.Tap("UIMain/玩家界面/宝箱槽/宝箱槽1"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown(kWindow); }));
    const auto window = UIOpenBox::instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(MyPlayer::instance()->passwordCard(), 1) << "the balances came before the result";
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 1150);
    EXPECT_EQ(window->获得游戏币, 150);
    EXPECT_EQ(window->获得钻石, 3);
    EXPECT_EQ(window->物品列表->constraintCount, 4);
    EXPECT_TRUE(ShownCells().empty()) << "nothing before 0.3 s";

    // The server's order, each cell at its position among the grid's children.
    const auto children = window->物品列表->GetGameObject()->GetChildren();
    ASSERT_GE(children.size(), 4u);
    EXPECT_TRUE(children[0]->GetComponent<UIOpenBoxFragment>());
    EXPECT_TRUE(children[1]->GetComponent<UIOpenBoxFragment>());
    EXPECT_TRUE(children[2]->GetComponent<UIOpenBoxDefaultItem>());
    EXPECT_EQ(ActiveCells(), 4);
    // The hero fragment's bar: 4 held toward the unlock of the hero not owned.
    EXPECT_THAT(children[0]->GetComponent<UIOpenBoxFragment>()->碎片进度条->碎片数量->GetText(),
                testing::StartsWith("4/"));

    // Looked at 0.1, 0.5, 0.9, 1.3 and 1.7 s after the window came: the cells come at 0.3, 0.7, 1.1 and
    // 1.5 s, and closing is allowed from 1.9 s.
    std::vector<std::size_t> counts;
    screen.Step(6);
    for (int look = 0; look < 5; ++look) {
        if (look > 0) {
            StepSeconds(0.4f);
        }
        counts.push_back(ShownCells().size());
    }
    EXPECT_THAT(counts, testing::ElementsAre(0u, 1u, 2u, 3u, 4u));
    EXPECT_THAT(ShownCells(), testing::ElementsAre("碎片", "碎片", "物品", "物品"));
    EXPECT_THAT(screen.Texts(std::string(kWindow) + "/面板/物品列表"),
                testing::IsSupersetOf({"×4", "×2", "+150", "+3"}));
    EXPECT_FALSE(window->是否显示完毕);
    ASSERT_TRUE(screen.Tap(std::string(kWindow) + "/面板/关闭"));
    screen.Step(20);
    EXPECT_TRUE(screen.IsShown(kWindow)) << "no closing while cells are still appearing";

    ASSERT_TRUE(screen.WaitUntil([&] { return window->是否显示完毕; }));
    ASSERT_TRUE(screen.Tap(std::string(kWindow) + "/面板/关闭"));
    ASSERT_TRUE(screen.WaitUntil([&] { return !screen.IsShown(kWindow); }));
    const auto game = UIGameCurrency::instance();
    const auto diamond = UIDiamond::instance();
    EXPECT_TRUE(game->获取游戏币->正在进行中);
    EXPECT_TRUE(diamond->获取钻石->正在进行中);
    EXPECT_EQ(Text("顶栏/游戏币"), "1000") << "counting up from the old amount";
    EXPECT_EQ(game->获取游戏币->增加总量提示->GetText(), "+150");
    ASSERT_TRUE(
        screen.WaitUntil([&] { return !game->获取游戏币->正在进行中 && !diamond->获取钻石->正在进行中; }));
    screen.Step();
    EXPECT_EQ(Text("顶栏/游戏币"), "1150");
    EXPECT_EQ(Text("顶栏/钻石"), "23");
}

TEST_F(BoxOpeningTest, TheGridIsAtLeastFourWideAndHalfTheCellsRoundedUp) {
    Start(0, 0, {3, 0, {}, {}});
    const std::pair<int, int> cases[] = {{3, 4}, {9, 5}, {10, 5}, {11, 6}};
    for (const auto& [n, width] : cases) {
        UIOpenBox::Show(5001, std::vector<BoxRewardEntry>(static_cast<std::size_t>(n), {1, 0, 10}));
        screen.Step();
        EXPECT_EQ(UIOpenBox::instance()->物品列表->constraintCount, width) << n << " cells";
        EXPECT_EQ(ActiveCells(), n) << "cells beyond the box's are hidden";
    }
}

TEST_F(BoxOpeningTest, ASecondBoxDuringARevealReplacesTheFirstReveal) {
    Start(0, 0, {3, 0, {}, {}});
    const auto window = UIOpenBox::instance();
    UIOpenBox::Show(5001, {{1, 0, 10}, {1, 10, 10}, {1, 20, 10}});
    StepSeconds(0.5f);
    UIOpenBox::Show(5002, {{2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}});
    screen.Step();
    EXPECT_TRUE(ShownCells().empty()) << "the new box starts its own reveal from nothing";
    // The first reveal would have ended 1.5 s after the first show; the second ends 3.2 s after it.
    StepSeconds(1.2f); // 1.7 s
    EXPECT_FALSE(window->是否显示完毕);
    EXPECT_EQ(ShownCells().size(), 3u) << "at 0.3, 0.7 and 1.1 s of the second reveal";
    window->Hide();
    screen.Step(20);
    EXPECT_TRUE(screen.IsShown(kWindow));
    ASSERT_TRUE(screen.WaitUntil([&] { return window->是否显示完毕; }));
    EXPECT_EQ(ShownCells().size(), 6u);
}

TEST_F(BoxOpeningTest, ABoxWithoutCurrenciesClosesWithNoFly) {
    Start(0, 0, {3, 0, {}, {}});
    UIOpenBox::Show(5001, {{4001, 0, 3}});
    ASSERT_TRUE(screen.WaitUntil([] { return UIOpenBox::instance()->是否显示完毕; }));
    UIOpenBox::instance()->Hide();
    UIOpenBox::instance()->Hide();
    ASSERT_TRUE(screen.WaitUntil([&] { return !screen.IsShown(kWindow); }));
    EXPECT_FALSE(UIGameCurrency::instance()->获取游戏币->正在进行中);
    EXPECT_FALSE(UIDiamond::instance()->获取钻石->正在进行中);
}

} // namespace
