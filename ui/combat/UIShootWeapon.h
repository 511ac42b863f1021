#pragma once

// The weapon display of the match screen, polled every 0.1 s: UIShootWeapon shows the icon of the
// weapon the local hero holds, UIShootWeaponAmmo its magazine size and the rounds left as the local
// player sees them (the weapon's prediction copy, so a shot counts at once), and UIPickUpWeapon a prompt
// with the icon of the weapon lying within the hero's reach. Where the local hero cannot be reached they
// fall back to their empty state: no icon, "0" and "0", no prompt. None of them changes the match.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "foundation/CSRef.h"

namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

class Hero;

namespace WeaponDisplay {

inline constexpr float kPeriod = 0.1f;

// The local hero: the local player agent, its match player, that player's combat player and its hero,
// each alive; null where the chain breaks.
CSRef<Hero> LocalHero();

} // namespace WeaponDisplay

class UIShootWeapon final : public engine::Component {
public:
    ~UIShootWeapon() override;

    engine::Handle<engine::ui::Image> 武器Icon;

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};

class UIShootWeaponAmmo final : public engine::Component {
public:
    ~UIShootWeaponAmmo() override;

    engine::Handle<engine::ui::Text> 弹匣弹药数量;
    engine::Handle<engine::ui::Text> 当前弹药数量;

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};

class UIPickUpWeapon final : public engine::Component {
public:
    // The prompt stays up this many rendered frames after the weapon was last seen in reach.
    static constexpr int kHoldFrames = 2;

    ~UIPickUpWeapon() override;

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Image> 武器Icon;
    int mLastFrame = 0;

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};
