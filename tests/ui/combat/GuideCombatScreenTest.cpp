// The tutorial's windows without a match: the banner's instructions in order (the first without the
// lift), a call past the end of the list, and the result window's reveal, its leave at once when the
// tutorial earned nothing, and its one-press leave; the combat screen without a team match.

#include "ui/combat/GuideCombatScreen.h"

#include "engine/GameObject.h"
#include "engine/HeadlessBackend.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UICombatBuyWeapon.h"
#include "ui/combat/UIGuideCombat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GuideCombatScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GuideCombatScreen::Instantiate());
        host.Step();
        tip = UIGuideCombatTip::instance();
        over = UIGuideCombatGameOver::instance();
        ASSERT_TRUE(tip);
        ASSERT_TRUE(over);
    }

    float BannerY() const {
        return tip->界面->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().y;
    }

    static std::shared_ptr<Msgs::ResGuideCombatFinish> Result(int cards, int exp) {
        auto result = std::make_shared<Msgs::ResGuideCombatFinish>();
        result->playerName = "小明";
        result->totalPDNum = cards;
        result->lastLevel = 1;
        result->lastEXP = 10;
        result->addEXP = exp;
        return result;
    }

    engine::TestHost host;
    engine::Handle<UIGuideCombatTip> tip;
    engine::Handle<UIGuideCombatGameOver> over;
};

TEST_F(GuideCombatScreenTest, TheBannerShowsTheInstructionsInOrderAndKeepsTheLastPastTheEnd) {
    const auto& tips = GuideCombatScreen::Tips();
    ASSERT_GE(tips.size(), 7u) << "one instruction per step of the tutorial's script";
    EXPECT_FALSE(tip->界面->IsActiveSelf());
    // The first comes without the lift: swapped at once, then dropped in from 50 over 0.6 s.
    tip->ShowNext();
    host.Step();
    EXPECT_EQ(tip->引导->GetText(), tips[0]);
    EXPECT_GT(BannerY(), 0.0f);
    host.Step(40);
    EXPECT_FLOAT_EQ(BannerY(), 0.0f);
    for (std::size_t i = 1; i < tips.size(); ++i) {
        tip->ShowNext();
        host.Step(6); // 0.1 s: the old text is still lifting away
        EXPECT_EQ(tip->引导->GetText(), tips[i - 1]);
        host.Step(50);
        EXPECT_EQ(tip->引导->GetText(), tips[i]);
        EXPECT_FLOAT_EQ(BannerY(), 0.0f);
    }
    // Past the end: logged, and the last instruction stays.
    tip->ShowNext();
    host.Step(60);
    EXPECT_EQ(tip->引导->GetText(), tips.back());
    EXPECT_EQ(tip->引导Tip索引, static_cast<int>(tips.size()));
    EXPECT_FLOAT_EQ(BannerY(), 0.0f);
}

TEST_F(GuideCombatScreenTest, ATutorialThatEarnedNothingLeavesAtOnce) {
    over->Show(Result(0, 0));
    EXPECT_TRUE(over->isLeaving());
    host.Step();
    EXPECT_FALSE(over->界面->IsActiveSelf());
}

TEST_F(GuideCombatScreenTest, TheRevealCountsTheCardsAndEndsWithoutALevelWhenNoExperience) {
    over->Show(Result(3, 0));
    host.Step(60 * 4);
    EXPECT_TRUE(over->界面->IsActiveSelf());
    EXPECT_EQ(over->名字->GetText(), "小明");
    EXPECT_EQ(over->获得密码卡->GetText(), "3");
    EXPECT_TRUE(over->总获得->IsActiveSelf());
    EXPECT_FALSE(over->等级->IsActiveSelf());
    EXPECT_FLOAT_EQ(over->胜负->GetGameObject()->GetTransform().GetLocalScale().x, 1.0f);
}

TEST_F(GuideCombatScreenTest, WithExperienceTheLevelPanelFills) {
    over->Show(Result(0, 5));
    host.Step(60 * 5);
    EXPECT_EQ(over->获得密码卡->GetText(), "0");
    EXPECT_TRUE(over->等级->IsActiveSelf());
    EXPECT_GT(over->等级进度条->GetValue(), 0.0f);
}

// Mend: the leave could be pressed twice, leaving twice.
TEST_F(GuideCombatScreenTest, TheLeaveTakesOnePress) {
    int boxes = 0; // one "returning to the main menu" box per leave
    MessageBox::hooks().showMessage = [&boxes](const std::string&, const std::string&, float) {
        ++boxes;
    };
    over->Show(Result(3, 0));
    host.Step(60 * 4);
    engine::ui::PointerEventData press;
    over->离开->OnPointerClick(press);
    EXPECT_TRUE(over->isLeaving());
    EXPECT_FALSE(over->离开->IsInteractable());
    over->离开->OnPointerClick(press); // ignored: the button no longer takes presses, and OnLeave guards
    over->OnLeave();
    EXPECT_EQ(boxes, 1);
    MessageBox::hooks() = {};
}

// The tutorial has no match clock and no camp score: the combat screen over it shows neither (no empty
// clock box, no "00 00").
TEST_F(GuideCombatScreenTest, WithoutATeamMatchTheCombatScreenShowsNoClockAndNoScore) {
    ASSERT_TRUE(CombatScreen::Instantiate());
    host.Step(3);
    const std::string root = CombatScreen::kRootName;
    bool screenDrawn = false;
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        EXPECT_FALSE(item.path.starts_with(root + "/UIGVGRemainTime/")) << item.path;
        EXPECT_FALSE(item.path.starts_with(root + "/UIGVGKillCount/")) << item.path;
        screenDrawn = screenDrawn || item.path.starts_with(root + "/");
    }
    EXPECT_TRUE(screenDrawn);
}

} // namespace

// Mend: the tutorial's finish button lay over the match's buy button, so the tap that the fourth
// instruction asks for ("点击购买按钮买一把步枪") ended the tutorial instead of opening the shop.
TEST_F(GuideCombatScreenTest, TheFinishButtonLeavesTheBuyButtonFreeToTap) {
    ASSERT_TRUE(CombatScreen::Instantiate());
    host.Step(3);
    const auto shop = UICombatBuyWeapon::instance();
    ASSERT_TRUE(shop);
    shop->买武器按钮->SetActive(true);
    const auto root = engine::GameObject::Find(GuideCombatScreen::kRootName);
    ASSERT_TRUE(root);
    const auto guide = root->GetComponent<UIGuideCombat>();
    ASSERT_TRUE(guide && guide->结束引导);
    guide->结束引导->SetActive(true);
    host.Step();
    const std::string buyPath = std::string(CombatScreen::kRootName) + "/UICombatBuyWeapon/买武器按钮";
    const std::string finishPath = std::string(GuideCombatScreen::kRootName) + "/结束引导";
    std::optional<engine::Rect> buy;
    std::optional<engine::Rect> end;
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        if (item.path == buyPath && !buy) {
            buy = item.screen;
        } else if (item.path == finishPath && !end) {
            end = item.screen;
        }
    }
    ASSERT_TRUE(buy.has_value());
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(buy->Overlaps(*end))
        << "buy at " << buy->x << "," << buy->y << ", finish at " << end->x << "," << end->y;
}
