#include "engine/PresentationPhases.h"

#include "engine/AnimationController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/SoundSource.h"
#include "engine/ui/UiPhases.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Parents before children, earlier siblings first: the sibling indices from the root down.
std::vector<std::size_t> HierarchyKey(const GameObject& object) {
    std::vector<std::size_t> key;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        key.push_back(at->GetSiblingIndex());
    }
    std::reverse(key.begin(), key.end());
    return key;
}

CameraRecord Record(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    CameraRecord record;
    record.path = camera.GetGameObject()->GetPath();
    record.position = t.GetPosition();
    record.rotation = t.GetRotation();
    record.orthographic = camera.IsOrthographic();
    record.fieldOfView = camera.GetFieldOfView();
    record.orthographicSize = camera.GetOrthographicSize();
    record.pixelRect = camera.GetPixelRect();
    record.depth = camera.GetDepth();
    record.cullingMask = camera.GetCullingMask();
    return record;
}

} // namespace

void RunAnimationPhase(Engine& engine) {
    World& world = engine.GetWorld();
    const Time& time = engine.GetTime();
    world.GetSystem<AnimationSystem>().ForEach(
        [&time](AnimationController& controller) { controller.Advance(time.GetDeltaTime()); });
    world.GetSystem<SoundSystem>().ForEach(
        [&time](SoundSource& source) { source.Advance(time.GetUnscaledDeltaTime()); });
    world.GetSystem<BodySystem>().ForEach([&time](Rigidbody& body) { body.Advance(time.GetDeltaTime()); });
    world.GetSystem<ParticleSystem>().ForEach(
        [&time](ParticleEffect& effect) { effect.Advance(time.GetDeltaTime()); });
    world.GetSystem<TrailSystem>().ForEach(
        [&time](TrailRenderer& trail) { trail.Advance(time.GetTimeAsDouble()); });
}

void RunDrawPhase(Engine& engine) {
    World& world = engine.GetWorld();
    FrameLog& log = engine.GetFrameLog();
    DrawList list;
    list.frame = engine.GetTime().GetFrameCount();

    struct Candidate {
        Renderer* renderer;
        GameObject* object;
        std::vector<std::size_t> hierarchy;
    };
    std::vector<Candidate> renderers;
    world.GetSystem<RendererSystem>().ForEach([&renderers](Renderer& renderer) {
        if (renderer.IsVisible()) {
            GameObject* object = renderer.GetGameObject().Get();
            renderers.push_back({&renderer, object, HierarchyKey(*object)});
        }
    });
    std::stable_sort(renderers.begin(), renderers.end(), [](const Candidate& a, const Candidate& b) {
        return std::forward_as_tuple(a.renderer->GetSortingLayer(), a.renderer->GetSortingOrder(),
                                     a.hierarchy) < std::forward_as_tuple(b.renderer->GetSortingLayer(),
                                                                          b.renderer->GetSortingOrder(),
                                                                          b.hierarchy);
    });

    for (const Camera* camera : Camera::GetAllCameras()) {
        const std::size_t index = list.cameras.size();
        list.cameras.push_back(Record(*camera));
        for (const Candidate& candidate : renderers) {
            if ((camera->GetCullingMask() & Layers::MaskOf(candidate.object->GetLayer())) == 0) {
                continue;
            }
            DrawItem item;
            item.camera = index;
            item.path = candidate.object->GetPath();
            item.kind = candidate.renderer->GetKind();
            const auto material = candidate.renderer->GetSharedMaterial();
            item.material = material ? material->GetName() : std::string();
            item.color = material ? material->GetColor() : Color::White();
            if (candidate.renderer->GetMaterialCount() > 1) {
                for (const auto& each : candidate.renderer->GetSharedMaterials()) {
                    item.materials.push_back(each ? each->GetName() : std::string());
                }
            }
            item.screen = camera->WorldToScreenPoint(candidate.object->GetTransform().GetPosition());
            item.sortingLayer = candidate.renderer->GetSortingLayer();
            item.sortingOrder = candidate.renderer->GetSortingOrder();
            candidate.renderer->Describe(item);
            list.items.push_back(std::move(item));
        }
    }
    list.particleRestarts = std::exchange(log.particleRestarts, {});
    list.animationLog = std::exchange(log.animationLog, {});
    list.debugLines = std::exchange(log.debugLines, {});
    ui::RecordInterface(engine, list);
    engine.GetRenderBackend().Submit(list);
    const auto sounds = std::exchange(log.soundEvents, {});
    engine.GetAudioDevice().Submit(sounds);
}

} // namespace engine
