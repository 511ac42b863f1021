#pragma once

// UISelectInitialWeapon: once per match, after the first hero choice, the player takes one free
// starting weapon among the unlocked weapons of the roster, cheapest first. The choice writes the
// pending starting weapon of the combat input and closes the panel; a roster without any unlocked
// weapon leaves nothing to choose, so then the panel logs an error and closes at once.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gamedata/WeaponType.h"

#include <vector>

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

class UISelectInitialWeaponItem final : public engine::Component {
public:
    ~UISelectInitialWeaponItem() override;

    engine::Handle<engine::ui::Image> 武器图标;
    engine::Handle<engine::ui::Text> 武器名字;
    WeaponType 武器类型 = WeaponType::None;

    void SetData(WeaponType weaponType);
    void Select();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UISelectInitialWeapon final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1f;

    ~UISelectInitialWeapon() override;

    static engine::Handle<UISelectInitialWeapon> instance();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<UISelectInitialWeaponItem> 模板;
    std::vector<engine::Handle<UISelectInitialWeaponItem>> 武器些;

    // A local player whose starting weapon is not taken yet.
    static bool IsCouldShow();
    void Show();
    void Hide();
    // Hands the choice to the combat input and closes; a closing panel takes no further choice, so a
    // double tap chooses once.
    void OnSelect(const engine::Handle<UISelectInitialWeaponItem>& item);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mChosen = false; // from a choice until the panel is shown again
};

// Hands the hero picker's close over to the initial-weapon panel of the running match.
void InstallInitialWeaponHooks();
