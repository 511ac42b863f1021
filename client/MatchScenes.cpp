#include "client/MatchScenes.h"

#include "client/CombatInput.h"
#include "client/MatchCamera.h"
#include "client/PerformCombat.h"
#include "client/SniperTarget.h"
#include "client/UnitPresentationTemplates.h"
#include "combat/CampBase.h"
#include "combat/Combat.h"
#include "combat/SceneObstacle.h"
#include "combat/match/GVG.h"
#include "combat/match/GuideCombat.h"
#include "engine/Camera.h"
#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "foundation/OrbUtil.h"

#include <algorithm>
#include <limits>

namespace {

const engine::Color kGroundColor(0.35f, 0.42f, 0.30f);
const engine::Color kObstacleColor(0.45f, 0.45f, 0.48f);
// The bases in muted tones of their camps' colours, so that the heroes (in the full colours) stand out
// on their own base.
const engine::Color kCampAColor(0.24f, 0.31f, 0.50f);
const engine::Color kCampBColor(0.52f, 0.27f, 0.24f);

// A block of the given colour spanning the ground rectangle [minX, maxX] x [minZ, maxZ], `height` tall.
void Block(const char* name, float minX, float minZ, float maxX, float maxZ, float height,
           engine::Color color) {
    auto object = engine::GameObject::Create(name);
    object->GetTransform().SetPosition({(minX + maxX) / 2.0f, height / 2.0f, (minZ + maxZ) / 2.0f});
    object->GetTransform().SetLocalScale({maxX - minX, height, maxZ - minZ});
    object->AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::Cube)
        ->GetMaterial()
        ->SetColor(color);
}

// A match's main scene: the presentation binding, the match camera, the default input source and the
// windows the interface places in it.
void BuildMatchScene(const std::string& scene) {
    auto performObject = engine::GameObject::Create(MatchScenes::kPerformCombatObject);
    const auto perform = performObject->AddComponent<PerformCombat>();
    auto cameraObject = engine::GameObject::Create(MatchScenes::kCombatCameraObject);
    BuildMatchCamera(cameraObject);
    perform->combatCamera(cameraObject->GetComponent<engine::Camera>());
    CreateTargetCircle();
    SniperTarget::Create();
    if (!CombatInput::instance()) {
        CombatInput::AddDefaultSource(engine::GameObject::Create(MatchScenes::kCombatInputObject));
    }
    if (const auto& buildInterface = MatchScenes::hooks().buildInterface) {
        buildInterface(scene);
    }
}

void BuildArt(const CSRef<GameMode>& tmpl) {
    if (!tmpl || !tmpl->combat()) {
        return;
    }
    float minX = std::numeric_limits<float>::max();
    float minZ = minX;
    float maxX = -minX;
    float maxZ = -minX;
    for (const auto& obstacle : tmpl->combat()->FindSceneObjectsByType<SceneObstacle>()) {
        const engine::Vector3 at = OrbUtil::Convert(obstacle->position());
        for (const auto& convex : obstacle->convexList()) {
            float x0 = std::numeric_limits<float>::max();
            float z0 = x0;
            float x1 = -x0;
            float z1 = -x0;
            for (const auto& p : convex) {
                x0 = std::min(x0, at.x + p.x);
                x1 = std::max(x1, at.x + p.x);
                z0 = std::min(z0, at.z + p.y);
                z1 = std::max(z1, at.z + p.y);
            }
            if (x0 <= x1 && z0 <= z1) {
                Block("Obstacle", x0, z0, x1, z1, MatchScenes::kObstacleHeight, kObstacleColor);
                minX = std::min(minX, x0);
                minZ = std::min(minZ, z0);
                maxX = std::max(maxX, x1);
                maxZ = std::max(maxZ, z1);
            }
        }
    }
    // The template is never initialised, so its bases are found among its scene objects.
    for (const auto& base : tmpl->combat()->FindSceneObjectsByType<CampBase>()) {
        if (base->campId() != CampId::CampA && base->campId() != CampId::CampB) {
            continue;
        }
        const engine::Vector2 lo = OrbUtil::Convert(base->minPosition());
        const engine::Vector2 hi = OrbUtil::Convert(base->maxPosition());
        Block(base->campId() == CampId::CampA ? "BaseA" : "BaseB", lo.x, lo.y, hi.x, hi.y,
              MatchScenes::kBaseHeight, base->campId() == CampId::CampA ? kCampAColor : kCampBColor);
        minX = std::min(minX, lo.x);
        minZ = std::min(minZ, lo.y);
        maxX = std::max(maxX, hi.x);
        maxZ = std::max(maxZ, hi.y);
    }
    if (minX <= maxX && minZ <= maxZ) {
        Block("Ground", minX, minZ, maxX, maxZ, 0.01f, kGroundColor);
    }
}

} // namespace

MatchScenes::Hooks& MatchScenes::hooks() {
    static Hooks sHooks;
    return sHooks;
}

void MatchScenes::Register(engine::SceneManager& scenes) {
    scenes.Register("GVG", [](engine::Scene&) { BuildMatchScene("GVG"); });
    for (const std::string& map : GVG::gvgList()) {
        scenes.Register(map + "_Art", [map](engine::Scene&) { BuildArt(GVG::GetGVGTemplateByName(map)); });
    }
    scenes.Register("GuideCombat", [](engine::Scene&) { BuildMatchScene("GuideCombat"); });
    scenes.Register("GuideCombat_Art",
                    [](engine::Scene&) { BuildArt(GuideCombat::GetGuideCombatTemplate()); });
    // Empty stand-ins for the menus' scenes when the menus have not registered theirs (programs and
    // tests without the menus).
    for (const char* menu : {"Login", "Main"}) {
        if (!scenes.IsRegistered(menu)) {
            scenes.Register(menu, [](engine::Scene&) {});
        }
    }
}
