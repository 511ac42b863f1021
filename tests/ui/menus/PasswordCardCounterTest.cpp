// The main menu's password-card counter and the smaller reward effects: the fly-in after a match result
// (noted in the match scene, played when "Main" comes), a gain of nothing shown as nothing, the icon
// count of a large gain; the fragment fly ending at the heroes or weapons tab; the double-card pop-up
// counting up; the amount label rising and going.

#include "engine/GameObject.h"
#include "net/messages/MatchMsgs.h"
#include "services/MyPlayer.h"
#include "ui/menus/BoxTestSupport.h"
#include "ui/menus/UIGet2XPasswordCard.h"
#include "ui/menus/UIGetFragment.h"
#include "ui/menus/UIPasswordCard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PasswordCardCounterTest : public BoxScreenTest {
protected:
    // Readings of the counter, one per change, while its fly-in runs (bounded).
    std::vector<std::string> Readings() {
        const auto fly = UIPasswordCard::instance()->获取密码卡;
        std::vector<std::string> seen{Text("顶栏/密码卡/密码卡数量")};
        for (int frame = 0; frame < 900 && fly->正在进行中; ++frame) {
            screen.Step();
            const std::string now = Text("顶栏/密码卡/密码卡数量");
            if (seen.back() != now) {
                seen.push_back(now);
            }
        }
        return seen;
    }
    static std::shared_ptr<Msgs::CmdGVGResult> Result(int cards) {
        auto result = std::make_shared<Msgs::GVGResult>();
        result->totalPDNum = cards;
        return std::make_shared<Msgs::CmdGVGResult>(result);
    }
};

TEST_F(PasswordCardCounterTest, ATeamMatchsCardsFlyFromTheQuickMatchButtonWhenMainComesBack) {
    Start(0, 0, {3, 10, {}, {}});
    const int cap = MyPlayer::instance()->maxPasswordCard();
    EXPECT_EQ(Text("顶栏/密码卡/密码卡数量"), "10");
    EXPECT_EQ(Text("顶栏/密码卡/密码卡总量"), std::to_string(cap));

    // The result arrives during the match (here: before "Main" is loaded again); the record already
    // holds the cards when the main menu comes.
    ASSERT_TRUE(screen.Load("Login"));
    UIPasswordCard::HandleCmdGVGResult(Result(3));
    MyPlayer::instance()->passwordCard(13);
    ASSERT_TRUE(screen.Load("Main"));
    const auto counter = UIPasswordCard::instance();
    ASSERT_TRUE(counter);
    const auto fly = counter->获取密码卡;
    ASSERT_TRUE(fly->正在进行中);
    EXPECT_FALSE(UIPasswordCard::sIsAdd);
    EXPECT_EQ(fly->图标些.size(), 8u) << "ceil(3 / 5) icons, raised to 8";
    EXPECT_EQ(fly->增加总量提示->GetText(), "+3");
    // The icons start at the quick-match button.
    const auto online = engine::GameObject::Find("UIMain")->FindChild("游戏界面/在线游戏");
    ASSERT_TRUE(online);
    const auto start = counter->快速游戏->GetCanvasRect().Center();
    const auto button = online->GetComponent<engine::ui::RectTransform>()->GetCanvasRect().Center();
    EXPECT_NEAR(start.x, button.x, 1.0f);
    EXPECT_NEAR(start.y, button.y, 1.0f);

    MyPlayer::instance()->passwordCard(20); // not shown while the fly-in runs
    EXPECT_THAT(Readings(), testing::ElementsAre("10", "11", "12", "13"))
        << "8 arrivals of 0.375, rounded up";
    screen.Step();
    EXPECT_EQ(Text("顶栏/密码卡/密码卡数量"), "20");
}

TEST_F(PasswordCardCounterTest, ATutorialOfNoCardsFliesNothingAndAHundredCardsFlyFourteenIcons) {
    Start(0, 0, {3, 100, {}, {}});
    UIPasswordCard::HandleResGuideCombatFinish(std::make_shared<Msgs::ResGuideCombatFinish>("", 0, 1, 0, 0));
    screen.Step(2);
    const auto fly = UIPasswordCard::instance()->获取密码卡;
    EXPECT_FALSE(fly->正在进行中);

    UIPasswordCard::HandleResGuideCombatFinish(
        std::make_shared<Msgs::ResGuideCombatFinish>("", 100, 1, 0, 0));
    EXPECT_EQ(UIPasswordCard::s起点, "新手引导");
    screen.Step();
    ASSERT_TRUE(fly->正在进行中);
    EXPECT_EQ(fly->图标些.size(), 14u) << "GetFlyImageNum(20)";
    EXPECT_EQ(Text("顶栏/密码卡/密码卡数量"), "0");
}

TEST_F(PasswordCardCounterTest, FragmentsFlyToTheTabOfTheirOwner) {
    Start(0, 0, {3, 0, {}, {}});
    const auto fragments = UIGetFragment::instance();
    ASSERT_TRUE(fragments);
    const auto fly = fragments->获取碎片;
    struct Case {
        int fragmentId;
        const char* tab;
    };
    const Case cases[] = {{3002, "UIMain/菜单/英雄"}, {4001, "UIMain/菜单/武器"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(screen.WaitUntil([&] { return !fly->正在进行中; }));
        ASSERT_TRUE(fragments->ShowGetFly(c.fragmentId, 5, {640, 360}));
        EXPECT_EQ(fly->图标些.size(), 5u) << "one icon per fragment";
        const auto tab = engine::GameObject::Find(c.tab)->GetComponent<engine::ui::RectTransform>();
        const auto layer = fly->GetComponent<engine::ui::RectTransform>()->GetCanvasRect();
        const auto end = tab->GetCanvasRect().Center();
        EXPECT_NEAR(fly->结束位置.x, end.x - layer.x, 1.0f) << c.tab;
        EXPECT_NEAR(fly->结束位置.y, end.y - layer.y, 1.0f) << c.tab;
    }
    // The amount label rises, then goes.
    const auto label = fly->增加总量提示;
    EXPECT_EQ(label->GetText(), "+5");
    screen.Step(10);
    EXPECT_TRUE(label->GetGameObject()->IsActiveSelf());
    const float risen = label->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().y;
    EXPECT_GT(risen, 360.0f);
    StepSeconds(fly->增加总量时间1 + fly->增加总量时间2 + fly->增加总量时间3 + 0.1f);
    EXPECT_FALSE(label->GetGameObject()->IsActiveSelf());
}

TEST_F(PasswordCardCounterTest, TheDoubleCardPopUpCountsUpToWhatIsHeld) {
    Start(0, 0, {3, 0, {}, {}});
    MyPlayer::instance()->doublePasswordCard(5);
    UIGet2XPasswordCard::Show(2);
    const auto popup = UIGet2XPasswordCard::instance();
    ASSERT_TRUE(popup);
    screen.Step();
    EXPECT_EQ(popup->翻倍密码卡数量->GetText(), "×2");
    std::vector<std::string> seen{popup->剩余翻倍密码卡数量->GetText()};
    for (int frame = 0; frame < 120; ++frame) {
        screen.Step();
        if (seen.back() != popup->剩余翻倍密码卡数量->GetText()) {
            seen.push_back(popup->剩余翻倍密码卡数量->GetText());
        }
    }
    EXPECT_THAT(seen, testing::ElementsAre("3", "4", "5"));
    ASSERT_TRUE(screen.Tap("UIGet2XPasswordCard/界面/面板/关闭"));
    ASSERT_TRUE(screen.WaitUntil([&] { return !popup->界面->IsActiveSelf(); }));
}

} // namespace
