/*
 * Drives an offline match through the same windows a player would use, so tests can start from a
 * known point in play. Enter loads the content, binds the handlers and registers scenes, windows
 * and resources before it signs in and starts the match. PickFirstHero and then TakeStartingWeapon
 * each tap a cell and step the host until the match itself shows the result, not just the window.
 * They build on one another in that order and report failure as false, leaving the assertion to
 * the test. The hooks and match singletons are static, so the destructor has to undo them.
 */
#include "tests/ui/combat/OfflineMatchScreen.h"

#include "app/AppTestSupport.h"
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
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/GVG.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "net/lockstep/LockstepHandlers.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/PlayerPackageData.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

namespace {

// The wall clock the match starts at, so that what it derives from the date is the same every run.
const std::int64_t kPinnedTicks =
    platform::DateTime(2026, 12, 27, 8, 0, 0, 0, platform::DateTimeKind::Utc).Ticks();

// Taps by path, on the cell's 背景 child, so the choice goes through the host's pointer input
// instead of a direct call to the cell's Select.
bool TapCell(ScreenHost& screen, const engine::Handle<engine::GameObject>& cell) {
    return screen.Tap(cell->GetPath() + "/背景");
}

} // namespace

OfflineMatchScreen::OfflineMatchScreen()
    : mScreen(std::make_unique<ScreenHost>()) {}

OfflineMatchScreen::OfflineMatchScreen(engine::EngineConfig config)
    : mScreen(std::make_unique<ScreenHost>(std::move(config))) {}

// The host goes last: the match is left and the static hooks and caches are emptied while the
// engine still exists. Hooks left filled would carry over into the next test in the process.
OfflineMatchScreen::~OfflineMatchScreen() {
    MyGamePlayer::LeaveWithoutScene();
    MyGVG::EndResultRoutine();
    CombatWindows::hooks() = {};
    HeroWidgets::hooks() = {};
    MatchScenes::hooks() = {};
    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    mScreen.reset();
}

bool OfflineMatchScreen::Enter(const OfflineMatchOptions& options) {
    ScreenHost& screen = *mScreen;
    engine::Engine& engine = screen.GetEngine();
    app_test::LoadRepositoryContent();
    BindLockstepHandlers();
    MyGVG::BindHandlers();
    MyGVG::FillPlayerHooks();
    MatchScenes::Register(engine.GetSceneManager());
    InstallCommonWindows();
    InstallCombatScreen();
    HeroTemplates::Register(engine.GetResources(), engine.GetLayers());
    PerformCombatPlayer::InitResources();
    PerformHero::InitResources();
    if (options.weaponPresentation) {
        weapon_templates::Register(engine.GetResources());
        PerformWeapon::InitResources();
    }
    if (!screen.SignIn("离线玩家")) {
        return false;
    }
    if (options.afterSignIn) {
        options.afterSignIn();
    }
    {
        // The pin covers only the call that starts the match and ends with this block; the wait
        // below runs on the clock that was in place before.
        platform::ScopedClock pinned(std::make_shared<platform::ManualClock>(kPinnedTicks));
        MyGVG::OfflineGame();
    }
    return screen.WaitUntil([] {
        const auto loading = UILoading::instance();
        if (loading && loading->加载 && loading->加载->IsActiveInHierarchy()) {
            return false; // the loading screen still covers the match
        }
        // Each link is tested before it is followed, because the match, the local player and the
        // picker may not exist yet in the first steps of the wait.
        const auto picker = UIChangeHero::instance();
        return MyGVG::instance() && MyGVG::instance()->gvg() && MyGamePlayer::instance() &&
               MyGamePlayer::instance()->gamePlayer() && picker && picker->界面 &&
               picker->界面->IsActiveSelf();
    });
}

bool OfflineMatchScreen::PickFirstHero() {
    ScreenHost& screen = *mScreen;
    const auto picker = UIChangeHero::instance();
    if (!picker) {
        return false;
    }
    // Cells that are empty, inactive or still locked are passed over, and only the first one left
    // is tapped.
    for (const auto& cell : picker->英雄些) {
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
            if (!TapCell(screen, cell->GetGameObject())) {
                return false;
            }
            break;
        }
    }
    return screen.WaitUntil([] { return LocalHero() != nullptr; }, 60 * 30);
}

bool OfflineMatchScreen::TakeStartingWeapon(std::optional<WeaponType> weapon) {
    ScreenHost& screen = *mScreen;
    const auto panel = UISelectInitialWeapon::instance();
    if (!panel || !screen.WaitUntil([&] { return panel->界面->IsActiveSelf(); }, 60 * 5)) {
        return false;
    }
    for (const auto& cell : panel->武器些) {
        // With a weapon given, cells of other types are skipped too; if no cell fits, the loop
        // runs out and the result is false.
        if (!cell || !cell->GetGameObject()->IsActiveSelf() || (weapon && cell->武器类型 != *weapon)) {
            continue;
        }
        if (!TapCell(screen, cell->GetGameObject())) {
            return false;
        }
        return screen.WaitUntil(
            [&] {
                const auto hero = LocalHero();
                const auto held = hero ? hero->shootWeapon() : nullptr;
                // Without a requested weapon any held weapon will do; with one, its type must
                // match as well. The panel must also have closed, so that it no longer covers the
                // match for the caller's next step.
                return held && (!weapon || held->weaponType() == *weapon) &&
                       !panel->界面->IsActiveInHierarchy();
            },
            60 * 5);
    }
    return false;
}

CSRef<::Hero> OfflineMatchScreen::LocalHero() {
    const auto me = MyGamePlayer::instance();
    return me ? me->hero() : nullptr;
}

// Weapons already unlocked keep their number and level. Call it before the match takes the roster,
// for example from afterSignIn.
void OfflineMatchScreen::UnlockEveryWeapon() {
    for (const auto& weapon : PlayerPackageData::weaponDatas()) {
        if (weapon->isLock()) {
            weapon->number = 1;
            weapon->level(1);
        }
    }
}
