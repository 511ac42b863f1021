#include "ui/combat/CoveringPanels.h"

#include "engine/GameObject.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/common/UILoading.h"

namespace CoveringPanels {

namespace {

bool Active(const engine::Handle<engine::GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

} // namespace

bool AnyShown() {
    const auto loading = UILoading::instance();
    const auto picker = UIChangeHero::instance();
    const auto menu = UICombatMenu::instance();
    return (loading && Active(loading->加载)) || (picker && Active(picker->界面)) ||
           (menu && Active(menu->界面));
}

} // namespace CoveringPanels
