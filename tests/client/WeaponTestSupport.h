#pragma once

// A fixture for the weapon presentation over a real team match: the weapon templates, a plain hero
// presentation that holds weapons (mounts, an animation controller with the weapon parameters, an
// optional prediction hero) and asks each new weapon of its hero for its shot listeners, the weapon
// factory, a followed object that the tests place, and a listener point on it.

#include "PresentationTestSupport.h"
#include "client/PerformCombatObject.h"
#include "client/WeaponHolderPerform.h"
#include "combat/Hero.h"
#include "engine/GameObject.h"
#include "foundation/CSRef.h"
#include "gamedata/WeaponType.h"

#include <vector>

class PerformCombat;
class ShootWeapon;

namespace presentation_test {

class TestWeaponHolder final : public PerformCombatObject, public WeaponHolderPerform {
public:
    static constexpr const char* kTemplatePath = "Test/WeaponHolder";
    static constexpr int kCopies = 10;
    static constexpr int kHeroLayer = 8;
    static constexpr const char* kHeroLayerName = "Hero";

    // Registers the template and a factory that claims heroes.
    static void Register();

    void Bind(const CSRef<Hero>& hero);
    void SetToCache() override;
    void OnShootWeaponChanged();

    engine::Handle<engine::AnimationController> weaponAnimator() const override;
    engine::Handle<engine::GameObject> oneHandMount() const override;
    engine::Handle<engine::GameObject> twoHandsMount() const override;
    CSRef<Hero> holderPreHero() const override { return mPreHero; }
    CampId holderCampId() const override { return mHero ? mHero->campId() : CampId::None; }

    const CSRef<Hero>& bound() const { return mHero; }
    void preHero(const CSRef<Hero>& hero) { mPreHero = hero; }

private:
    void Unbind();

    CSRef<Hero> mHero;
    CSRef<Hero> mPreHero;
};

class WeaponFixture : public MatchFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A started match with `count` robots of camp A (no enemy, so nobody fires on their own), or of
    // both camps in turn, and the presentation bound.
    void StartMatch(int count, bool bothCamps = false);
    std::vector<CSRef<Hero>> Heroes() const;
    // Gives `hero` a new weapon of `type` (its old one is dropped at its feet).
    CSRef<ShootWeapon> Arm(const CSRef<Hero>& hero, WeaponType type);
    // Drives `ticks` empty frames, one rendered frame each.
    void Drive(int ticks);

    engine::Handle<engine::GameObject> follow;
    engine::Handle<PerformCombat> perform;
};

} // namespace presentation_test
