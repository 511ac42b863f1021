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

bool Active(const engine::Handle<engine::GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

template <class Window>
bool Shown(const engine::Handle<Window>& window, engine::Handle<engine::GameObject> Window::*root) {
    return window && Active((*window).*root);
}

} // namespace

bool AnyShown() {
    return Shown(UILoading::instance(), &UILoading::加载) ||
           Shown(UIChangeHero::instance(), &UIChangeHero::界面) ||
           Shown(UICombatMenu::instance(), &UICombatMenu::界面) ||
           Shown(UICombatBuyWeapon::instance(), &UICombatBuyWeapon::界面) ||
           Shown(UISelectInitialWeapon::instance(), &UISelectInitialWeapon::界面) ||
           Shown(UISniperMirror::instance(), &UISniperMirror::狙击镜);
}

} // namespace CoveringPanels
