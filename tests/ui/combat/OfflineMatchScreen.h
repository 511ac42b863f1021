#pragma once

// OfflineMatchScreen: the fixture of the tests that play an offline match with the combat screen. A
// ScreenHost (headless, or with the back ends of a config for a screenshot) with the combat screen, the
// common windows and the heroes' presentation installed; Enter signs in and starts an offline match with
// the clock pinned, and waits for the hero picker over the match. Leaving the fixture leaves the match
// and empties every hook the match filled, also when a test fails half way.

#include "engine/EngineConfig.h"
#include "foundation/CSRef.h"
#include "gamedata/WeaponType.h"
#include "support/ScreenHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Hero;

struct OfflineMatchOptions {
    // The weapons' templates and presentation (a world drawn without them shows bare hands).
    bool weaponPresentation = true;
    // Called after the sign-in, before the match takes the player's roster (e.g. UnlockEveryWeapon).
    std::function<void()> afterSignIn;

    static OfflineMatchOptions WithoutWeapons() {
        OfflineMatchOptions options;
        options.weaponPresentation = false;
        return options;
    }
    static OfflineMatchOptions AfterSignIn(std::function<void()> change) {
        OfflineMatchOptions options;
        options.afterSignIn = std::move(change);
        return options;
    }
};

class OfflineMatchScreen {
public:
    OfflineMatchScreen();
    explicit OfflineMatchScreen(engine::EngineConfig config);
    ~OfflineMatchScreen();
    OfflineMatchScreen(const OfflineMatchScreen&) = delete;
    OfflineMatchScreen& operator=(const OfflineMatchScreen&) = delete;

    ScreenHost& screen() { return *mScreen; }

    // Signs in as "离线玩家" and enters an offline match; true once the hero picker shows over the match
    // with the loading screen gone.
    bool Enter(const OfflineMatchOptions& options = {});
    // Taps the picker's first unlocked hero and waits for it in the match.
    bool PickFirstHero();
    // After the hero: taps the starting-weapon cell of `weapon` (the panel's first cell when none) and
    // waits for the hero to hold it with the panel closed.
    bool TakeStartingWeapon(std::optional<WeaponType> weapon = std::nullopt);

    // The local player's hero (null before it is made).
    static CSRef<::Hero> LocalHero();
    // Every locked weapon of the player's package at level 1.
    static void UnlockEveryWeapon();

private:
    std::unique_ptr<ScreenHost> mScreen;
};
