// The match-wide kill feed, the milestone banner and the hero picker's cells on the combat screen,
// headless on the manual clock. The feed's lines in a running offline match: newest on top, the older
// ones gliding down at their speed (a second kill stops a glide where it stands), each name in its
// side's colour, each line leaving its time after it came, the pool growing when a burst finds it
// empty. A real kill of the offline match with robots, through the simulation's death event, reaches
// both the feed and the local player's own tips. A player's name holding tags shows as it is in the
// ranking and the streak tip. The hero picker's cells each under their own name and place. The banner at
// its milestones, without a match.

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "client/WeaponTemplates.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GVG.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/PlayerPackageData.h"
#include "support/ScreenHost.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UIContinuousKillTip.h"
#include "ui/combat/UIGVGKillTip.h"
#include "ui/combat/UIKillBeKillTip.h"
#include "ui/combat/UIKillCountRank.h"
#include "ui/combat/UIKillTip.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class KillFeedMatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        mScreen = nullptr;
        mMatch.reset();
    }

    // Signs in and enters an offline match, the hero picker open; `afterSignIn` may change the
    // player's package before the match takes its roster.
    bool Enter(const std::function<void()>& afterSignIn = {}) {
        mMatch = std::make_unique<OfflineMatchScreen>();
        mScreen = &mMatch->screen();
        return mMatch->Enter(OfflineMatchOptions::AfterSignIn(afterSignIn));
    }

    std::unique_ptr<OfflineMatchScreen> mMatch;
    ScreenHost* mScreen = nullptr;
};

// Walks the hero one way and fires all the time, so that it meets the enemy robots.
class WalkAndFire final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {0.7071f, 0.7071f}; }
    bool 射击() const override { return true; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
};

float X(const engine::Component& c) {
    return c.GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().x;
}
float Y(const engine::Component& c) {
    return c.GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().y;
}
float Width(const engine::Component& c) {
    return c.GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetSizeDelta().x;
}

TEST_F(KillFeedMatchTest, LinesComeInOnTopGlideDownAtTheirSpeedAndLeaveInTurn) {
    ASSERT_TRUE(Enter());
    ScreenHost& screen = *mScreen;
    const auto mode = MyGameMode::instance()->gameMode();
    const auto me = MyGamePlayer::instance()->gamePlayer();
    CSRef<GamePlayer> enemy;
    ASSERT_TRUE(screen.WaitUntil([&] {
        for (const auto& p : mode->gamePlayers()) {
            if (p->campId() != me->campId()) {
                enemy = p;
            }
        }
        return static_cast<bool>(enemy);
    }));
    const auto feed = UIKillTip::instance();
    const auto combat = UICombat::instance();
    ASSERT_TRUE(feed && combat);
    ASSERT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillTip::kInitialCount));

    feed->AddKill(me, enemy);
    ASSERT_EQ(feed->mKillTipItems.size(), 1u);
    const auto first = feed->mKillTipItems[0];
    EXPECT_EQ(first->击杀名字->GetText(), me->playerName());
    EXPECT_EQ(first->击杀名字->GetColor(), combat->我方颜色);
    EXPECT_EQ(first->被击杀名字->GetText(), enemy->playerName());
    EXPECT_EQ(first->被击杀名字->GetColor(), combat->敌方颜色);
    // The parts come in from nothing; the background grows from nothing.
    EXPECT_FLOAT_EQ(first->击杀名字->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(first->背景->GetTransform().GetLocalScale().x, 0.0f);
    screen.Step(30);
    // The killer holds no gun yet: no icon is drawn, nor a blank box in its place.
    for (const auto& item : screen.GetHost().GetRecord().GetLastFrame().ui) {
        if (item.path.starts_with(std::string(CombatScreen::kRootName) + "/UIKillTip/") &&
            item.path.ends_with("/武器图标")) {
            EXPECT_FALSE(item.sprite.empty()) << item.path;
        }
    }
    // Settled, from the left: killer, icon, victim, and the background one unit past the victim.
    const float kw = first->击杀名字->GetPreferredWidth();
    const float iw = Width(*first->武器图标);
    const float vw = first->被击杀名字->GetPreferredWidth();
    EXPECT_FLOAT_EQ(X(*first->击杀名字), 0.0f);
    EXPECT_FLOAT_EQ(X(*first->武器图标), kw + 1);
    EXPECT_FLOAT_EQ(X(*first->被击杀名字), kw + iw + 2);
    EXPECT_NEAR(first->背景->GetTransform().GetLocalScale().x * Width(*first->背景), kw + iw + vw + 3, 0.01f);
    for (const auto& graphic : first->GetGameObject()->GetComponentsInChildren<engine::ui::Graphic>()) {
        EXPECT_FLOAT_EQ(graphic->GetAlpha(), 1.0f);
    }
    const float h = first->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetSizeDelta().y;
    ASSERT_GT(h, 0.0f);

    // A second kill glides the first down one line at 300 units a second.
    feed->AddKill(enemy, me);
    const auto second = feed->mKillTipItems[1];
    EXPECT_EQ(second->击杀名字->GetColor(), combat->敌方颜色);
    EXPECT_EQ(second->被击杀名字->GetColor(), combat->我方颜色);
    EXPECT_FLOAT_EQ(Y(*second), 0.0f);
    screen.Step(3);
    const float halfway = -300.0f * 3.0f / 60.0f;
    ASSERT_GT(halfway, -h) << "the line must still be on its way";
    EXPECT_NEAR(Y(*first), halfway, 0.01f);
    // A third kill stops that glide where it stands; from there it is as fast as before.
    feed->AddKill(enemy, me);
    const auto third = feed->mKillTipItems[2];
    screen.Step(3);
    EXPECT_NEAR(Y(*first), 2 * halfway, 0.01f);
    EXPECT_NEAR(Y(*second), halfway, 0.01f);
    screen.Step(20);
    EXPECT_FLOAT_EQ(Y(*first), -2 * h);
    EXPECT_FLOAT_EQ(Y(*second), -h);
    EXPECT_FLOAT_EQ(Y(*third), 0.0f);

    // Each line stays 3 s, then fades and sinks for 0.3 s, oldest first (frames since the first: 56).
    screen.Step(190 - 56);
    ASSERT_EQ(feed->mKillTipItems.size(), 3u);
    EXPECT_LT(first->击杀名字->GetAlpha(), 1.0f);
    EXPECT_LT(Y(*first->信息->GetComponent<engine::ui::RectTransform>()), 0.0f);
    EXPECT_FLOAT_EQ(second->击杀名字->GetAlpha(), 1.0f);
    screen.Step(15); // 205: the first has left, the second (came at 30) not yet
    ASSERT_EQ(feed->mKillTipItems.size(), 2u);
    EXPECT_EQ(feed->mKillTipItems[0], second);
    EXPECT_FALSE(first->GetGameObject()->IsActiveSelf());
    screen.Step(45);
    EXPECT_TRUE(feed->mKillTipItems.empty());
    EXPECT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillTip::kInitialCount));

    // A line from the pool has its fade-out undone; its parts still come in from nothing.
    feed->AddKill(me, enemy);
    const auto reused = feed->mKillTipItems.back();
    EXPECT_FLOAT_EQ(Y(*reused->信息->GetComponent<engine::ui::RectTransform>()), 0.0f);
    EXPECT_FLOAT_EQ(reused->被击杀名字->GetAlpha(), 0.0f);
    screen.Step(30);
    EXPECT_FLOAT_EQ(reused->背景->GetColor().a, first->背景->GetColor().a);
    for (const auto& graphic : reused->GetGameObject()->GetComponentsInChildren<engine::ui::Graphic>()) {
        EXPECT_FLOAT_EQ(graphic->GetAlpha(), 1.0f);
    }

    // Ten more within one stay: the pool makes an eleventh line and keeps it.
    for (int i = 0; i < 10; ++i) {
        feed->AddKill(enemy, me);
    }
    EXPECT_EQ(feed->mKillTipItems.size(), 11u);
    EXPECT_TRUE(feed->缓存.empty());
    screen.Step(60 * 4);
    EXPECT_TRUE(feed->mKillTipItems.empty());
    EXPECT_EQ(feed->缓存.size(), static_cast<std::size_t>(UIKillTip::kInitialCount) + 1);
}

TEST_F(KillFeedMatchTest, ARealKillReachesTheFeedAndTheLocalPlayersOwnTips) {
    ASSERT_TRUE(Enter());
    ScreenHost& screen = *mScreen;
    const auto picker = UIChangeHero::instance();
    for (const auto& cell : picker->英雄些) {
        if (cell->解锁) {
            picker->OnSelect(cell);
            break;
        }
    }
    ASSERT_TRUE(screen.WaitUntil([] { return MyGamePlayer::instance()->hero() != nullptr; }, 60 * 30));
    const auto walker = engine::GameObject::Create("WalkAndFire")->AddComponent<WalkAndFire>();
    CombatInput::SetInstance(engine::Handle<CombatInput>(walker));

    const auto feed = UIKillTip::instance();
    const auto tips = UIKillBeKillTip::instance();
    const auto colors = UICombat::instance();
    ASSERT_TRUE(feed && tips && colors);
    const CampId myCamp = MyGamePlayer::instance()->gamePlayer()->campId();
    // Every kill between the camps, looked at right after the screen's own handlers have seen it.
    int kills = 0;
    int othersKills = 0;
    std::string tipWanted;
    const auto combat = MyGameMode::instance()->gameMode()->combat();
    const auto listener = combat->onCombatUnitDead.Add([&](const CSRef<CombatUnit>& cu) {
        const auto victim = CSDynamicCast<Hero>(cu);
        const auto killer = victim ? CSDynamicCast<Hero>(victim->lastAttacker()) : nullptr;
        if (!killer || killer->campId() == victim->campId() || !tipWanted.empty()) {
            return;
        }
        ++kills;
        ASSERT_FALSE(feed->mKillTipItems.empty());
        const auto line = feed->mKillTipItems.back();
        EXPECT_FLOAT_EQ(Y(*line), 0.0f);
        EXPECT_EQ(line->击杀名字->GetText(), killer->name());
        EXPECT_EQ(line->被击杀名字->GetText(), victim->name());
        EXPECT_EQ(line->击杀名字->GetColor(),
                  killer->campId() == myCamp ? colors->我方颜色 : colors->敌方颜色);
        EXPECT_EQ(line->被击杀名字->GetColor(),
                  victim->campId() == myCamp ? colors->我方颜色 : colors->敌方颜色);
        // The icon of the killer's weapon (each robot starts with one).
        if (const auto weapon = killer->shootWeapon(); weapon && weapon->AsShootWeapon() != nullptr) {
            const auto shown = PerformWeapon::LoadPerformWeapon(weapon->weaponType());
            ASSERT_TRUE(shown);
            EXPECT_EQ(line->武器图标->GetSprite(), shown->weaponIcon());
        }
        const bool mine = MyGamePlayer::IsMe(CSRef<Hero>(killer));
        if (!mine && !MyGamePlayer::IsMe(CSRef<Hero>(victim))) {
            ++othersKills;
            EXPECT_TRUE(tips->mKillTipItems.empty());
            return;
        }
        tipWanted =
            UIKillBeKillTip::TipText(mine, mine ? victim->name() : killer->name(), colors->敌方颜色16);
    });
    // Some thirty seconds of the match: bounded by its frames, with room for the slow frames of a
    // sanitizer build.
    const bool mineSeen =
        screen.WaitUntil([&] { return !tipWanted.empty(); }, 60 * 120, std::chrono::minutes(10));
    combat->onCombatUnitDead.Remove(listener);
    ASSERT_TRUE(mineSeen) << kills << " kills, none by or of the local hero";
    ASSERT_EQ(tips->mKillTipItems.size(), 1u);
    EXPECT_EQ(tips->mKillTipItems[0]->文字->GetText(), tipWanted);
    EXPECT_GE(kills, othersKills + 1);
}

TEST_F(KillFeedMatchTest, EveryHeroCellHasItsOwnNameAndPlaceAndTheSecondPicksTheSecondHero) {
    ASSERT_TRUE(Enter([] {
        for (const auto& hero : PlayerPackageData::heroDatas()) {
            if (hero->isLock()) {
                hero->number = 1;
                hero->level(1);
            }
        }
    }));
    ScreenHost& screen = *mScreen;
    const auto picker = UIChangeHero::instance();
    std::vector<engine::Handle<UIChangeHeroItem>> shown;
    for (const auto& cell : picker->英雄些) {
        if (cell->GetGameObject()->IsActiveSelf()) {
            shown.push_back(cell);
        }
    }
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->GetGameObject()->GetName(), "英雄" + std::to_string(i));
        EXPECT_TRUE(shown[i]->解锁);
        if (i > 0) {
            EXPECT_GE(X(*shown[i]) - X(*shown[i - 1]), Width(*shown[i]));
        }
    }
    const HeroType second = shown[1]->英雄类型;
    ASSERT_NE(second, shown[0]->英雄类型);
    ASSERT_TRUE(screen.Tap(shown[1]->GetGameObject()->GetPath() + "/背景"));
    ASSERT_TRUE(screen.WaitUntil([] { return MyGamePlayer::instance()->hero() != nullptr; }, 60 * 30));
    EXPECT_EQ(MyGamePlayer::instance()->hero()->heroType(), second);
}

TEST_F(KillFeedMatchTest, ANameHoldingTagsShowsAsItIsInTheRankingAndTheStreakTip) {
    ASSERT_TRUE(Enter());
    ScreenHost& screen = *mScreen;
    const auto mode = MyGameMode::instance()->gameMode();
    ASSERT_TRUE(screen.WaitUntil([&] { return !mode->killCountRank().empty(); }));
    const std::string name = "<color=#00FF00FF>绿</color>\n下";
    const std::string shown = "<color=#00FF00FF>绿</color> 下";
    const auto record = mode->GetPlayerRTData(mode->killCountRank()[0]);
    ASSERT_TRUE(record);
    record->playerName = name;
    const auto rank = UIKillCountRank::instance();
    ASSERT_TRUE(rank);
    rank->mLastUpdateTime = -1.0f;
    screen.Step();
    const auto rowRuns = rank->mUIKillCountRankItems[0]->名字->GetRuns();
    ASSERT_EQ(rowRuns.size(), 1u);
    EXPECT_EQ(rowRuns[0].text, shown);
    EXPECT_EQ(rowRuns[0].color, rank->mUIKillCountRankItems[0]->名字->GetColor());

    const auto tip = engine::GameObject::Find(std::string(CombatScreen::kRootName) + "/UIContinuousKillTip")
                         ->GetComponent<UIContinuousKillTip>();
    ASSERT_TRUE(tip);
    tip->Show({MyGamePlayer::instance()->gamePlayer()->campId(), name, 5});
    const auto tipRuns = tip->名字->GetRuns();
    ASSERT_EQ(tipRuns.size(), 1u);
    EXPECT_EQ(tipRuns[0].text, shown);
    // In the allied colour (its opacity is still fading in).
    EXPECT_EQ(tipRuns[0].color.g, UICombat::instance()->我方颜色.g);
    EXPECT_EQ(tipRuns[0].color.r, UICombat::instance()->我方颜色.r);
}

// The banner without a match: it is driven by hand through its milestones.
class GVGKillTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CombatScreen::Instantiate());
        host.Step();
        const auto object = engine::GameObject::Find(std::string(CombatScreen::kRootName) + "/UIGVGKillTip");
        ASSERT_TRUE(object);
        tip = object->GetComponent<UIGVGKillTip>();
        ASSERT_TRUE(tip);
    }
    float BannerX() const { return X(*tip); }

    engine::TestHost host;
    engine::Handle<UIGVGKillTip> tip;
};

TEST_F(GVGKillTipTest, TheBannerComesAtEachNewTenOnceWithOurCampFirst) {
    EXPECT_FALSE(tip->界面->IsActiveSelf());
    struct Case {
        int a;
        int b;
        CampId camp;
        bool banner;
        const char* mine;
        const char* theirs;
    };
    // 0 to 0 is none; a ten is shown once; a ten skipped in one look (9 to 11) is never shown.
    const std::vector<Case> cases = {
        {0, 0, CampId::CampA, false, "", ""},     {9, 3, CampId::CampA, false, "", ""},
        {10, 3, CampId::CampA, true, "10", "03"}, {10, 4, CampId::CampA, false, "", ""},
        {19, 11, CampId::CampA, false, "", ""},   {21, 19, CampId::CampA, false, "", ""},
        {30, 7, CampId::CampB, true, "07", "30"}, {40, 100, CampId::CampB, true, "100", "40"},
        {100, 100, CampId::CampB, false, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tip->CheckMilestone(c.a, c.b, c.camp), c.banner) << c.a << ":" << c.b;
        if (c.banner) {
            EXPECT_EQ(tip->我方击杀->GetText(), c.mine);
            EXPECT_EQ(tip->敌方击杀->GetText(), c.theirs);
        }
    }
}

TEST_F(GVGKillTipTest, TheBannerSlidesInFromTheLeftAndOutToTheRight) {
    ASSERT_TRUE(tip->CheckMilestone(10, 2, CampId::CampA));
    EXPECT_TRUE(tip->界面->IsActiveSelf());
    EXPECT_FLOAT_EQ(BannerX(), -UIGVGKillTip::kSlide);
    EXPECT_FLOAT_EQ(tip->我方击杀->GetAlpha(), 0.0f);
    host.Step(31);
    EXPECT_FLOAT_EQ(BannerX(), 0.0f);
    EXPECT_FLOAT_EQ(tip->我方击杀->GetAlpha(), 1.0f);
    tip->SlideOut();
    host.Step(10);
    EXPECT_GT(BannerX(), 0.0f);
    EXPECT_TRUE(tip->界面->IsActiveSelf());
    host.Step(21);
    EXPECT_FLOAT_EQ(BannerX(), UIGVGKillTip::kSlide);
    EXPECT_FLOAT_EQ(tip->我方击杀->GetAlpha(), 0.0f);
    EXPECT_FALSE(tip->界面->IsActiveSelf());

    // A new ten while the banner leaves brings it back in, and it stays.
    ASSERT_TRUE(tip->CheckMilestone(20, 2, CampId::CampA));
    tip->SlideOut();
    host.Step(10);
    ASSERT_TRUE(tip->CheckMilestone(30, 2, CampId::CampA));
    host.Step(40);
    EXPECT_TRUE(tip->界面->IsActiveSelf());
    EXPECT_FLOAT_EQ(BannerX(), 0.0f);
    EXPECT_EQ(tip->我方击杀->GetText(), "30");
}

} // namespace
