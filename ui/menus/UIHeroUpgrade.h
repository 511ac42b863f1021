#pragma once

// UIHeroUpgrade: the pop-up of "Main" after a hero's level-up: the hero's name and quality frame, the new
// level and only the statistics that changed between the two level rows the server named. A level the
// hero's table does not hold shows no statistics (logged) rather than a row read from nothing.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/UIHeroWeaponProperty.h"

class UIHeroUpgrade final : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIHeroUpgrade> instance();
    static void Show(int id, int oldLevel, int currentLevel);
    static void Hide();

    void ShowThis(int id, int oldLevel, int currentLevel);
    void HideThis();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 等级;
    engine::Handle<UIHeroWeaponProperty> 属性;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
