#pragma once

// The templates and scene objects of the unit, health-pack and marker presentation, built in code and
// registered by path in the running engine's resources: the sound templates "Sounds/{name}" of the
// unit sounds, "HPBags/{kind}" for both packs, the body every hero template is built around, and the
// target ring of the "GVG" scene. Every asset they load and every tuning value is named here.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Renderer.h"

#include <array>
#include <string_view>

namespace engine {
class Resources;
} // namespace engine

class PerformCombatUnit;

namespace UnitPresentationAssets {

inline constexpr std::string_view kHeroAnimator = "Animators/Hero";
inline constexpr std::string_view kUnitBodyMaterial = "Materials/UnitBody";
inline constexpr std::string_view kGroundShadowMaterial = "Materials/GroundShadow";
inline constexpr std::string_view kHPBagMaterial = "Materials/HPBag";
inline constexpr std::string_view kHPBagCrossMaterial = "Materials/HPBagCross";
inline constexpr std::string_view kTargetCircleSprite = "Sprites/TargetCircle";
inline constexpr std::string_view kCircleShadowSprite = "Sprites/CircleShadow";
// Each is a sound clip and the sound template that plays it.
inline constexpr std::string_view kBeAttackedSound = "Sounds/BeAttacked";
inline constexpr std::string_view kDeadSound = "Sounds/Dead";
inline constexpr std::string_view kWalkSound = "Sounds/Walk";
inline constexpr std::array<std::string_view, 3> kSounds{kBeAttackedSound, kDeadSound, kWalkSound};

// Where unit sounds are heard in full and not at all (scene units).
inline constexpr float kSoundMinDistance = 8.0f;
inline constexpr float kSoundMaxDistance = 35.0f;
// The body: a capsule of this height and width standing on the ground.
inline constexpr float kBodyHeight = 2.0f;
inline constexpr float kBodyWidth = 1.0f;
// The target ring's flip-book: 4 x 2 frames at 12 per second, looping.
inline constexpr int kTargetCircleColumns = 4;
inline constexpr int kTargetCircleRows = 2;
inline constexpr float kTargetCircleFps = 12.0f;
// The visible bag floats this high over the pack's point; the large pack is the bigger box.
inline constexpr float kHPBagHeight = 0.6f;
inline constexpr float kSmallHPBagSize = 0.6f;
inline constexpr float kLargeHPBagSize = 0.9f;

} // namespace UnitPresentationAssets

// Registers the sound templates and both health-pack templates in `resources`.
void RegisterUnitPresentationTemplates(engine::Resources& resources);

// Builds the body of a unit template under `root`: the child "身体" with a solid of `shape`, its
// materials (the body's, then the planar shadow's), the animation controller with the hero set-up and
// the planar shadow; and gives `unit` its body and its three sounds.
void BuildUnitBody(const engine::Handle<engine::GameObject>& root, PerformCombatUnit& unit,
                   engine::ShapeRenderer::Shape shape = engine::ShapeRenderer::Shape::Capsule);

// The target ring, made in the running scene (the "GVG" scene places one).
engine::Handle<engine::GameObject> CreateTargetCircle();
