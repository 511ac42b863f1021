/*
 * Assembles hero objects from primitive shapes, with one shared builder driven by a table row for
 * each kind. Register stores the resources and registers a builder under each path; when a builder
 * is run on a root object, it adds the presentation component, then the child parts, and hands the
 * component those it needs to reach later. The combat player's template is just its component on
 * an empty root.
 */
#include "client/HeroTemplates.h"

#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "client/UnitPresentationTemplates.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Material.h"
#include "engine/Physics.h"
#include "engine/Quaternion.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Vector3.h"

#include <string>

namespace {

using Shape = engine::ShapeRenderer::Shape;

// What tells one kind from another.
struct KindLook {
    // Its name completes the template, marker material and icon paths, so those assets must be
    // named after the type.
    HeroType type;
    Shape body;
    Shape marker;
    engine::Vector3 markerScale;
    float markerYaw; // degrees
};

// FireWaterfall: a square; KillerX: a bar along the facing; PinkHairLoli: a disc; GhostSword: a diamond.
constexpr KindLook kLooks[] = {
    {HeroType::FireWaterfall, Shape::Cylinder, Shape::Cube, {0.5f, 0.25f, 0.5f}, 0.0f},
    {HeroType::KillerX, Shape::Capsule, Shape::Cube, {0.16f, 0.25f, 0.7f}, 0.0f},
    {HeroType::PinkHairLoli, Shape::Capsule, Shape::Sphere, {0.45f, 0.25f, 0.45f}, 0.0f},
    {HeroType::GhostSword, Shape::Capsule, Shape::Cube, {0.38f, 0.25f, 0.38f}, 45.0f},
};

// Placement of the parts on a hero of height about 2 (the body's pivot at the feet).
constexpr engine::Vector3 kMarkerPosition{0.0f, 2.2f, 0.0f};
// Local to the body, while the other positions here are local to the root.
constexpr engine::Vector3 kFacingPosition{0.0f, 1.3f, 0.55f};
constexpr engine::Vector3 kFacingScale{0.2f, 0.2f, 0.4f};
constexpr engine::Vector3 kOneHandAttach{0.35f, 1.1f, 0.45f};
constexpr engine::Vector3 kTwoHandsAttach{0.0f, 1.1f, 0.55f};
constexpr float kHitRadius = 0.5f;
constexpr float kHitHeight = 2.0f;

// Not owned. The builders read it whenever they run, so the resources must outlive the registered
// templates.
engine::Resources* sResources = nullptr;

std::shared_ptr<engine::Material> MaterialAt(std::string_view path) {
    return sResources != nullptr ? sResources->Load<engine::Material>(path) : nullptr;
}

engine::Handle<engine::GameObject> Child(const engine::Handle<engine::GameObject>& parent, std::string name,
                                         engine::Vector3 position) {
    auto child = engine::GameObject::Create(std::move(name), parent);
    child->GetTransform().SetLocalPosition(position);
    return child;
}

void AddShape(const engine::Handle<engine::GameObject>& object, Shape shape, std::string_view material) {
    const auto renderer = object->AddComponent<engine::ShapeRenderer>(shape);
    renderer->SetSharedMaterial(MaterialAt(material));
}

template <class Kind>
void BuildHero(const engine::Handle<engine::GameObject>& root, const KindLook& look) {
    const auto hero = root->AddComponent<Kind>();
    // Comes before the nose, which is attached to hero->body() further down.
    BuildUnitBody(root, *hero, look.body);

    const std::string kindMaterial =
        std::string(HeroTemplates::kKindMaterialFolder) + std::string(HeroTypeName(look.type));
    // The marker hangs from the root and not from the body, so it keeps its place above the hero
    // when the body alone is tilted.
    const auto marker = Child(root, "种类标记", kMarkerPosition);
    marker->GetTransform().SetLocalScale(look.markerScale);
    // The yaw turns a square block by its corner: 45 degrees makes it read as a diamond from
    // above.
    marker->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, look.markerYaw, 0.0f));
    AddShape(marker, look.marker, kindMaterial);

    // As a child of the body, the nose takes part in whatever pose the body is given.
    const auto facing = Child(hero->body(), "朝向", kFacingPosition);
    facing->GetTransform().SetLocalScale(kFacingScale);
    AddShape(facing, Shape::Cube, HeroTemplates::kFacingMaterial);

    // Weapon attach points belong to the root, so a change of the body's pose does not move them.
    hero->oneHandAttach(Child(root, "单手武器挂点", kOneHandAttach));
    hero->twoHandsAttach(Child(root, "双手武器挂点", kTwoHandsAttach));
    // The icon is the interface's picture of the hero: a sprite on a child that the world never draws.
    const auto icon = Child(root, "图标", {});
    const auto picture = icon->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite(sResources->Load<engine::Sprite>(std::string(HeroTemplates::kIconFolder) +
                                                        std::string(HeroTypeName(look.type))));
    picture->SetEnabled(false);
    hero->icon(icon);

    // Placed at half the height, 1.0, so that a capsule of height 2.0 centred on it reaches from
    // the feet at 0 to 2.0.
    const auto hit = Child(root, "受击体积", {0.0f, kHitHeight * 0.5f, 0.0f});
    hit->SetLayer(HeroTemplates::kHeroLayer);
    const auto volume = hit->AddComponent<engine::CapsuleCollider>();
    volume->SetRadius(kHitRadius);
    volume->SetHeight(kHitHeight);
}

template <class Kind>
void RegisterHero(engine::Resources& resources, const KindLook& look) {
    // The row is captured by value, so the builder does not depend on the reference passed in
    // here.
    resources.RegisterPrefab(
        std::string(PerformHero::kTemplateFolder) + std::string(HeroTypeName(look.type)),
        [look](const engine::Handle<engine::GameObject>& root) { BuildHero<Kind>(root, look); });
}

} // namespace

void HeroTemplates::Register(engine::Resources& resources, engine::Layers& layers) {
    sResources = &resources;
    // A negative index means that no layer has the name. The hit volumes use kHeroLayer by number,
    // so a layer already called "Hero" has to be that same one.
    if (layers.NameToLayer(kHeroLayerName) < 0) {
        layers.SetName(kHeroLayer, std::string(kHeroLayerName));
    }
    // The component type and the table row are paired by index only; reordering kLooks means
    // changing these four calls too.
    RegisterHero<PerformFireWaterfall>(resources, kLooks[0]);
    RegisterHero<PerformKillerX>(resources, kLooks[1]);
    RegisterHero<PerformPinkHairLoli>(resources, kLooks[2]);
    RegisterHero<PerformGhostSword>(resources, kLooks[3]);
    resources.RegisterPrefab(
        std::string(PerformCombatPlayer::kTemplatePath),
        [](const engine::Handle<engine::GameObject>& root) { root->AddComponent<PerformCombatPlayer>(); });
}
