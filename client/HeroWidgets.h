#pragma once

// HeroWidgets: the combat screen's widgets that a hero presentation creates when it is bound, the
// overhead name and health bar and the teammate mark. The combat screen fills the hooks when it is
// built in; an empty hook logs the call. Each widget notices the presentation's unbinding by itself.

#include "engine/Handle.h"

#include <functional>

class PerformHero;

class HeroWidgets {
public:
    HeroWidgets() = delete;

    struct Hooks {
        // UITopState.instance.CreateUITopState.
        std::function<void(const engine::Handle<PerformHero>& hero)> createTopState;
        // UITeammateMark.instance.CreateTeammateMark.
        std::function<void(const engine::Handle<PerformHero>& hero)> createTeammateMark;
    };
    static Hooks& hooks();

    static void CreateTopState(const engine::Handle<PerformHero>& hero);
    static void CreateTeammateMark(const engine::Handle<PerformHero>& hero);
};
