#include "WeaponTestSupport.h"

#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/FollowTransform.h"
#include "client/PerformCombat.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformWeapon.h"
#include "client/WeaponTemplates.h"
#include "combat/Combat.h"
#include "combat/ShootWeapon.h"
#include "combat/Weapon.h"
#include "engine/AnimationController.h"
#include "engine/AnimatorSetup.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "foundation/OrbUtil.h"

#include <memory>

namespace presentation_test {
namespace {

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

// Both the factory and the pre-cache step get the template here, so they name the same component.
// The result is null when the prefab does not load.
engine::Handle<TestWeaponHolder> HolderTemplate() {
    const auto root = Res().LoadPrefab(TestWeaponHolder::kTemplatePath);
    return root ? root->GetComponent<TestWeaponHolder>() : nullptr;
}

// Declares four animator parameters but only an Idle clip, so setting Attack or ChangeMagazine has
// no clip of its own to play.
std::shared_ptr<engine::AnimatorSetup> WeaponSetup() {
    auto setup = std::make_shared<engine::AnimatorSetup>("TestHero");
    using Type = engine::AnimatorSetup::ParameterType;
    setup->parameters = {{"OneOrTowHands", Type::Bool, 0.0f},
                         {"ChangeMagazineSpeed", Type::Int, 0.0f},
                         {"ChangeMagazine", Type::Trigger, 0.0f},
                         {"Attack", Type::Trigger, 0.0f}};
    setup->clips = {{"Idle", 0, 1.0f, true, {}, {}}};
    return setup;
}

} // namespace

void TestWeaponHolder::Register() {
    Res().RegisterPrefab(kTemplatePath, [](const engine::Handle<engine::GameObject>& root) {
        root->AddComponent<TestWeaponHolder>();
        root->AddComponent<engine::AnimationController>()->SetSetup(WeaponSetup());
        // oneHandMount and twoHandsMount find these children by exact name, so a rename must be
        // made in both places.
        engine::GameObject::Create("单手武器挂点", root);
        engine::GameObject::Create("双手武器挂点", root);
        // The hit volume the sniper's line of sight finds.
        const auto hit = engine::GameObject::Create("Hit", root);
        hit->AddComponent<engine::SphereCollider>()->SetRadius(1.0f);
        hit->SetLayer(kHeroLayer);
    });
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        const CSRef<Hero> hero = CSDynamicCast<Hero>(cobj);
        // Returning false leaves any object that is not a hero unclaimed. A hero is claimed even
        // when the pool yields no copy; it then simply has no holder.
        if (!hero) {
            return false;
        }
        const auto copy = engine::HandleCast<TestWeaponHolder>(
            CombatObjectCacher::GetCacher(HolderTemplate())->GetFromCache());
        if (copy) {
            copy->Bind(hero);
        }
        return true;
    });
    PerformCombat::RegisterCreateCache([] { PerformCombat::PreCacheTemplate(HolderTemplate(), kCopies); });
}

void TestWeaponHolder::Bind(const CSRef<Hero>& hero) {
    mHero = hero;
    BindPerform(*hero, PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    hero->onShootWeaponChanged.Add({this, &TestWeaponHolder::OnShootWeaponChanged});
    hero->onDestroyed.Add({this, &TestWeaponHolder::SetToCache});
    GetTransform().SetPosition(OrbUtil::Convert(hero->position()));
    // A weapon the hero already holds was set before the subscription above, so the handler is
    // called once by hand.
    OnShootWeaponChanged();
}

// Does nothing for an unbound holder, a hero without a weapon, or a weapon with no shooting
// presentation bound to it.
void TestWeaponHolder::OnShootWeaponChanged() {
    if (!mHero) {
        return;
    }
    if (const CSRef<IWeapon> weapon = mHero->shootWeapon()) {
        if (const auto shown = PerformOf<PerformShootWeapon>(*weapon)) {
            shown->CreatePreperform();
        }
    }
}

void TestWeaponHolder::Unbind() {
    // The hero reference must outlast these removals, so it is reset only afterwards. A second
    // call finds it null and skips them.
    if (Hero* hero = mHero.get()) {
        hero->onShootWeaponChanged.Remove({this, &TestWeaponHolder::OnShootWeaponChanged});
        hero->onDestroyed.Remove({this, &TestWeaponHolder::SetToCache});
        UnbindPerform(*hero,
                      PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    }
    mHero.reset();
    mPreHero.reset();
}

void TestWeaponHolder::SetToCache() {
    // Unbinding comes first so that a pooled copy keeps no hero or subscription into its next
    // Bind.
    Unbind();
    PerformCombatObject::SetToCache();
}

engine::Handle<engine::AnimationController> TestWeaponHolder::weaponAnimator() const {
    return GetComponent<engine::AnimationController>();
}

engine::Handle<engine::GameObject> TestWeaponHolder::oneHandMount() const {
    return GetGameObject()->FindChild("单手武器挂点");
}

engine::Handle<engine::GameObject> TestWeaponHolder::twoHandsMount() const {
    return GetGameObject()->FindChild("双手武器挂点");
}

void WeaponFixture::SetUp() {
    MatchFixture::SetUp();
    engine::Layers& layers = engine::Engine::Current().GetLayers();
    if (layers.NameToLayer(TestWeaponHolder::kHeroLayerName) < 0) {
        layers.SetName(TestWeaponHolder::kHeroLayer, std::string(TestWeaponHolder::kHeroLayerName));
    }
    weapon_templates::Register(Res());
    // Drops registrations left from earlier, so the test holder's factory and pool step start from
    // an empty list.
    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    TestWeaponHolder::Register();
    PerformWeapon::InitResources();
    perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
    follow = engine::GameObject::Create("Follow");
    // Both callbacks read the field on each call, so a test may move or replace the followed
    // object at any time. They capture the fixture, which is why TearDown clears them.
    FollowTransform::SetFollowTransform([this] { return follow; });
    AudioCacher::listenerPoint([this]() -> std::optional<engine::Vector3> {
        return follow ? std::optional<engine::Vector3>(follow->GetTransform().GetPosition()) : std::nullopt;
    });
}

void WeaponFixture::TearDown() {
    PerformCombat::CacheAll();
    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    FollowTransform::Clear();
    AudioCacher::listenerPoint(nullptr);
    MatchFixture::TearDown();
}

void WeaponFixture::StartMatch(int count, bool bothCamps) {
    NewMatch();
    perform->Init();
    match->Init(3);
    auto frame = std::make_shared<Frame>();
    for (int i = 0; i < count; ++i) {
        // With both camps, odd indexes go to CampB: a count of 3 gives A, B, A.
        frame->AddCommand(std::make_shared<CCAddRobot>(
            HeroRobotDifficulty::中等, bothCamps && i % 2 == 1 ? CampId::CampB : CampId::CampA));
    }
    match->DriveFrame(frame);
    host.Step();
}

std::vector<CSRef<Hero>> WeaponFixture::Heroes() const {
    std::vector<CSRef<Hero>> heroes;
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        if (CSRef<Hero> hero = CSDynamicCast<Hero>(cobj)) {
            heroes.push_back(hero);
        }
    }
    return heroes;
}

CSRef<ShootWeapon> WeaponFixture::Arm(const CSRef<Hero>& hero, WeaponType type) {
    const CSRef<Weapon> weapon = Weapon::CreateWeaponByType(type, match->combat());
    hero->SetShootWeapon(weapon, hero->position());
    // Null when the requested type is not a shooting weapon, although the hero has been given it
    // by then.
    return CSDynamicCast<ShootWeapon>(weapon);
}

void WeaponFixture::Drive(int ticks) {
    // One empty frame serves every tick. Match and engine alternate, so Drive(3) runs three pairs;
    // zero or less runs none.
    auto empty = std::make_shared<Frame>();
    for (int i = 0; i < ticks; ++i) {
        match->DriveFrame(empty);
        host.Step();
    }
}

} // namespace presentation_test
