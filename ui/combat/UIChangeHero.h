#pragma once

// UIChangeHero: the hero picker of a match, a change-hero button on the display and a panel with one
// cell per hero of the player's roster, in ascending kind; locked heroes are greyed and a tap on one
// shows the "not unlocked" hint for 2 s. Choosing an unlocked hero writes the pending choice of the
// combat input and closes the panel (handing over to the initial-weapon panel when that may show).
// Without a live hero the panel opens without its close button and does not close before a choice;
// a roster without any unlocked hero leaves nothing to choose, so then it logs an error and lets the
// player close it.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gamedata/HeroType.h"

#include <functional>
#include <vector>

class UIChangeHero;

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

class UIChangeHeroItem final : public engine::Component {
public:
    static constexpr float kHintFadeSeconds = 0.1f;
    static constexpr float kHintHoldSeconds = 2.0f;

    ~UIChangeHeroItem() override;

    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 背景灰度;
    engine::Handle<engine::ui::Image> 英雄图标;
    engine::Handle<engine::ui::Image> 英雄灰度图标;
    engine::Handle<engine::GameObject> 未解锁;
    // The hero's name under the icon.
    engine::Handle<engine::ui::Text> 名字;
    HeroType 英雄类型 = HeroType::None;
    bool 解锁 = false;

    void SetData(HeroType heroType, int level);
    void Select();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIChangeHero final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1f;

    // The initial-weapon panel, which a later part of the display provides; until then it never shows.
    struct InitialWeaponPanel {
        std::function<bool()> isCouldShow;
        std::function<void()> show;
    };
    static InitialWeaponPanel& initialWeaponPanel();

    ~UIChangeHero() override;

    static engine::Handle<UIChangeHero> instance();

    engine::Handle<engine::GameObject> 选择英雄按钮;
    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::GameObject> 关闭按钮;
    engine::Handle<UIChangeHeroItem> 模板;
    std::vector<engine::Handle<UIChangeHeroItem>> 英雄些;

    void ShowChangeButton();
    void HideChangeButton();
    void Show();
    void Hide();
    void OnSelect(const engine::Handle<UIChangeHeroItem>& item);

    // Whether the panel may close: with a live hero or a pending choice; without them only when there is
    // a local player with nothing unlocked to choose.
    static bool MayClose(bool hasPlayer, bool hasLiveHero, bool choicePending, bool hasUnlockedHero);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

// Points the match controllers' hero-picker and change-button calls at the panel of the running match.
void InstallHeroPickerHooks();
