/*
 * Registers builders for the weapon templates and everything they are put together from, then
 * offers a check of the result. Register goes from effects and sounds through casings and
 * ammunition to the weapons, because later builders load earlier templates by path. In that order
 * a dependency is already registered whenever a builder runs. Each registration also adds its path
 * to one static list, which RegisteredPaths exposes and CheckWeaponContent walks. The check
 * gathers its findings as text and does not stop at the first, so an empty result means it found
 * nothing.
 */
#include "client/WeaponTemplates.h"

#include "client/PerformAmmo.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformSingleFly.h"
#include "client/PerformSingleInstant.h"
#include "client/PerformSniperGun.h"
#include "client/PerformWeapon.h"
#include "combat/ShootWeapon.h"
#include "combat/Weapon.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/ParticleEffect.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/Sprite.h"
#include "foundation/Util.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace weapon_templates {
namespace {

// The camps' colours: the local player's side and the other side.
constexpr engine::Color kOurColor{0.25f, 0.55f, 1.0f, 1.0f};
constexpr engine::Color kEnemyColor{1.0f, 0.3f, 0.25f, 1.0f};
constexpr engine::Color kMetalColor{0.45f, 0.45f, 0.5f, 1.0f};
constexpr engine::Color kCaseColor{0.85f, 0.7f, 0.2f, 1.0f};
constexpr engine::Color kDropColor{1.0f, 0.9f, 0.3f, 1.0f};

constexpr std::string_view kCommonPath = "Weapons/WeaponCommon";
constexpr std::string_view kCasingsPath = "Weapons/BulletCasings";
constexpr std::string_view kDropEffectPath = "Effects/WeaponDrop";
constexpr std::string_view kChangeMagazineSoundPath = "Sounds/ChangeMagazine";
constexpr std::string_view kHitObstacleSoundPath = "Sounds/HitObstacle";
constexpr std::string_view kReflectSoundPath = "Sounds/Reflect";
constexpr std::string_view kIconFolder = "Weapons/Icons/";
constexpr int kIconSize = 128;

enum class AmmoKind { Bullet, ShotBullet, Arrow, GuardShotgunBullet, Laser, SniperBullet };

// One row describes a kind for both camps; the colour is chosen at registration. The name becomes
// part of the template path, so renaming a row moves its templates.
struct AmmoLook {
    AmmoKind kind;
    std::string_view name;
    // Shape and size have no effect for Laser, whose visual is a line renderer and not a solid.
    engine::ShapeRenderer::Shape shape;
    engine::Vector3 size;
};

// One row for each AmmoKind. The element count is written out, so a new row needs a larger count;
// a count larger than the rows would compile and leave value-initialised entries at the end.
constexpr std::array<AmmoLook, 6> kAmmo{{
    {AmmoKind::Bullet, "Bullet", engine::ShapeRenderer::Shape::Capsule, {0.15f, 0.15f, 0.6f}},
    {AmmoKind::ShotBullet, "ShotBullet", engine::ShapeRenderer::Shape::Sphere, {0.25f, 0.25f, 1.0f}},
    {AmmoKind::Arrow, "Arrow", engine::ShapeRenderer::Shape::Cylinder, {0.08f, 0.08f, 1.2f}},
    {AmmoKind::GuardShotgunBullet,
     "GuardShotgunBullet",
     engine::ShapeRenderer::Shape::Quad,
     {0.5f, 0.5f, 0.5f}},
    {AmmoKind::Laser, "Laser", engine::ShapeRenderer::Shape::Quad, {1.0f, 1.0f, 1.0f}},
    {AmmoKind::SniperBullet, "SniperBullet", engine::ShapeRenderer::Shape::Cube, {0.06f, 0.06f, 1.0f}},
}};

// The tuning of each weapon template.
struct WeaponLook {
    // Its type name forms the paths of the template, the icon and the shot sound.
    WeaponType type;
    AmmoKind ammo;
    engine::ShapeRenderer::Shape shape;
    engine::Vector3 modelSize;
    // Length in seconds of the silent clip used when the shot's sound cannot be loaded; a loaded
    // clip keeps its own length.
    float shootSoundLength;
    射击效果触发 muzzle;
    // With 无 the weapon gets no casing template at all, as for Crossbow and LaserGun.
    弹壳效果触发 cases;
    弹壳数量 reloadCases;
};

// CheckWeaponContent visits the types from Revolver to GuardShotgun by number, not by these rows.
// A type in that range without a row gets no template from Register, and the check is what brings
// that to light.
constexpr std::array<WeaponLook, 8> kWeapons{{
    {WeaponType::Revolver,
     AmmoKind::Bullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.2f, 0.3f, 0.7f},
     0.4f,
     射击效果触发::射击开始,
     弹壳效果触发::换弹匣,
     弹壳数量::弹匣数量},
    {WeaponType::Rifle,
     AmmoKind::Bullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.2f, 0.3f, 1.4f},
     0.3f,
     射击效果触发::每发弹药,
     弹壳效果触发::每发弹药,
     弹壳数量::一个},
    {WeaponType::Crossbow,
     AmmoKind::Arrow,
     engine::ShapeRenderer::Shape::Cube,
     {0.9f, 0.15f, 0.8f},
     0.35f,
     射击效果触发::射击开始,
     弹壳效果触发::无,
     弹壳数量::一个},
    {WeaponType::LaserGun,
     AmmoKind::Laser,
     engine::ShapeRenderer::Shape::Cylinder,
     {0.3f, 0.3f, 1.2f},
     0.5f,
     射击效果触发::射击开始,
     弹壳效果触发::无,
     弹壳数量::一个},
    {WeaponType::Slugger,
     AmmoKind::ShotBullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.35f, 0.3f, 1.1f},
     0.6f,
     射击效果触发::射击开始,
     弹壳效果触发::每发弹药,
     弹壳数量::一个},
    {WeaponType::Shotgun,
     AmmoKind::ShotBullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.3f, 0.3f, 1.3f},
     0.6f,
     射击效果触发::射击开始,
     弹壳效果触发::每发弹药,
     弹壳数量::一个},
    {WeaponType::SniperGun,
     AmmoKind::SniperBullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.2f, 0.25f, 1.8f},
     0.8f,
     射击效果触发::射击开始,
     弹壳效果触发::每发弹药,
     弹壳数量::一个},
    {WeaponType::GuardShotgun,
     AmmoKind::GuardShotgunBullet,
     engine::ShapeRenderer::Shape::Cube,
     {0.4f, 0.35f, 1.2f},
     0.6f,
     射击效果触发::射击开始,
     弹壳效果触发::每发弹药,
     弹壳数量::一个},
}};

// Used both as the duration of the muzzle effect and as the time each weapon is given for it, so
// the two stay equal.
constexpr float kMuzzleEffectTime = 0.5f;
constexpr float kArrowStay = 5.0f;
constexpr float kArrowTrailTime = 0.3f;
constexpr float kLaserLife = 0.15f;
constexpr float kLaserWidth = 1.0f;
constexpr float kSniperLineStay = 0.5f;
// Half of the ShotBullet row's z size: 1.0 / 2 = 0.5. Change the two together.
constexpr float kShotBulletHalfLength = 0.5f;
constexpr float kGuardSpinSpeed = 720.0f;
constexpr float kSoundMinDistance = 5.0f;
constexpr float kSoundMaxDistance = 40.0f;

// A function-local static, created on first use, so it does not depend on the order in which other
// globals are initialised.
std::vector<std::string>& Paths() {
    static std::vector<std::string> sPaths;
    return sPaths;
}

// Each call makes a new material, so recolouring one part leaves other parts of the same name and
// colour untouched.
std::shared_ptr<engine::Material> ColorMaterial(std::string_view name, engine::Color color) {
    auto material = std::make_shared<engine::Material>(std::string(name));
    material->SetColor(color);
    return material;
}

void AddShape(const engine::Handle<engine::GameObject>& parent, std::string name,
              engine::ShapeRenderer::Shape shape, engine::Vector3 size, engine::Color color) {
    const auto child = engine::GameObject::Create(std::move(name), parent);
    child->GetTransform().SetLocalScale(size);
    const auto renderer = child->AddComponent<engine::ShapeRenderer>(shape);
    // `name` was moved into the child above and can no longer be relied on, so the material takes
    // its name back from the child.
    renderer->SetSharedMaterial(ColorMaterial(child->GetName(), color));
}

// AmmoPath("Laser", false) gives "Ammo/LaserEnemy". Registration and the weapon builders both form
// the path here, which keeps them in agreement.
std::string AmmoPath(std::string_view name, bool ourSide) {
    return fmt::format("Ammo/{0}{1}", name, ourSide ? "Our" : "Enemy");
}

std::string MuzzlePath(bool ourSide) {
    return ourSide ? "Effects/MuzzleOur" : "Effects/MuzzleEnemy";
}

std::string HitPath(bool ourSide) {
    return ourSide ? "Effects/HitOur" : "Effects/HitEnemy";
}

std::string ShootSoundPath(WeaponType type) {
    return fmt::format("Sounds/Shoot{0}", WeaponTypeName(type));
}

void RegisterPath(engine::Resources& resources, std::string path, engine::PrefabBuilder builder) {
    // The copy for the list has to be taken first, because the next line moves the string away.
    Paths().push_back(path);
    resources.RegisterPrefab(std::move(path), std::move(builder));
}

void RegisterEffect(engine::Resources& resources, std::string path, engine::Color color, float duration) {
    RegisterPath(resources, std::move(path),
                 [color, duration](const engine::Handle<engine::GameObject>& root) {
                     const auto effect = root->AddComponent<engine::ParticleEffect>();
                     effect->SetDuration(duration);
                     effect->SetSharedMaterial(ColorMaterial(root->GetName(), color));
                     root->AddComponent<ParticleScale>();
                 });
}

// The sound template plays the baked sound of its own path; without one, a silent clip of `length`
// (logged), so that a missing file never stops a shot.
void RegisterSound(engine::Resources& resources, std::string path, float length) {
    // `path` is copied both as the argument and into the lambda. Moving it into either could empty
    // the other, as the order in which arguments are evaluated is not fixed. `resources` is
    // captured by reference, here and in the other builders that load by path, so it must outlive
    // them.
    RegisterPath(resources, path, [&resources, path, length](const engine::Handle<engine::GameObject>& root) {
        const auto source = root->AddComponent<engine::SoundSource>();
        auto clip = resources.Load<engine::SoundClip>(path);
        if (!clip) {
            Util::LogWarning("WeaponTemplates: no sound '" + path + "'; the template plays silence");
            clip = std::make_shared<engine::SoundClip>(root->GetName(), length);
        }
        source->SetClip(std::move(clip));
        source->SetMinDistance(kSoundMinDistance);
        source->SetMaxDistance(kSoundMaxDistance);
    });
}

engine::Handle<engine::GameObject> Prefab(engine::Resources& resources, std::string_view path) {
    return resources.LoadPrefab(path);
}

// Gives null when the template does not load, so a missing sound leaves the field it is assigned
// to empty.
engine::Handle<engine::SoundSource> Sound(engine::Resources& resources, std::string_view path) {
    const auto root = resources.LoadPrefab(path);
    return root ? root->GetComponent<engine::SoundSource>() : nullptr;
}

// The visual of one ammunition kind in one camp's colour, built under the template as its 弹药表现.
engine::Handle<engine::GameObject> BuildAmmoVisual(const engine::Handle<engine::GameObject>& root,
                                                   const AmmoLook& look, engine::Color color) {
    const auto visual = engine::GameObject::Create("弹药表现", root);
    switch (look.kind) {
    case AmmoKind::Laser: {
        const auto line = engine::GameObject::Create("白线", visual)->AddComponent<engine::LineRenderer>();
        // Points are taken in the line object's own space, so the line moves and turns with the
        // visual.
        line->SetUseWorldSpace(false);
        line->SetSharedMaterial(ColorMaterial("白线", color));
        line->SetEnabled(false);
        break;
    }
    case AmmoKind::Arrow: {
        AddShape(visual, "Shaft", look.shape, look.size, color);
        const auto trail = engine::GameObject::Create("Trail", visual)->AddComponent<engine::TrailRenderer>();
        trail->SetTime(kArrowTrailTime);
        trail->SetSharedMaterial(ColorMaterial("Trail", color));
        break;
    }
    case AmmoKind::SniperBullet: {
        // One unit long along its forward axis from its origin: its scale gives its length.
        const auto line = engine::GameObject::Create("Line", visual);
        // The mesh is one unit long and centred on its origin, covering -0.5 to 0.5; the shift
        // makes that 0 to 1. Scaling the visual by 8 along z then stretches it from 0 to 8 and
        // leaves the start in place.
        line->GetTransform().SetLocalPosition(engine::Vector3{0.0f, 0.0f, 0.5f});
        AddShape(line, "Mesh", look.shape, look.size, color);
        break;
    }
    default:
        AddShape(visual, "Shape", look.shape, look.size, color);
        break;
    }
    // The visual is copied by the creation step of each instance; the template keeps it hidden.
    visual->SetActive(false);
    return visual;
}

// Widens the concrete component's handle to PerformAmmo. It serves a kind with no settings of its
// own; the other cases keep the concrete handle long enough to fill in their fields.
template <class T>
engine::Handle<PerformAmmo> AddAmmo(const engine::Handle<engine::GameObject>& root) {
    return root->AddComponent<T>();
}

void RegisterAmmo(engine::Resources& resources, const AmmoLook& look, bool ourSide) {
    RegisterPath(resources, AmmoPath(look.name, ourSide),
                 [&resources, look, ourSide](const engine::Handle<engine::GameObject>& root) {
                     engine::Handle<PerformAmmo> ammo;
                     // The code after the switch uses `ammo` without a test, so each AmmoKind
                     // needs a case that sets it. A new kind needs one here as well as a row in
                     // kAmmo.
                     switch (look.kind) {
                     case AmmoKind::Bullet:
                         ammo = AddAmmo<PerformBullet>(root);
                         break;
                     case AmmoKind::ShotBullet: {
                         const auto shot = root->AddComponent<PerformShotBullet>();
                         shot->Z方向一半大小 = kShotBulletHalfLength;
                         ammo = shot;
                         break;
                     }
                     case AmmoKind::Arrow: {
                         const auto arrow = root->AddComponent<PerformArrow>();
                         arrow->停留时间 = kArrowStay;
                         ammo = arrow;
                         break;
                     }
                     case AmmoKind::GuardShotgunBullet: {
                         const auto pellet = root->AddComponent<PerformGuardShotgunBullet>();
                         pellet->反弹音效 = Sound(resources, kReflectSoundPath);
                         pellet->旋转速度 = kGuardSpinSpeed;
                         ammo = pellet;
                         break;
                     }
                     case AmmoKind::Laser: {
                         const auto laser = root->AddComponent<PerformLaser>();
                         laser->存在时间 = kLaserLife;
                         laser->宽度 = kLaserWidth;
                         ammo = laser;
                         break;
                     }
                     case AmmoKind::SniperBullet: {
                         const auto line = root->AddComponent<PerformSniperBullet>();
                         line->弹线停留时间 = kSniperLineStay;
                         ammo = line;
                         break;
                     }
                     }
                     // This and the next three assignments apply to all kinds, so they come after
                     // the switch. The same `ourSide` picks the colour and the hit effect, which
                     // keeps both in the camp the path names.
                     ammo->弹药表现 = BuildAmmoVisual(root, look, ourSide ? kOurColor : kEnemyColor);
                     ammo->击中光效 = Prefab(resources, HitPath(ourSide));
                     ammo->击中障碍音效 = Sound(resources, kHitObstacleSoundPath);
                     // Decided by exclusion: Laser and SniperBullet get false, and a newly added
                     // kind gets true unless it is named here.
                     ammo->击中光效跟随目标 =
                         look.kind != AmmoKind::Laser && look.kind != AmmoKind::SniperBullet;
                 });
}

// A kind without a row yields the first one, Bullet, and not an error. The reference points into
// the constant table, so it stays valid for the whole run.
const AmmoLook& LookOf(AmmoKind kind) {
    for (const AmmoLook& look : kAmmo) {
        if (look.kind == kind) {
            return look;
        }
    }
    return kAmmo.front();
}

void RegisterWeapon(engine::Resources& resources, const WeaponLook& look) {
    const std::string icon = fmt::format("{0}{1}", kIconFolder, WeaponTypeName(look.type));
    // The icon's picture under the presentation folder; without it the icon is drawn as its colour.
    if (!resources.Load<engine::Sprite>(icon)) {
        resources.Add<engine::Sprite>(icon, std::make_shared<engine::Sprite>(icon, kIconSize, kIconSize / 2));
    }
    const std::string path = fmt::format("{0}{1}", PerformWeapon::kTemplateFolder, WeaponTypeName(look.type));
    RegisterPath(resources, path, [&resources, look, icon](const engine::Handle<engine::GameObject>& root) {
        // The conversion in the first branch gives both branches one handle type, so the sniper
        // gun is set up by the same lines as the other weapons.
        const engine::Handle<PerformShootWeapon> weapon =
            look.type == WeaponType::SniperGun
                ? engine::Handle<PerformShootWeapon>(root->AddComponent<PerformSniperGun>())
                : root->AddComponent<PerformShootWeapon>();
        weapon->手持位置 = engine::GameObject::Create("手持位置", root);
        weapon->手持挂点 = engine::GameObject::Create("手持挂点", root);
        weapon->模型 = engine::GameObject::Create("模型", root);
        AddShape(weapon->模型, "Body", look.shape, look.modelSize, kMetalColor);
        weapon->图标 = icon;
        const AmmoLook& ammo = LookOf(look.ammo);
        // Both ammunition templates are dereferenced without a test, so they must load by the time
        // this builder runs; Register therefore registers ammunition before weapons. The casing
        // template below has the same need.
        weapon->我方弹药 = Prefab(resources, AmmoPath(ammo.name, true))->GetComponent<PerformAmmo>();
        weapon->敌方弹药 = Prefab(resources, AmmoPath(ammo.name, false))->GetComponent<PerformAmmo>();
        weapon->我方射击光效 = Prefab(resources, MuzzlePath(true));
        weapon->敌方射击光效 = Prefab(resources, MuzzlePath(false));
        weapon->射击光效时间 = kMuzzleEffectTime;
        weapon->射击音效 = Sound(resources, ShootSoundPath(look.type));
        weapon->换弹匣音效 = Sound(resources, kChangeMagazineSoundPath);
        // Leaves 弹壳 empty for weapons that eject nothing, which matches the 无 copied into 弹壳效果
        // below.
        if (look.cases != 弹壳效果触发::无) {
            weapon->弹壳 = Prefab(resources, kCasingsPath)->GetComponent<BulletCasings>();
        }
        weapon->光效效果 = look.muzzle;
        weapon->弹壳效果 = look.cases;
        weapon->换弹匣时弹壳数量 = look.reloadCases;
    });
}

} // namespace

void Register(engine::Resources& resources) {
    // Starts the list afresh, so calling Register again does not list every path twice.
    Paths().clear();
    RegisterEffect(resources, std::string(kDropEffectPath), kDropColor, PerformWeapon::kDropEffectPlayTime);
    for (const bool ourSide : {true, false}) {
        const engine::Color color = ourSide ? kOurColor : kEnemyColor;
        // Each effect lasts exactly as long as the constant shared with the code that plays it:
        // kMuzzleEffectTime for the muzzle, PerformAmmo's play time for the hit.
        RegisterEffect(resources, MuzzlePath(ourSide), color, kMuzzleEffectTime);
        RegisterEffect(resources, HitPath(ourSide), color, PerformAmmo::kHitEffectPlayTime);
    }
    // The numbers are lengths in seconds for the silent clip and matter only when the sound itself
    // does not load.
    RegisterSound(resources, std::string(kChangeMagazineSoundPath), 0.8f);
    RegisterSound(resources, std::string(kHitObstacleSoundPath), 0.2f);
    RegisterSound(resources, std::string(kReflectSoundPath), 0.2f);
    for (const WeaponLook& look : kWeapons) {
        RegisterSound(resources, ShootSoundPath(look.type), look.shootSoundLength);
    }
    RegisterPath(resources, std::string(kCommonPath),
                 [&resources](const engine::Handle<engine::GameObject>& root) {
                     root->AddComponent<WeaponCommon>()->武器掉落光效 = Prefab(resources, kDropEffectPath);
                 });
    RegisterPath(resources, std::string(kCasingsPath), [](const engine::Handle<engine::GameObject>& root) {
        const auto casing = root->AddComponent<BulletCasings>();
        // The rigid body sits on the root and the visible cylinder on a child, so the mesh follows
        // whatever the body does.
        casing->mRigidbody = root->AddComponent<engine::Rigidbody>();
        AddShape(root, "Case", engine::ShapeRenderer::Shape::Cylinder, {0.06f, 0.12f, 0.06f}, kCaseColor);
    });
    // Six kinds for two camps make twelve templates.
    for (const AmmoLook& look : kAmmo) {
        RegisterAmmo(resources, look, true);
        RegisterAmmo(resources, look, false);
    }
    for (const WeaponLook& look : kWeapons) {
        RegisterWeapon(resources, look);
    }
}

// Returns the live list, not a copy, so another Register call changes what the caller sees. After
// one call it holds 38 paths: 5 effects, 11 sounds, the common template, the casings, 12
// ammunition and 8 weapon templates.
const std::vector<std::string>& RegisteredPaths() {
    return Paths();
}

namespace {

// Appends what it finds to `faults`. Unset ammunition is reported once and ends the check, as the
// later tests read through the handle.
void CheckAmmo(const engine::Handle<PerformAmmo>& ammo, std::string_view weapon, std::string_view side,
               std::vector<std::string>& faults) {
    if (!ammo) {
        faults.push_back(fmt::format("{0}: {1} 未设置", weapon, side));
        return;
    }
    // The cast gives null for ammunition that is not a PerformSingleInstant, and the pool question
    // is then skipped.
    const auto* instant = dynamic_cast<const PerformSingleInstant*>(ammo.Shared().get());
    if (instant != nullptr && !instant->ReturnsToPool()) {
        faults.push_back(fmt::format("{0}: {1} 是不回池的 PerformSingleInstant", weapon, side));
    }
    if (!ammo->击中光效) {
        faults.push_back(fmt::format("{0}: {1} 没有击中光效", weapon, side));
    }
}

} // namespace

// Meant to follow Register: the first loop covers just the listed paths, while the weapon loop
// goes by type and would report missing templates even with an empty list.
std::vector<std::string> CheckWeaponContent(engine::Resources& resources) {
    std::vector<std::string> faults;
    for (const std::string& path : Paths()) {
        if (!resources.LoadPrefab(path)) {
            faults.push_back(fmt::format("{0}: 无法加载", path));
        }
    }
    const auto common = resources.LoadPrefab(kCommonPath);
    // The tests run left to right and stop at the first failure, so nothing is read through an
    // empty handle. One message covers a missing template, component or effect.
    if (!common || !common->GetComponent<WeaponCommon>() ||
        !common->GetComponent<WeaponCommon>()->武器掉落光效) {
        faults.push_back(fmt::format("{0}: 没有武器掉落光效", kCommonPath));
    }
    // Counting through the enum relies on its values being consecutive, with Revolver first and
    // GuardShotgun last; a type outside that range is not examined.
    for (int value = static_cast<int>(WeaponType::Revolver);
         value <= static_cast<int>(WeaponType::GuardShotgun); ++value) {
        const auto type = static_cast<WeaponType>(value);
        const std::string path = fmt::format("{0}{1}", PerformWeapon::kTemplateFolder, WeaponTypeName(type));
        const auto root = resources.LoadPrefab(path);
        const auto weapon = root ? root->GetComponent<PerformShootWeapon>() : nullptr;
        if (!weapon) {
            faults.push_back(fmt::format("{0}: 没有 PerformShootWeapon", path));
            // The remaining tests all read the weapon, so this type is dropped here and the next
            // one still gets its turn.
            continue;
        }
        if (type == WeaponType::SniperGun && !root->GetComponent<PerformSniperGun>()) {
            faults.push_back(fmt::format("{0}: 没有 PerformSniperGun", path));
        }
        CheckAmmo(weapon->我方弹药, path, "我方弹药", faults);
        CheckAmmo(weapon->敌方弹药, path, "敌方弹药", faults);
        // An icon added by RegisterWeapon in place of a picture passes too, so this finds an empty
        // or unknown path and not missing artwork.
        if (weapon->图标.empty() || !resources.Load<engine::Sprite>(weapon->图标)) {
            faults.push_back(fmt::format("{0}: 图标 {1} 不存在", path, weapon->图标));
        }
        const CSRef<Weapon> simulation = Weapon::GetWeaponTemplateByType(type);
        // The cast gives null both when there is no simulation template and when it is not a
        // ShootWeapon, so one message covers both cases.
        const auto* shoot = dynamic_cast<const ShootWeapon*>(simulation.get());
        if (shoot == nullptr) {
            faults.push_back(fmt::format("{0}: 没有武器数据", WeaponTypeName(type)));
        } else if (shoot->changeMagazineCD() <= Fix64::Zero) {
            // A cooldown of exactly 0 is reported as well. The test itself is made in fixed point;
            // the float appears only in the message.
            faults.push_back(fmt::format("{0}: 换弹匣CD {1} 不大于0", WeaponTypeName(type),
                                         shoot->changeMagazineCD().AsFloat()));
        }
    }
    return faults;
}

} // namespace weapon_templates
