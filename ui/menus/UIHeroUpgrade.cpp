/*
 * Registers the hero pop-up on Awake, forwards the static calls to it, and supplies the hero
 * roster through Kind to the shared upgrade window.
 */
#include "ui/menus/UIHeroUpgrade.h"

#include "foundation/Util.h"
#include "ui/menus/RosterKind.h"

namespace {

engine::Handle<UIHeroUpgrade> sInstance;

} // namespace

engine::Handle<UIHeroUpgrade> UIHeroUpgrade::instance() {
    return sInstance;
}

void UIHeroUpgrade::Awake() {
    sInstance = GetComponent<UIHeroUpgrade>();
}

const RosterKind& UIHeroUpgrade::Kind() const {
    return HeroRoster();
}

void UIHeroUpgrade::Show(int id, int oldLevel, int currentLevel) {
    if (const auto window = instance()) {
        window->ShowThis(id, oldLevel, currentLevel);
    } else {
        Util::LogError("UIHeroUpgrade: no upgrade pop-up in this scene");
    }
}

// Without a window there is nothing to hide, so unlike Show this logs no error.
void UIHeroUpgrade::Hide() {
    if (const auto window = instance()) {
        window->HideThis();
    }
}
