// The local player's own kill tips on the combat screen, without a match, on the manual clock: the
// tip's text with the other player's name escaped into the enemy colour, the newest line on top with
// the older ones gliding down, the oldest sent away at the limit, and the pooled lines' expiry.

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIKillBeKillTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::ui::ParseRichText;
using engine::ui::TextRun;

TEST(KillBeKillTipTextTest, TheOtherNameIsInTheEnemyColourAndShowsAsItIs) {
    const Color base = Color::White();
    const Color enemy{1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        bool mine;
        const char* name;
        std::vector<TextRun> runs;
    };
    const std::vector<Case> cases = {
        {true, "敌人", {{"击倒", base, 0}, {"敌人", enemy, 0}}},
        {false, "敌人", {{"被", base, 0}, {"敌人", enemy, 0}, {"击倒", base, 0}}},
        // A name holding tags or a line break neither recolours nor breaks the line.
        {true, "<color=#00FF00FF>绿", {{"击倒", base, 0}, {"<color=#00FF00FF>绿", enemy, 0}}},
        {false, "a</color>b", {{"被", base, 0}, {"a</color>b", enemy, 0}, {"击倒", base, 0}}},
        {true, "上\n下", {{"击倒", base, 0}, {"上 下", enemy, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRichText(UIKillBeKillTip::TipText(c.mine, c.name, "FF0000FF"), base), c.runs)
            << c.name;
    }
}

class KillBeKillTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CombatScreen::Instantiate());
        host.Step();
        feed = UIKillBeKillTip::instance();
        ASSERT_TRUE(feed);
    }

    static float Y(const engine::Handle<UIKillBeKillTipItem>& line) {
        return line->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().y;
    }
    static float Height(const engine::Handle<UIKillBeKillTipItem>& line) {
        return line->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetSizeDelta().y;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& line : feed->mKillTipItems) {
            texts.push_back(line->文字->GetText());
        }
        return texts;
    }

    engine::TestHost host;
    engine::Handle<UIKillBeKillTip> feed;
};

TEST_F(KillBeKillTipTest, NewLinesGoOnTopOldOnesGlideDownAndTheOldestLeavesAtTheLimit) {
    EXPECT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillBeKillTip::kInitialCount));
    feed->AddTip("一");
    host.Step(30);
    feed->AddTip("二");
    feed->AddTip("三");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"一", "二", "三"}));
    host.Step(60); // the glides are done: 200 units per second over at most two line heights
    const float h = Height(feed->mKillTipItems[0]);
    EXPECT_FLOAT_EQ(Y(feed->mKillTipItems[0]), -2 * h);
    EXPECT_FLOAT_EQ(Y(feed->mKillTipItems[1]), -h);
    EXPECT_FLOAT_EQ(Y(feed->mKillTipItems[2]), 0.0f);

    // The fourth at the limit of three sends the oldest away within 0.2 s.
    const auto oldest = feed->mKillTipItems[0];
    feed->AddTip("四");
    EXPECT_TRUE(oldest->mHide);
    EXPECT_EQ(feed->mKillTipItems.size(), 4u);
    host.Step(15);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"二", "三", "四"}));
    EXPECT_FALSE(oldest->GetGameObject()->IsActiveSelf());

    // Each line leaves 停留时间 + 0.2 s after it came, oldest first; the pool takes them all back.
    host.Step(60 * 3);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillBeKillTip::kInitialCount));
}

TEST_F(KillBeKillTipTest, AReusedLineFadesInAgainAndALineSentAwayEarlyHidesOnce) {
    for (const char* tip : {"一", "二", "三", "四"}) {
        feed->AddTip(tip);
    }
    host.Step(15);
    // The line sent away early is back in the pool; its own hide time later does nothing more.
    const std::size_t pooled = feed->缓存.size();
    host.Step(60 * 4);
    EXPECT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillBeKillTip::kInitialCount));
    EXPECT_EQ(pooled + 3, feed->缓存.size());

    feed->AddTip("五");
    const auto line = feed->mKillTipItems.back();
    EXPECT_FLOAT_EQ(line->文字->GetAlpha(), 0.0f);
    host.Step(20);
    EXPECT_FLOAT_EQ(line->文字->GetAlpha(), 1.0f);
    EXPECT_FALSE(line->mHide);
}

} // namespace
