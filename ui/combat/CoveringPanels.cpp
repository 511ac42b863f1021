/*
 * Tells whether a window covers the match, and gathers the roots of the four modal windows built
 * under a screen. Both answers go through a pointer to the member that holds a window's root, so
 * one template serves window classes that name that member differently.
 */
#include "ui/combat/CoveringPanels.h"

#include "engine/GameObject.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombatBuyWeapon.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/combat/UISniperMirror.h"
#include "ui/common/UILoading.h"

namespace CoveringPanels {

namespace {

// A null handle counts as not active, and so does a root whose parent is hidden.
bool Active(const engine::Handle<engine::GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

template <class Window>
bool Shown(const engine::Handle<Window>& window, engine::Handle<engine::GameObject> Window::*root) {
    return window && Active((*window).*root);
}

// The root of the first `Window` found under `screen`, when it has one.
template <class Window>
void AddRoot(const engine::GameObject& screen, engine::Handle<engine::GameObject> Window::*root,
             std::vector<engine::Handle<engine::GameObject>>& roots) {
    // A window that is absent, or whose root is not set, is skipped, so the list can hold fewer
    // than four roots but no null ones.
    if (const auto window = screen.GetComponentInChildren<Window>(true); window && (*window).*root) {
        roots.push_back((*window).*root);
    }
}

} // namespace

std::vector<engine::Handle<engine::GameObject>> PanelRoots(const engine::GameObject& screen) {
    std::vector<engine::Handle<engine::GameObject>> roots;
    AddRoot(screen, &UIChangeHero::界面, roots);
    AddRoot(screen, &UICombatMenu::界面, roots);
    AddRoot(screen, &UICombatBuyWeapon::界面, roots);
    AddRoot(screen, &UISelectInitialWeapon::界面, roots);
    return roots;
}

// Asks the current instances, unlike PanelRoots, and also counts the loading screen and the scope.
bool AnyShown() {
    return Shown(UILoading::instance(), &UILoading::加载) ||
           Shown(UIChangeHero::instance(), &UIChangeHero::界面) ||
           Shown(UICombatMenu::instance(), &UICombatMenu::界面) ||
           Shown(UICombatBuyWeapon::instance(), &UICombatBuyWeapon::界面) ||
           Shown(UISelectInitialWeapon::instance(), &UISelectInitialWeapon::界面) ||
           Shown(UISniperMirror::instance(), &UISniperMirror::狙击镜);
}

} // namespace CoveringPanels
