// The combat screen's own behaviour without a match: the screen as built (the touch source chosen,
// decoration out of hit tests), the block bar's layout, the trailing bar's timing and its rebinding,
// the overhead bar's rise and its pooled reuse, the teammate marks' edge placement, and the latency
// text.

#include "client/CombatInput.h"
#include "client/PerformCombatUnit.h"
#include "combat/CombatUnit.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/CSRef.h"
#include "foundation/OrbUtil.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/StandaloneCombatInput.h"
#include "ui/combat/TouchCombatInput.h"
#include "ui/combat/UIBuckleHP.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UICombatMoney.h"
#include "ui/combat/UIRTT.h"
#include "ui/combat/UISlider.h"
#include "ui/combat/UITeammateMark.h"
#include "ui/combat/UITopState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Vector2;

namespace {

// A unit of the given health, outside any combat.
class TestUnit final : public CombatUnit {
public:
    TestUnit(int maxHP, CampId camp) {
        mMaxHP = Fix64(maxHP);
        mCurrentHP = mMaxHP;
        mCampId = camp;
    }
    Fix64 trackTargetDistance() const override { return Fix64::Zero; }
};

class CombatHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CombatScreen::Instantiate());
        host.Step();
        root = engine::GameObject::Find(CombatScreen::kRootName);
        ASSERT_TRUE(root);
    }

    // A unit with a presentation bound to it.
    engine::Handle<PerformCombatUnit> Bound(int maxHP, CampId camp = CampId::CampA) {
        auto unit = CSNew<TestUnit>(maxHP, camp);
        units.push_back(unit);
        auto object = engine::GameObject::Create("Unit");
        auto perform = object->AddComponent<PerformCombatUnit>();
        EXPECT_TRUE(perform->SetCombatUnit(unit));
        return perform;
    }

    static void Hit(const engine::Handle<PerformCombatUnit>& perform, int damage) {
        perform->combatUnit()->AddHP(Fix64(-damage));
    }

    engine::TestHost host;
    engine::ui::InputSimulator input{host.GetRecord()};
    engine::Handle<engine::GameObject> root;
    std::vector<CSRef<TestUnit>> units;
};

TEST_F(CombatHudTest, TheScreenSelectsTheTouchSourceAndHidesTheDesignersPanel) {
    const auto combat = UICombat::instance();
    ASSERT_TRUE(combat);
    ASSERT_TRUE(combat->触摸输入);
    EXPECT_EQ(CombatInput::instance().Get(), static_cast<CombatInput*>(combat->触摸输入.Get()));
    EXPECT_FALSE(combat->独立输入->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(engine::GameObject::Find(std::string(CombatScreen::kRootName) + "/UICombatGD"));
    EXPECT_EQ(combat->我方颜色16, "10C1DEFF");
    EXPECT_EQ(combat->敌方颜色16, "FF3636FF");
}

// Mend: a decorative text at opacity 0 over a control took the press meant for the control.
TEST_F(CombatHudTest, DecorationOverAControlLeavesThePressToTheControl) {
    // Everything that takes pointers belongs to a control (or is a panel covering the match).
    for (const auto& graphic : root->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        if (!graphic->IsRaycastTarget()) {
            continue;
        }
        bool control = false;
        for (const engine::GameObject* o = graphic->GetGameObject().Get(); o != nullptr;
             o = o->GetParentObject()) {
            control = control || o->GetComponent<engine::ui::Button>() ||
                      o->GetComponent<UIInteractiveButton>() || o->GetComponent<UIMoveJoystick>() ||
                      o->GetName() == "界面";
        }
        EXPECT_TRUE(control) << graphic->GetGameObject()->GetPath() << " is decoration but takes pointers";
    }
    // The money pop-up, left at opacity 0 where it last faded, lies over the fire button.
    const auto combat = UICombat::instance();
    const auto fire = combat->触摸输入->射击按钮;
    const auto money = root->GetComponentInChildren<UICombatMoney>(true);
    ASSERT_TRUE(money && money->钱变化);
    const auto popup = money->钱变化->GetGameObject();
    popup->SetActive(true);
    popup->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        fire->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition());
    popup->GetComponent<engine::ui::Text>()->SetAlpha(0.0f);
    popup->GetComponent<engine::ui::Text>()->SetText("+30");
    host.Step();
    const auto centre =
        fire->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetScreenRect().Center();
    input.Press(1, centre);
    host.Step();
    EXPECT_TRUE(combat->触摸输入->射击());
    input.Release(1);
    host.Step();
    EXPECT_FALSE(combat->触摸输入->射击());
}

struct BlockCase {
    int maxHP;
    int ticks;
    float firstTickX;
    float step;
    float width; // the bar's width: 2 x the border (2) + the blocks' total
};

TEST_F(CombatHudTest, TheBlockBarFollowsItsRulesAndTicksEveryBlock) {
    const BlockCase cases[] = {
        {100, 3, 22.5f, 22.5f, 94.0f}, // 60 wide is below the shortest bar: 90, blocks of 22.5
        {110, 4, 90.0f / 4.4f, 90.0f / 4.4f, 94.0f},
        {1000, 39, 3.0f, 4.0f, 164.0f}, // 600 is above the longest, 3 per block below the shortest
                                        // block: 4 a block, 160 long, ticks shifted by half a tick
        {200, 7, 15.0f, 15.0f, 124.0f}, // 8 blocks of 15: 120, within both bar rules
    };
    const auto pool = UITopState::instance();
    ASSERT_TRUE(pool);
    for (const auto& c : cases) {
        const auto item = pool->GetCache();
        ASSERT_TRUE(item);
        auto* block = dynamic_cast<UIBlockSlider*>(item->HP->HP.Get());
        ASSERT_NE(block, nullptr);
        block->SetMaxValue(static_cast<float>(c.maxHP));
        EXPECT_EQ(block->shownTicks(), c.ticks) << c.maxHP;
        EXPECT_NEAR(block->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetSize().x, c.width,
                    1e-3)
            << c.maxHP;
        for (int i = 0; i < c.ticks; ++i) {
            const auto& tick = block->竖条[static_cast<std::size_t>(i)];
            EXPECT_TRUE(tick->GetGameObject()->IsActiveSelf());
            EXPECT_NEAR(
                tick->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition().x,
                c.firstTickX + c.step * static_cast<float>(i), 1e-3)
                << c.maxHP << " tick " << i;
        }
        for (std::size_t i = static_cast<std::size_t>(c.ticks); i < block->竖条.size(); ++i) {
            EXPECT_FALSE(block->竖条[i]->GetGameObject()->IsActiveSelf()) << c.maxHP << " tick " << i;
        }
        pool->SetCache(item);
    }
}

// Takes widgets from the pool until `item` is at its front.
void BringToFront(UITopState& pool, const engine::Handle<UITopStateItem>& item) {
    while (pool.缓存.front() != item) {
        pool.缓存.push_back(pool.缓存.front());
        pool.缓存.pop_front();
    }
}

TEST_F(CombatHudTest, TheTrailingBarWaitsThenShrinksAndCloseHitsDoNotRestartIt) {
    const auto unit = Bound(100);
    const auto item = UITopState::instance()->CreateUITopState(unit);
    const auto buckle = item->HP->扣HP;
    host.Step(31); // past the shortest gap between hits

    Hit(unit, 20);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 1.0f);
    host.Step(2); // 0.033 s: a second hit within 0.05 s does not restart the wait
    Hit(unit, 20);
    host.Step(25); // 0.45 s after the first hit: still waiting
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 1.0f);
    host.Step(6);
    EXPECT_LT(buckle->扣血条->GetValue(), 1.0f);
    host.Step(30); // 0.5 a second: 0.4 takes 0.8 s
    EXPECT_GT(buckle->扣血条->GetValue(), 0.6f);
    host.Step(30);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 0.6f);
    EXPECT_FALSE(buckle->mBuckleCoro);

    // Two hits 0.3 s apart: the second restarts from the ratio before it and waits again.
    Hit(unit, 10);
    host.Step(18);
    Hit(unit, 10);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 0.5f);
    host.Step(28);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 0.5f);
}

// Mend: a pooled trailing bar carried the last unit's ratio and running shrink into its next unit.
TEST_F(CombatHudTest, ARebindingStopsTheShrinkAndStartsFromTheNewUnitsRatio) {
    const auto pool = UITopState::instance();
    const auto first = Bound(100);
    const auto item = pool->CreateUITopState(first);
    const auto buckle = item->HP->扣HP;
    host.Step(31);
    Hit(first, 90);
    host.Step(10);
    ASSERT_TRUE(buckle->mBuckleCoro);
    pool->SetCache(item);
    BringToFront(*pool, item);

    const auto second = Bound(200);
    Hit(second, 40); // 0.8 of its health
    ASSERT_EQ(pool->CreateUITopState(second), item);
    EXPECT_FALSE(buckle->mBuckleCoro);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 0.8f);
    EXPECT_EQ(buckle->mLastHPValue, Fix64(160) / Fix64(200));
    host.Step(60);
    EXPECT_FLOAT_EQ(buckle->扣血条->GetValue(), 0.8f);
}

TEST_F(CombatHudTest, AHealRisesOverAFifthOfASecondAndAHitDuringItSetsTheBarAtOnce) {
    const auto item = UITopState::instance()->CreateUITopState(Bound(100));
    const auto hp = item->HP;
    const auto unit = hp->mPerformCombatUnit;
    // A new widget rises to the unit's health from 0.
    EXPECT_FLOAT_EQ(hp->HP->GetValue(), 0.0f);
    host.Step(13);
    EXPECT_FLOAT_EQ(hp->HP->GetValue(), 1.0f);
    Hit(unit, 50);
    EXPECT_FLOAT_EQ(hp->HP->GetValue(), 0.5f);
    unit->combatUnit()->AddHP(Fix64(40));
    host.Step(6); // 0.1 s: half way
    EXPECT_NEAR(hp->HP->GetValue(), 0.7f, 0.02f);
    Hit(unit, 30);
    EXPECT_FLOAT_EQ(hp->HP->GetValue(), 0.6f);
    host.Step(12);
    EXPECT_FLOAT_EQ(hp->HP->GetValue(), 0.6f);
}

// A widget that last served an enemy (its bar hidden, shown only after changes) serves the next unit
// as a new widget would: bar visible, no show-and-hide, starting from 0 health shown.
TEST_F(CombatHudTest, AReusedWidgetStartsAsANewOne) {
    const auto pool = UITopState::instance();
    const auto item = pool->CreateUITopState(Bound(100, CampId::CampB));
    item->HP->mHPCouldShowHide = true; // what the relation routine does for an enemy
    OrbUtil::SetWindowAlpha(*item->HP->HP->GetGameObject(), 0.0f);
    Hit(item->HP->mPerformCombatUnit, 10);
    host.Step(10);
    pool->SetCache(item);
    BringToFront(*pool, item);
    const auto again = pool->CreateUITopState(Bound(100, CampId::CampA));
    ASSERT_EQ(again, item);
    EXPECT_FALSE(again->HP->mHPCouldShowHide);
    EXPECT_FLOAT_EQ(again->HP->barAlpha(), 1.0f);
    EXPECT_FALSE(again->HP->mHPShowCoro);
    host.Step(200);
    EXPECT_FLOAT_EQ(again->HP->barAlpha(), 1.0f);
    EXPECT_FALSE(again->名字->flameShown());
}

TEST_F(CombatHudTest, AWidgetWhoseUnitIsUnboundGoesToTheBackOfThePool) {
    const auto pool = UITopState::instance();
    const std::size_t idle = pool->缓存.size();
    const auto unit = Bound(100);
    const auto item = pool->CreateUITopState(unit);
    EXPECT_EQ(pool->缓存.size(), idle - 1);
    unit->ClearCombatUnit();
    host.Step();
    EXPECT_EQ(pool->缓存.size(), idle);
    EXPECT_EQ(pool->缓存.back(), item);
    EXPECT_FALSE(item->GetGameObject()->IsActiveSelf());
}

struct MarkCase {
    const char* what;
    Vector2 p;
    bool onScreen;
    Vector2 position;
    float rotation;
};

TEST_F(CombatHudTest, AnOffScreenTeammateIsMarkedOnTheEdgeItsDirectionMeets) {
    const auto marks = UITeammateMark::instance();
    ASSERT_TRUE(marks);
    EXPECT_FLOAT_EQ(marks->refHalfResolution.x, 640.0f);
    EXPECT_FLOAT_EQ(marks->refHalfResolution.y, 360.0f);
    EXPECT_NEAR(marks->refAngle, 29.36f, 0.01f);
    const Vector2 h{640, 360};
    const Vector2 s{18, 18};
    const float r = marks->refAngle;
    const float corner = 640.0f * std::tan(r / 57.29578f); // y of the corner direction at x = 640
    const MarkCase cases[] = {
        {"on screen", {100, 100}, true, {}, 0},
        {"right", {1280, 0}, false, {622, 0}, 180},
        {"above", {0, 720}, false, {0, 342}, -90},
        {"left", {-1280, 0}, false, {-622, 0}, 0},
        {"below", {0, -720}, false, {0, -342}, 90},
        {"right, below the corner", {1280, 360}, false, {622, 180}, 180},
        {"just above the corner direction is the top",
         {1280, corner * 2.0f + 1.0f},
         false,
         {639.0f, 342},
         -90},
        {"just below it is the right", {1280, corner * 2.0f - 1.0f}, false, {622, 359.5f}, 180},
        {"lower right", {1280, -360}, false, {622, -180}, 180},
    };
    for (const auto& c : cases) {
        const auto placement = UITeammateMark::Place(c.p, h, s, r);
        EXPECT_EQ(placement.onScreen, c.onScreen) << c.what;
        if (c.onScreen) {
            continue;
        }
        EXPECT_NEAR(placement.position.x, c.position.x, 0.5f) << c.what;
        EXPECT_NEAR(placement.position.y, c.position.y, 0.5f) << c.what;
        EXPECT_FLOAT_EQ(placement.rotation, c.rotation) << c.what;
    }
}

TEST_F(CombatHudTest, AnEleventhMarkIsMadeWhenTenAreBound) {
    const auto marks = UITeammateMark::instance();
    std::vector<engine::Handle<UITeammateMarkItem>> taken;
    for (int i = 0; i < 11; ++i) {
        taken.push_back(marks->GetCache());
        ASSERT_TRUE(taken.back());
    }
    EXPECT_TRUE(marks->缓存.empty());
    EXPECT_NE(taken[10], taken[0]);
}

// Mend: without any unlocked hero the panel waited for a choice that could never come.
TEST(UIChangeHeroTest, ThePanelClosesWithAHeroOrAChoiceAndWhenNothingCanBeChosen) {
    struct Case {
        bool player, liveHero, pending, unlocked, mayClose;
    };
    const Case cases[] = {
        {true, true, false, true, true},     // a hero in the match
        {true, false, true, true, true},     // a choice waits for the next frame
        {true, false, false, true, false},   // must choose first
        {false, false, false, false, false}, // no local player yet
        {true, false, false, false, true},   // nothing to choose: not trapped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UIChangeHero::MayClose(c.player, c.liveHero, c.pending, c.unlocked), c.mayClose)
            << c.player << c.liveHero << c.pending << c.unlocked;
    }
}

TEST_F(CombatHudTest, TheLatencyIsShownInWholeMillisecondsRoundedUp) {
    EXPECT_EQ(UIRTT::LatencyText(0.0421), "延迟:43毫秒");
    EXPECT_EQ(UIRTT::LatencyText(0.0), "延迟:0毫秒");
    EXPECT_EQ(UIRTT::LatencyText(0.25), "延迟:250毫秒");
}

} // namespace
