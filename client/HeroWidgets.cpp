/*
 * Forwards each widget request to its hook, or logs it with the hero's name when the hook is
 * empty.
 */
#include "client/HeroWidgets.h"

#include "client/PerformHero.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "foundation/Util.h"

HeroWidgets::Hooks& HeroWidgets::hooks() {
    // Created on first use, so hooks can be filled during start-up in whatever order. Callers
    // change this one shared set through the reference.
    static Hooks h;
    return h;
}

void HeroWidgets::CreateTopState(const engine::Handle<PerformHero>& hero) {
    if (hooks().createTopState) {
        hooks().createTopState(hero);
    } else {
        Util::Log("UITopState.CreateUITopState: " + (hero ? hero->GetName() : std::string()));
    }
}

void HeroWidgets::CreateTeammateMark(const engine::Handle<PerformHero>& hero) {
    if (hooks().createTeammateMark) {
        hooks().createTeammateMark(hero);
    } else {
        Util::Log("UITeammateMark.CreateTeammateMark: " + (hero ? hero->GetName() : std::string()));
    }
}
