#pragma once

// UICombatBuyWeapon: the weapon shop of a match. A buy button on the display, shown while the hero
// stands in its own base, opens a panel with one cell per weapon of the player's roster, cheapest
// first; locked weapons are greyed and a tap on one shows the "not unlocked" hint for 2 s. A tap on an
// affordable unlocked weapon writes the pending purchase of the combat input and closes the shop; the
// price turns to the shortage colour while the match money cannot cover it, and such a tap does nothing.
// A closing shop takes no further choice, so a double tap buys once.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gamedata/WeaponType.h"

#include <vector>

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

class UICombatBuyWeaponItem final : public engine::Component {
public:
    static constexpr float kHintFadeSeconds = 0.1f;
    static constexpr float kHintHoldSeconds = 2.0f;
    static constexpr int kCheckEveryFrames = 6;

    ~UICombatBuyWeaponItem() override;

    engine::Handle<engine::ui::Image> 武器图标;
    engine::Handle<engine::ui::Image> 武器灰度图标;
    engine::Handle<engine::ui::Text> 武器名字;
    engine::Handle<engine::ui::Text> 武器价格图标;
    engine::Handle<engine::ui::Text> 武器价格;
    engine::Handle<engine::GameObject> 未解锁;
    WeaponType 武器类型 = WeaponType::None;
    bool 解锁 = false;
    int i武器价格 = 0;
    int mLastFrame = 0;

    void SetData(WeaponType weaponType, int level);
    void Select();

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void CheckMoney();
};

class UICombatBuyWeapon final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1f;

    ~UICombatBuyWeapon() override;

    static engine::Handle<UICombatBuyWeapon> instance();

    engine::Handle<engine::GameObject> 买武器按钮;
    engine::Handle<engine::GameObject> 界面;
    engine::Handle<UICombatBuyWeaponItem> 模板;
    std::vector<engine::Handle<UICombatBuyWeaponItem>> 武器些;

    void ShowBuyButton();
    void HideBuyButton();
    void Show();
    void Hide();
    void OnSelect(const engine::Handle<UICombatBuyWeaponItem>& item);

    // Whether the shop is fading out: it then takes no choice.
    bool isHiding() const { return mHiding; }

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mHiding = false;
    int mFadeGeneration = 0;
};

// The local player's match money, or nothing without a local player in a running match.
bool LocalMatchMoney(int& money);

// Points the match controllers' buy-button calls at the shop of the running match.
void InstallBuyWeaponHooks();
