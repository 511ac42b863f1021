#pragma once

// The pop-ups of "Main" after the server confirms an unlock or a level-up: UIHeroUnlocked and
// UIWeaponUnlocked show the new item's quality frame, icon and name; UIHeroUpgrade (in its own file) and
// UIWeaponUpgrade add the new level and only the statistics that changed between the two level rows the
// server named. A level the table does not hold shows no statistics (logged) rather than a row read from
// nothing. Each fades in over 0.1 s; a new Show while it is open refills it and restarts the fade-in.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/UIHeroWeaponProperty.h"

class RosterKind;

// What a pop-up shares: the window, the quality frame, the icon and the name, the fades.
class UIUnitPopup : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 名字;

    void HideThis();

protected:
    virtual const RosterKind& Kind() const = 0;
    // Opens the window and fills the frame, icon and name of item `id`.
    void Open(int id);
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIUnitUpgrade : public UIUnitPopup {
public:
    engine::Handle<engine::ui::Text> 等级;
    engine::Handle<UIHeroWeaponProperty> 属性;

    void ShowThis(int id, int oldLevel, int currentLevel);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIHeroUnlocked final : public UIUnitPopup {
public:
    static engine::Handle<UIHeroUnlocked> instance();
    static void Show(int id);
    static void Hide();

    void ShowThis(int id) { Open(id); }
    engine::Handle<engine::ui::Image>& 英雄图标() { return 图标; }
    engine::Handle<engine::ui::Text>& 英雄名字() { return 名字; }

protected:
    void Awake() override;
    const RosterKind& Kind() const override;
};

class UIWeaponUnlocked final : public UIUnitPopup {
public:
    static engine::Handle<UIWeaponUnlocked> instance();
    static void Show(int id);
    static void Hide();

    void ShowThis(int id) { Open(id); }
    engine::Handle<engine::ui::Image>& 武器图标() { return 图标; }
    engine::Handle<engine::ui::Text>& 武器名字() { return 名字; }

protected:
    void Awake() override;
    const RosterKind& Kind() const override;
};

class UIWeaponUpgrade final : public UIUnitUpgrade {
public:
    static engine::Handle<UIWeaponUpgrade> instance();
    static void Show(int id, int oldLevel, int currentLevel);
    static void Hide();

protected:
    void Awake() override;
    const RosterKind& Kind() const override;
};
