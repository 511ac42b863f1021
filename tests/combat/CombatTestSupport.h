#pragma once

// Shared fixtures of the combat tests: a match and match players standing in for the match rules,
// a plain unit kind, a shooting weapon that records what the hero asks of it, and a fixture that
// points the resources at the repository's content (or at a temporary folder).

#include "Fix64Printers.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/IGameMode.h"
#include "combat/IGamePlayer.h"
#include "combat/Scene.h"
#include "combat/WeaponInterface.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyBodyFactory.h"
#include "combat/physics/PhyShape.h"
#include "combat/physics/PhyWorld.h"
#include "engine/TempFolder.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace combat_test {

inline Fix64 F(double v) {
    return Fix64(v);
}
inline Fix64Vector2 V2(double x, double y) {
    return {Fix64(x), Fix64(y)};
}
inline Fix64Vector3 V3(double x, double y, double z) {
    return {Fix64(x), Fix64(y), Fix64(z)};
}

// Bit-equal rotations (the quaternion's own == asks for a dot product of exactly one, which rounding
// rarely gives).
inline bool SameRotation(const Fix64Quaternion& a, const Fix64Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The match: hands out fixed birth points and counts the requests.
class FakeGameMode final : public IGameMode {
public:
    void SelectPointOfBirth(CampId campId, Fix64Vector3& position, Fix64Quaternion& rotation) override {
        requests.push_back(campId);
        position = birthPosition;
        rotation = birthRotation;
    }

    Fix64Vector3 birthPosition = Fix64Vector3::zero;
    Fix64Quaternion birthRotation = Fix64Quaternion::identity;
    std::vector<CampId> requests;
};

class FakeGamePlayer final : public IGamePlayer {
public:
    CampId campId() const override { return camp; }
    const std::string& playerName() const override { return name; }
    const HeroDatas& heroDatas() const override { return heroes; }
    const WeaponDatas& weaponDatas() const override { return weapons; }

    CampId camp = CampId::CampA;
    std::string name = "player";
    HeroDatas heroes;
    WeaponDatas weapons;
};

// A unit with a circle body of radius 0.5 and a fixed target range.
class TestUnit final : public CombatUnit {
public:
    explicit TestUnit(const CSRef<Scene>& scene, Fix64 range = Fix64(10))
        : CombatUnit(scene)
        , mRange(range) {
        const CSRef<PhyShapeCircle> circle = CSNew<PhyShapeCircle>();
        circle->radius = Fix64::Half;
        mPhyShape = circle;
        mMaxHP = Fix64(100);
        mMoveSpeed = Fix64(5);
    }

    Fix64 trackTargetDistance() const override { return mRange; }
    void range(Fix64 value) { mRange = value; }

    int deaths = 0;
    void Dead() override {
        ++deaths;
        CombatUnit::Dead();
    }

private:
    Fix64 mRange;
};

// A unit of `camp` at `pos` with its body and full hit points.
inline CSRef<TestUnit> MakeUnit(const CSRef<Combat>& combat, CampId camp, Fix64Vector3 pos,
                                Fix64 range = Fix64(10)) {
    CSRef<TestUnit> unit = SceneObject::Create<TestUnit>(combat, range);
    unit->ChangeCampId(camp);
    unit->position(pos);
    unit->InitRuntimeData();
    return unit;
}

// A static box of `layer` centred at (x, z) on the ground.
inline CSRef<SceneObject> MakeWall(const CSRef<Combat>& combat, Layer layer, double x, double z, float width,
                                   float depth) {
    CSRef<SceneObject> wall = SceneObject::Create<SceneObject>(combat);
    wall->layer(layer);
    wall->position(V3(x, 0, z));
    wall->phyBody()->SetBody(
        PhyBodyFactory::CreateRectangle(*combat->phyWorld()->world(), width, depth, 1.0f));
    return wall;
}

// A shooting weapon that records what its hero asks of it. It mounts on the hero's one-hand object
// and lies where it is dropped; with no drops left a drop destroys it.
class FakeShootWeapon final : public IWeapon, public IShootWeapon {
public:
    FakeShootWeapon() = default;
    explicit FakeShootWeapon(const CSRef<Scene>& scene)
        : IWeapon(scene) {}

    WeaponType weaponType() const override { return kind; }
    CSRef<Hero> hero() const override { return mHero.lock(); }
    void Equip(const CSRef<Hero>& h) override {
        mHero = h;
        ++equips;
        parent(h->oneHandShootWeaponObject());
    }
    void Drop(const Fix64Vector3& dropPos, bool disappear) override {
        drops.push_back(dropPos);
        lastDisappear = disappear;
        parent(nullptr);
        mHero.reset();
        position(dropPos);
        if (dropsLeft < 1) {
            Destroy();
            return;
        }
        --dropsLeft;
    }
    IShootWeapon* AsShootWeapon() override { return shoots ? this : nullptr; }

    bool IsCouldShoot() override { return couldShoot; }
    bool Shoot(Fix64Vector2 shootDir) override {
        shots.push_back(shootDir);
        return true;
    }
    void ChangeMagazine() override { ++reloads; }
    Fix64Vector3 GetShootPosition() override { return position() + muzzleOffset; }
    Fix64Vector3 GetShootForward() override { return forward(); }
    Fix64 trackTargetDistance() const override { return range; }

    WeaponType kind = WeaponType::Revolver;
    bool shoots = true;
    bool couldShoot = true;
    Fix64 range = Fix64(10);
    Fix64Vector3 muzzleOffset = Fix64Vector3::zero;
    int dropsLeft = 2;
    int equips = 0;
    int reloads = 0;
    bool lastDisappear = false;
    std::vector<Fix64Vector3> drops;
    std::vector<Fix64Vector2> shots;

private:
    CSWeakRef<Hero> mHero;
};

// The repository's resources folder.
inline std::filesystem::path RepositoryResources() {
    return std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
}

// A combat of a fake match, resources from the repository, heroes loaded from their templates, and
// weapons made as FakeShootWeapons (each one made is kept in `weapons`).
class CombatFixture : public testing::Test {
protected:
    CombatFixture() {
        UseResources(RepositoryResources());
        Hero::InitResources();
        IWeapon::SetCreateWeaponByType([this](WeaponType type, const CSRef<Scene>& scene) -> CSRef<IWeapon> {
            if (!makeWeapons) {
                return nullptr;
            }
            CSRef<FakeShootWeapon> w = SceneObject::Create<FakeShootWeapon>(scene);
            w->kind = type;
            weapons.push_back(w);
            return w;
        });
    }
    ~CombatFixture() override {
        if (combat) {
            combat->Destroy();
        }
        IWeapon::SetCreateWeaponByType(nullptr);
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }

    // Points Resource at `root` and forgets the tables loaded so far.
    static void UseResources(const std::filesystem::path& root) {
        Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
    }

    CSRef<Hero> MakeHero(HeroType type, CampId camp, Fix64Vector3 pos,
                         const CSRef<CombatPlayer>& cp = nullptr) {
        return Hero::CreateHeroByType(type, combat, cp, camp, "hero", pos, Fix64Quaternion::identity);
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            combat->Drive();
        }
    }

    CSRef<FakeGameMode> gameMode = CSNew<FakeGameMode>();
    CSRef<Combat> combat = CSNew<Combat>(gameMode.get());
    bool makeWeapons = true;
    std::vector<CSRef<FakeShootWeapon>> weapons;
};

} // namespace combat_test
