#pragma once

// CombatInput: the one source from which a running match reads the local player's intentions. The
// match code never looks at touches, keys or widgets: it polls the active source through `instance()`
// once per rendered frame. A source gives the move direction and the fire, reload and pick-up flags;
// the three pending choices (a hero to change to, an initial weapon, a weapon to buy) are written by
// the in-match panels and cleared by the frame submission once it has turned them into commands.
//
// The sources themselves (touch and keyboard) live with the combat screen; a test may derive its own.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "gamedata/HeroType.h"
#include "gamedata/WeaponType.h"

#include <functional>

class CombatInput : public engine::Component {
public:
    ~CombatInput() override;

    // The active source; empty when none was set or the one that was set is destroyed.
    static engine::Handle<CombatInput> instance();
    // Makes `source` the active source (the combat screen root, or a scene builder standing in for it).
    static void SetInstance(const engine::Handle<CombatInput>& source);

    // How a match scene gets a source before the combat screen gives it one: the sources live with the
    // combat screen, which installs its maker at start-up. AddDefaultSource puts the maker's source on
    // `object` and makes it the active source; without a maker it adds nothing and answers empty.
    using SourceMaker =
        std::function<engine::Handle<CombatInput>(const engine::Handle<engine::GameObject>& object)>;
    static void SetDefaultSourceMaker(SourceMaker maker);
    static engine::Handle<CombatInput> AddDefaultSource(const engine::Handle<engine::GameObject>& object);

    // The direction of the stick or keys: a unit vector, or zero.
    virtual engine::Vector2 移动方向() const = 0;
    // Held for as long as the player fires.
    virtual bool 射击() const = 0;
    // A reload asked since the last Clear (or this frame, for the keyboard).
    virtual bool 换弹匣() const = 0;
    // A pick-up asked since the last Clear (or this frame, for the keyboard).
    virtual bool 拾取武器() const = 0;

    // The pending choices: None when nothing is pending; a second write replaces the first.
    virtual HeroType 选择英雄() const { return m选择英雄; }
    virtual void 选择英雄(HeroType value) { m选择英雄 = value; }
    virtual WeaponType 选择初始武器() const { return m选择初始武器; }
    virtual void 选择初始武器(WeaponType value) { m选择初始武器 = value; }
    virtual WeaponType 买武器() const { return m买武器; }
    virtual void 买武器(WeaponType value) { m买武器 = value; }

    // Forgets the pending choices (hero, then initial weapon, then weapon to buy); sources also drop
    // their one-shot flags.
    virtual void Clear();

protected:
    CombatInput() = default;
    CombatInput(const CombatInput&) = default;

    // A source starts with nothing pending.
    void Awake() override;

private:
    HeroType m选择英雄 = HeroType::None;
    WeaponType m选择初始武器 = WeaponType::None;
    WeaponType m买武器 = WeaponType::None;
};
