// The weapon shop over a running offline match with robots, headless on the manual clock: buying in the
// base with enough match money equips the weapon and takes its price, a price beyond the money shows
// the shortage colour and a tap on it buys nothing, and a double tap on a closing shop buys once.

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
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GVG.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/PlayerPackageData.h"
#include "support/ScreenHost.h"
#include "tests/foundation/LogCapture.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombatBuyWeapon.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"
#include "ui/menus/UICurrencyColor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Path of the shop under the combat screen's root. OpenShop appends the button's name to it, so
// the button must stay a direct child of this node.
const std::string kShop = std::string(CombatScreen::kRootName) + "/UICombatBuyWeapon";

// The helpers depend on an order: EnterWithHero creates the match and sets mScreen,
// TakeStartingWeapon needs the hero, and OpenShop needs a hero in the match because it reads the
// held weapon. Tests wrap these steps in ASSERT_TRUE, since going on after a failed one would use
// an unset screen or an empty handle.
class WeaponPanelsMatchTest : public ::testing::Test {
protected:
    // mScreen points into the object that mMatch owns, so the pointer is cleared before its owner
    // is destroyed.
    void TearDown() override {
        mScreen = nullptr;
        mMatch.reset();
    }

    // Signs in, enters an offline match, picks the first unlocked hero and waits for it in the match.
    bool EnterWithHero() {
        // The screen pointer is taken before Enter runs, so it is set even when entering fails.
        // The && below keeps the hero from being picked in a match that was not entered.
        mMatch = std::make_unique<OfflineMatchScreen>();
        mScreen = &mMatch->screen();
        // Every weapon unlocked, so the shop has weapons with a price.
        return mMatch->Enter(OfflineMatchOptions::AfterSignIn(&OfflineMatchScreen::UnlockEveryWeapon)) &&
               mMatch->PickFirstHero();
    }

    // After the hero: the starting-weapon panel; takes its first weapon and waits for the match.
    bool TakeStartingWeapon() {
        // Success of the tap is not enough: the wait ends only when the player's record says that
        // the starting weapon was chosen. Records().front() needs a non-empty list, so this may
        // only be called inside a running match.
        return mMatch->TakeStartingWeapon() &&
               mScreen->WaitUntil([this] { return Records().front()->isSelectInitialWeapon; }, 60 * 5);
    }

    // The local player's match records: the authoritative one and the local copy when they differ.
    std::vector<CSRef<PlayerRTData>> Records() const {
        // The record from MyGVG is pushed first, so front() is that one whenever MyGVG has a
        // match. Outside a match the list can be empty.
        std::vector<CSRef<PlayerRTData>> records;
        const auto me = MyGamePlayer::instance()->gamePlayer();
        if (const auto gvg = MyGVG::instance()->gvg()) {
            records.push_back(gvg->GetPlayerRTData(me));
        }
        if (MyGameMode::instance() && MyGameMode::instance()->gameMode()) {
            const auto copy = MyGameMode::instance()->gameMode()->GetPlayerRTData(me);
            // If both sides hand out the same record it is listed once; if they hold two objects
            // the list has two entries, and loops over it check both.
            if (copy && (records.empty() || copy != records.front())) {
                records.push_back(copy);
            }
        }
        return records;
    }

    // Writes the field directly in each record, so that the two copies do not disagree about the
    // money when the shop and the match read it.
    void SetMoney(int money) {
        for (const auto& record : Records()) {
            record->money = money;
        }
    }

    // Opens the shop through its button; answers the dearest unlocked cell the hero does not hold.
    engine::Handle<UICombatBuyWeaponItem> OpenShop() {
        // Answers an empty handle when the button does not appear, when the tap fails or when no
        // cell qualifies. Callers must therefore test the result before they read a price or a
        // type from it.
        ScreenHost& screen = *mScreen;
        if (!screen.WaitUntil([] { return screen_shown(); }, 60 * 10) || !screen.Tap(kShop + "/买武器按钮")) {
            return {};
        }
        // Gives the shop some frames to open after the tap before its cells are read.
        screen.Step(10);
        // The held weapon may be empty; the filter below then accepts a cell of any weapon type.
        const auto held = MyGamePlayer::instance()->hero()->shootWeapon();
        engine::Handle<UICombatBuyWeaponItem> chosen;
        // Leaving out the held type makes a purchase visible as a change of weapon type, and a
        // price above zero makes it visible in the money. The comparison is strict, so the first
        // of equal prices wins: with 300, 500 and 500 the second cell is chosen.
        for (const auto& cell : UICombatBuyWeapon::instance()->武器些) {
            if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁 && cell->i武器价格 > 0 &&
                (!held || held->weaponType() != cell->武器类型) &&
                (!chosen || cell->i武器价格 > chosen->i武器价格)) {
                chosen = cell;
            }
        }
        return chosen;
    }

    // The checks run from the outside in: the shop may not exist yet, and its button handle may be
    // empty, so both are tested before the button is asked whether it is active.
    static bool screen_shown() {
        const auto shop = UICombatBuyWeapon::instance();
        return shop && shop->买武器按钮 && shop->买武器按钮->IsActiveSelf();
    }

    // The order matters: the starting-weapon panel comes after the hero, and a failure in the
    // first step skips the second.
    bool EnterWithWeapon() { return EnterWithHero() && TakeStartingWeapon(); }

    // Taps go to the cell's 背景 child, not to the cell's own node. The cell must not be empty,
    // because it is dereferenced at once.
    std::string CellPath(const engine::Handle<UICombatBuyWeaponItem>& cell) const {
        return cell->GetGameObject()->GetPath() + "/背景";
    }

    // Owns the screen that mScreen borrows; empty until EnterWithHero runs.
    std::unique_ptr<OfflineMatchScreen> mMatch;
    ScreenHost* mScreen = nullptr;
};

TEST_F(WeaponPanelsMatchTest, TheStartingWeaponIsChosenOnceAfterTheHeroAmongTheUnlockedCheapestFirst) {
    ASSERT_TRUE(EnterWithHero());
    ScreenHost& screen = *mScreen;
    const auto panel = UISelectInitialWeapon::instance();
    ASSERT_TRUE(screen.WaitUntil([&] { return panel->界面->IsActiveSelf(); }, 60 * 5));
    // Starts below zero so that a first weapon with price 0 passes. Equal neighbours pass too: 0,
    // 100, 100 is accepted, while 100, 0 is not.
    int last = -1;
    std::size_t offered = 0;
    for (const auto& cell : panel->武器些) {
        if (cell->GetGameObject()->IsActiveSelf()) {
            const int price = Weapon::GetWeaponTemplateByType(cell->武器类型)->price();
            EXPECT_GE(price, last);
            last = price;
            ++offered;
        }
    }
    // A weapon with level 0 is listed in the player's data but counts as locked, so the panel must
    // offer exactly as many cells as there are entries with another level.
    std::size_t unlocked = 0;
    for (const auto& [type, level] : MyGamePlayer::instance()->gamePlayer()->weaponDatas()) {
        unlocked += level != 0 ? 1 : 0;
    }
    EXPECT_EQ(offered, unlocked);
    // The dearest one, so that it differs from the weapon the hero starts with.
    engine::Handle<UISelectInitialWeaponItem> dearest;
    // No price is compared here: the loop above checked that prices do not fall, so the last
    // active cell is the dearest.
    for (const auto& cell : panel->武器些) {
        if (cell->GetGameObject()->IsActiveSelf()) {
            dearest = cell;
        }
    }
    ASSERT_TRUE(dearest);
    // The type is copied before the tap, so the wait below compares with a fixed value and not
    // with a cell of a closing panel.
    const WeaponType chosen = dearest->武器类型;
    ASSERT_TRUE(screen.Tap(dearest->GetGameObject()->GetPath() + "/背景"));
    // The tap only starts the choice; the weapon reaches the hero some frames later, and the
    // handle may be empty until then.
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            const auto w = MyGamePlayer::instance()->hero()->shootWeapon();
            return w && w->weaponType() == chosen;
        },
        60 * 5));
    EXPECT_TRUE(Records().front()->isSelectInitialWeapon);
    EXPECT_FALSE(UISelectInitialWeapon::IsCouldShow());
    ASSERT_TRUE(screen.WaitUntil([&] { return !panel->界面->IsActiveSelf(); }));
    // Closing the hero picker again does not bring the panel back.
    UIChangeHero::instance()->Show();
    // The picker is left open for two frames and then closed, and the ten frames that follow give
    // the starting-weapon panel time to return if closing the picker still triggered it.
    screen.Step(2);
    UIChangeHero::instance()->Hide();
    screen.Step(10);
    EXPECT_FALSE(panel->界面->IsActiveSelf());
}

// Mend: a second tap on the starting-weapon panel while it faded out chose again, and the match refused
// the second choice with a warning.
TEST_F(WeaponPanelsMatchTest, ADoubleTapOnTheClosingStartingWeaponPanelChoosesOnce) {
    ASSERT_TRUE(EnterWithHero());
    ScreenHost& screen = *mScreen;
    const auto panel = UISelectInitialWeapon::instance();
    ASSERT_TRUE(screen.WaitUntil([&] { return panel->界面->IsActiveSelf(); }, 60 * 5));
    screen.Step(2);
    const auto cell = panel->武器些.front();
    ASSERT_TRUE(cell);
    // The capture starts before the first tap, so a refusal caused by either tap is counted.
    const LogCapture log;
    ASSERT_TRUE(screen.Tap(cell->GetGameObject()->GetPath() + "/背景"));
    // No Step stands between the two taps, so the second one reaches the panel while it is still
    // closing. The tap itself must succeed, otherwise the test would not exercise the repeated
    // choice.
    ASSERT_TRUE(screen.Tap(cell->GetGameObject()->GetPath() + "/背景"));
    screen.Step(30);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "已经选择过初始武器"), 0);
    // After 30 frames no choice may be left waiting in the input, and the record must still show
    // that the first one was accepted.
    EXPECT_EQ(CombatInput::instance()->选择初始武器(), WeaponType::None);
    EXPECT_TRUE(Records().front()->isSelectInitialWeapon);
}

TEST_F(WeaponPanelsMatchTest, BuyingInTheBaseTakesThePriceAndEquipsTheWeapon) {
    ASSERT_TRUE(EnterWithWeapon());
    ScreenHost& screen = *mScreen;
    const auto cell = OpenShop();
    ASSERT_TRUE(cell) << "an unlocked weapon with a price that the hero does not hold";
    // The cells come cheapest first.
    int last = -1;
    // Inactive cells are skipped, since the rule about the order holds for what the player sees.
    for (const auto& c : UICombatBuyWeapon::instance()->武器些) {
        if (c->GetGameObject()->IsActiveSelf()) {
            EXPECT_GE(c->i武器价格, last);
            last = c->i武器价格;
        }
    }
    const int price = cell->i武器价格;
    const WeaponType type = cell->武器类型;
    // The 5 left over tells a correct payment from a reset to zero: with a price of 300 the money
    // goes from 305 to 5.
    SetMoney(price + 5);
    // The money was changed behind the shop's back, so it needs a few frames before its price
    // colour can be read.
    screen.Step(7);
    EXPECT_EQ(cell->武器价格->GetColor(), UICurrencyColor::GetGameCurrencyColor());
    ASSERT_TRUE(screen.Tap(CellPath(cell)));
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            const auto w = MyGamePlayer::instance()->hero()->shootWeapon();
            return w && w->weaponType() == type;
        },
        60 * 5));
    // Checked after the weapon has arrived, and in each record, so a price taken from only one
    // copy would fail.
    for (const auto& record : Records()) {
        EXPECT_EQ(record->money, 5);
    }
    ASSERT_TRUE(screen.WaitUntil([] { return !UICombatBuyWeapon::instance()->界面->IsActiveSelf(); }));
}

TEST_F(WeaponPanelsMatchTest, APriceBeyondTheMoneyShowsTheShortageAndATapBuysNothing) {
    ASSERT_TRUE(EnterWithWeapon());
    ScreenHost& screen = *mScreen;
    const auto cell = OpenShop();
    ASSERT_TRUE(cell);
    const auto heldBefore = MyGamePlayer::instance()->hero()->shootWeapon();
    // One below the price is the largest amount that is not enough, which tests the exact limit:
    // for a price of 300 the player has 299.
    SetMoney(cell->i武器价格 - 1);
    screen.Step(7);
    EXPECT_EQ(cell->武器价格->GetColor(), UICurrencyColor::GetNoEnoughColor());
    EXPECT_EQ(cell->武器价格图标->GetColor(), UICurrencyColor::GetNoEnoughColor());
    ASSERT_TRUE(screen.Tap(CellPath(cell)));
    // Read before the 30 frames below, so a purchase request is seen here even if later frames
    // would use it up.
    EXPECT_EQ(CombatInput::instance()->买武器(), WeaponType::None);
    screen.Step(30);
    EXPECT_TRUE(UICombatBuyWeapon::instance()->界面->IsActiveSelf()) << "the shop stays open";
    // Compares the weapon itself, not its type, so replacing it with another of the same type
    // would also fail.
    EXPECT_EQ(MyGamePlayer::instance()->hero()->shootWeapon(), heldBefore);
    for (const auto& record : Records()) {
        EXPECT_EQ(record->money, cell->i武器价格 - 1);
    }
}

TEST_F(WeaponPanelsMatchTest, ADoubleTapOnTheClosingShopBuysOnce) {
    ASSERT_TRUE(EnterWithWeapon());
    ScreenHost& screen = *mScreen;
    const auto cell = OpenShop();
    ASSERT_TRUE(cell);
    const int price = cell->i武器价格;
    // Enough for two purchases, so a lack of money cannot hide a second one. With a price of 300
    // the start is 605; one purchase leaves 305, two would leave 5.
    SetMoney(price * 2 + 5);
    screen.Step(7);
    // The second tap lands while the shop fades out, after the first choice was handed on.
    ASSERT_TRUE(screen.Tap(CellPath(cell)));
    // Proves that the shop is already closing when the second tap comes; without this the second
    // tap would not test the intended state.
    EXPECT_TRUE(UICombatBuyWeapon::instance()->isHiding());
    ASSERT_TRUE(screen.Tap(CellPath(cell)));
    screen.Step(30);
    EXPECT_EQ(CombatInput::instance()->买武器(), WeaponType::None);
    for (const auto& record : Records()) {
        EXPECT_EQ(record->money, price + 5) << "one purchase";
    }
    EXPECT_FALSE(UICombatBuyWeapon::instance()->界面->IsActiveSelf());
}

// What the last frame drew at `path` and below it, in drawing order.
std::vector<engine::UiDrawItem> DrawnUnder(ScreenHost& screen, const std::string& path) {
    std::vector<engine::UiDrawItem> drawn;
    for (const auto& item : screen.GetHost().GetRecord().GetLastFrame().ui) {
        // The added slash keeps siblings with a longer name out: for path "a/b" the item "a/b/c"
        // matches, but "a/bc" does not.
        if (item.path == path || item.path.starts_with(path + "/")) {
            drawn.push_back(item);
        }
    }
    return drawn;
}

// Matches the exact path only and answers a copy of the first hit, so the result stays usable
// after more frames. An item that was not drawn gives nullopt, which callers must test first.
std::optional<engine::UiDrawItem> DrawnAt(ScreenHost& screen, const std::string& path) {
    for (const auto& item : screen.GetHost().GetRecord().GetLastFrame().ui) {
        if (item.path == path) {
            return item;
        }
    }
    return std::nullopt;
}

// Shared edges count as inside, so a rectangle lies inside itself.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.XMin() >= outer.XMin() && inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() &&
           inner.YMax() <= outer.YMax();
}

// A picker's cell as drawn: its frame, then its icon (a picture with a file) inside the frame, then its
// name under the icon.
void ExpectCell(ScreenHost& screen, const std::string& cell, const std::string& iconPart,
                const std::string& namePart, const std::string& name) {
    // The helper runs in loops over cells; the trace adds the cell's path to a failure message.
    SCOPED_TRACE(cell);
    const auto frame = DrawnAt(screen, cell + "/背景");
    const auto icon = DrawnAt(screen, cell + "/" + iconPart);
    const auto label = DrawnAt(screen, cell + "/" + namePart);
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(frame && icon && label);
    // A smaller draw index is drawn earlier, so the frame lies behind the icon and does not cover
    // it.
    EXPECT_LT(frame->drawIndex, icon->drawIndex);
    EXPECT_TRUE(Inside(icon->screen, frame->screen));
    ASSERT_FALSE(icon->sprite.empty());
    // A sprite name alone proves nothing about a picture, so the sprite is loaded and must name a
    // file.
    const auto picture = screen.GetEngine().GetResources().Load<engine::Sprite>(icon->sprite);
    EXPECT_TRUE(picture && !picture->GetFile().empty()) << icon->sprite << " has no picture";
    // With exactly one run, the text of front() is the whole label.
    ASSERT_EQ(label->runs.size(), 1u);
    EXPECT_EQ(label->runs.front().text, name);
    EXPECT_FALSE(name.empty());
    // y grows upwards, so YMin is the icon's lower edge. Only the label's centre is tested: for an
    // icon from 40 to 100, a centre at 40 passes and one at 41 fails.
    EXPECT_LE(label->screen.Center().y, icon->screen.YMin());
    EXPECT_TRUE(Inside(label->screen, frame->screen));
}

// Everything the last frame drew of the kill ranking and the kill feeds comes before `first`.
void ExpectFeedsUnder(ScreenHost& screen, int first) {
    // The feeds may have nothing to draw, and then their loops check nothing. Requiring the
    // ranking to be drawn keeps the whole check from passing on an empty frame.
    bool rankDrawn = false;
    for (const char* part : {"/UIKillCountRank", "/UIKillTip", "/UIKillBeKillTip", "/UIGVGKillTip"}) {
        for (const auto& item : DrawnUnder(screen, std::string(CombatScreen::kRootName) + part)) {
            EXPECT_LT(item.drawIndex, first) << item.path;
            // string_view compares the characters; comparing the two char pointers would not.
            rankDrawn = rankDrawn || std::string_view(part) == "/UIKillCountRank";
        }
    }
    EXPECT_TRUE(rankDrawn) << "the ranking shows in the match";
}

TEST_F(WeaponPanelsMatchTest, TheCellsShowIconAndNameAndThePanelsCoverTheRankingAndTheFeeds) {
    ASSERT_TRUE(EnterWithHero());
    ScreenHost& screen = *mScreen;
    const auto select = UISelectInitialWeapon::instance();
    ASSERT_TRUE(screen.WaitUntil([&] { return select->界面->IsActiveSelf(); }, 60 * 5));
    screen.Step(10); // faded in
    ASSERT_FALSE(select->武器些.empty());
    std::set<std::string> icons;
    for (const auto& cell : select->武器些) {
        if (cell->GetGameObject()->IsActiveSelf()) {
            const std::string path = cell->GetGameObject()->GetPath();
            ExpectCell(screen, path, "武器图标", "武器名字", PerformWeapon::GetWeaponName(cell->武器类型));
            icons.insert(DrawnAt(screen, path + "/武器图标")->sprite);
        }
    }
    // The set drops repeated sprites and its size is compared with the count of all cells, so this
    // also requires that each cell is active. Three cells of which two share an icon would give 2
    // instead of 3.
    EXPECT_EQ(icons.size(), select->武器些.size()) << "one icon a kind";
    // The first cell's frame stands for the panel: whatever has a smaller draw index lies beneath
    // it.
    const auto panelFrame = DrawnAt(screen, select->武器些.front()->GetGameObject()->GetPath() + "/背景");
    ASSERT_TRUE(panelFrame);
    ExpectFeedsUnder(screen, panelFrame->drawIndex);

    // Finishes the starting choice before the hero picker opens, so the second half looks at the
    // picker alone.
    ASSERT_TRUE(TakeStartingWeapon());
    const auto picker = UIChangeHero::instance();
    picker->Show();
    screen.Step(20);
    // Locked heroes are skipped; the counter makes sure that at least one cell was really checked.
    std::size_t shown = 0;
    for (const auto& cell : picker->英雄些) {
        if (cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
            ExpectCell(screen, cell->GetGameObject()->GetPath(), "英雄图标", "名字",
                       PerformHero::GetHeroName(cell->英雄类型));
            ++shown;
        }
    }
    EXPECT_GT(shown, 0u);
    const auto heroFrame = DrawnAt(screen, picker->英雄些.front()->GetGameObject()->GetPath() + "/背景");
    ASSERT_TRUE(heroFrame);
    ExpectFeedsUnder(screen, heroFrame->drawIndex);
}

} // namespace
