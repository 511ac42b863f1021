/*
 * Assembles the sounds, health packs, unit bodies and target ring from engine components in code.
 * RegisterUnitPresentationTemplates stores builders by path, and each fills in the root object it
 * is handed. BuildUnitBody and CreateTargetCircle work at once on the running engine.
 * BuildUnitBody takes its sounds from the registered templates, so registration has to come first.
 * Assets load through the current engine's resources, also inside the builders, so an engine must
 * be current when one runs.
 */
#include "client/UnitPresentationTemplates.h"

#include "client/GroundShadows.h"
#include "client/PerformCombatUnit.h"
#include "client/PerformHPBag.h"
#include "client/SequenceAnimation.h"
#include "client/TargetCircle.h"
#include "combat/HPBagType.h"
#include "engine/AnimationController.h"
#include "engine/AnimatorSetup.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Quaternion.h"
#include "engine/Resources.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "foundation/Util.h"

#include <memory>
#include <string>

namespace A = UnitPresentationAssets;

namespace {

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

// A failed load is logged and passed on as null, so building goes on and the renderer, animator or
// sound source receives the null asset.
template <class T>
std::shared_ptr<T> LoadAsset(std::string_view path) {
    std::shared_ptr<T> asset = Res().Load<T>(path);
    if (!asset) {
        Util::LogError("非法resPath " + std::string(path));
    }
    return asset;
}

// The returned handle is the source on the template itself, or null when no template loads for the
// path.
engine::Handle<engine::SoundSource> SoundTemplate(std::string_view path) {
    const engine::Handle<engine::GameObject> root = Res().LoadPrefab(path);
    return root ? root->GetComponent<engine::SoundSource>() : nullptr;
}

// A flat picture lying on the ground, facing up.
engine::Handle<engine::SpriteRenderer> GroundSprite(const engine::Handle<engine::GameObject>& object,
                                                    std::string_view sprite) {
    object->GetTransform().SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    const auto renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(LoadAsset<engine::Sprite>(sprite));
    return renderer;
}

engine::Handle<engine::ShapeRenderer> Solid(const engine::Handle<engine::GameObject>& object,
                                            engine::ShapeRenderer::Shape shape, std::string_view material) {
    const auto renderer = object->AddComponent<engine::ShapeRenderer>(shape);
    renderer->SetSharedMaterial(LoadAsset<engine::Material>(material));
    return renderer;
}

void BuildHPBag(const engine::Handle<engine::GameObject>& root, HPBagType type) {
    const auto perform = root->AddComponent<PerformHPBag>();
    const bool large = type == HPBagType::LargeHPBag;
    const float size = large ? A::kLargeHPBagSize : A::kSmallHPBagSize;

    const auto bag = engine::GameObject::Create("血包", root);
    bag->GetTransform().SetLocalPosition({0.0f, A::kHPBagHeight, 0.0f});
    bag->GetTransform().SetLocalScale({size, size, size});
    Solid(bag, engine::ShapeRenderer::Shape::Cube, A::kHPBagMaterial);
    // The white cross on top and on the sides: two thin bars through the box.
    const auto across = engine::GameObject::Create("Cross", bag);
    // These scales are relative to the bag, so the cross grows with the pack. At 1.02 a bar stands
    // out one percent of the box's size on each side, which keeps its faces from coinciding with
    // the box's. On the large pack (0.9) a bar is 0.918 long and 0.27 wide.
    across->GetTransform().SetLocalScale({1.02f, 1.02f, 0.3f});
    Solid(across, engine::ShapeRenderer::Shape::Cube, A::kHPBagCrossMaterial);
    const auto along = engine::GameObject::Create("Cross", bag);
    along->GetTransform().SetLocalScale({0.3f, 1.02f, 1.02f});
    Solid(along, engine::ShapeRenderer::Shape::Cube, A::kHPBagCrossMaterial);
    perform->hpBagObj(bag);

    const auto shadow = engine::GameObject::Create("Shadow", root);
    if (large) {
        // The box casts a square shadow.
        shadow->GetTransform().SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        // The quarter turn about x lays the quad's own x and y along the ground, so those two
        // carry the size and z stays 1.
        shadow->GetTransform().SetLocalScale({size, size, 1.0f});
        Solid(shadow, engine::ShapeRenderer::Shape::Quad, A::kGroundShadowMaterial);
        shadow->AddComponent<SquareShadow>();
    } else {
        GroundSprite(shadow, A::kCircleShadowSprite);
        // The round shadow is wider than its box: 0.6 × 1.4 = 0.84 for the small pack.
        shadow->GetTransform().SetLocalScale({size * 1.4f, size * 1.4f, 1.0f});
        shadow->AddComponent<CircleShadow>();
    }
}

} // namespace

void RegisterUnitPresentationTemplates(engine::Resources& resources) {
    for (const std::string_view sound : A::kSounds) {
        // The view is captured by value and points at a string literal, so it stays valid however
        // late the builder runs.
        resources.RegisterPrefab(std::string(sound), [sound](const engine::Handle<engine::GameObject>& root) {
            const auto source = root->AddComponent<engine::SoundSource>();
            source->SetClip(LoadAsset<engine::SoundClip>(sound));
            source->SetMinDistance(A::kSoundMinDistance);
            source->SetMaxDistance(A::kSoundMaxDistance);
        });
    }
    for (const HPBagType type : {HPBagType::SmallHPBag, HPBagType::LargeHPBag}) {
        resources.RegisterPrefab(
            PerformHPBag::TemplatePath(HPBagTypeText(type)),
            [type](const engine::Handle<engine::GameObject>& root) { BuildHPBag(root, type); });
    }
}

void BuildUnitBody(const engine::Handle<engine::GameObject>& root, PerformCombatUnit& unit,
                   engine::ShapeRenderer::Shape shape) {
    const auto body = engine::GameObject::Create("身体", root);
    // The centre sits at half the height so the feet touch the root's ground point. The y scale is
    // also half the height, which suits a shape two units tall at scale 1: a height of 2 gives
    // centre 1 and scale 1.
    body->GetTransform().SetLocalPosition({0.0f, A::kBodyHeight / 2.0f, 0.0f});
    body->GetTransform().SetLocalScale({A::kBodyWidth, A::kBodyHeight / 2.0f, A::kBodyWidth});
    const auto renderer = body->AddComponent<engine::ShapeRenderer>(shape);
    // The order matters: PlaneShadowMatIndex below is 1 and picks the second entry, the shadow
    // material.
    renderer->SetSharedMaterials({LoadAsset<engine::Material>(A::kUnitBodyMaterial),
                                  LoadAsset<engine::Material>(A::kGroundShadowMaterial)});
    const auto animator = body->AddComponent<engine::AnimationController>();
    animator->SetSetup(LoadAsset<engine::AnimatorSetup>(A::kHeroAnimator));
    const auto shadow = body->AddComponent<PlaneShadow>();
    shadow->PlaneShadowMatIndex = 1;
    // The shadow is given the unit's root, whose origin is at ground level, while the body's own
    // origin is half a height above it.
    shadow->RootTransform = root;

    unit.body(body);
    unit.beAttackedAudio(SoundTemplate(A::kBeAttackedSound));
    unit.deadAudio(SoundTemplate(A::kDeadSound));
    unit.walkAudio(SoundTemplate(A::kWalkSound));
}

engine::Handle<engine::GameObject> CreateTargetCircle() {
    const auto ring = engine::GameObject::Create("TargetCircle");
    GroundSprite(ring, A::kTargetCircleSprite);
    const auto flipBook = ring->AddComponent<SequenceAnimation>();
    flipBook->横排数量 = A::kTargetCircleColumns;
    flipBook->竖排数量 = A::kTargetCircleRows;
    flipBook->每秒播放数量 = A::kTargetCircleFps;
    flipBook->是否循环 = true;
    // Placed immediately, so the ring does not lie at its creation position until the first
    // LateUpdate; without a target it goes straight to the hidden position.
    ring->AddComponent<TargetCircle>()->Place();
    return ring;
}
