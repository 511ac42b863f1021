/*
 * Runs the animation and draw phases of a frame over the world's presentation systems. The draw
 * phase gathers the visible renderers, sorts them once, then walks the cameras by depth and writes
 * one draw item for each renderer whose layer the camera's mask admits. Its working storage is a
 * thread-local scratch object whose vectors can hold elements of earlier frames, so the draw list
 * is trimmed to this frame's counts before it goes to the back end. The frame log's entries are
 * swapped into the list before the interface is recorded and the list submitted.
 */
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
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Parents before children, earlier siblings first: the sibling indices from the root down, written
// into `key` (its storage is kept from frame to frame).
void HierarchyKey(const GameObject& object, std::vector<std::size_t>& key) {
    key.clear();
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        key.push_back(at->GetSiblingIndex());
    }
    // The walk collects indices from the object upwards, so child 2 of root 0 gives {2, 0},
    // reversed here to {0, 2}. Compared element by element, {0} comes before {0, 2} and that
    // before {1}, which puts a parent ahead of its children.
    std::reverse(key.begin(), key.end());
}

// The object's path, "Root/Child/Object", written into `path` in place, so that a path no longer than
// the string's last one needs no new storage.
void WritePath(const GameObject& object, std::string& path) {
    // The length is measured first because the text is filled from its end, leaf to root. For
    // "A/Bc" it is 2 + (1 + 1) = 4: "Bc" goes to offset 2, the slash to 1 and "A" to 0, where no
    // further slash is written.
    std::size_t length = 0;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        length += at->GetName().size() + (at == &object ? 0 : 1);
    }
    path.resize(length);
    std::size_t end = length;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        const std::string& name = at->GetName();
        end -= name.size();
        path.replace(end, name.size(), name);
        if (end > 0) {
            path[--end] = '/';
        }
    }
}

// The record may come from an earlier frame, so a field not assigned here would keep its old
// value.
void Record(const Camera& camera, CameraRecord& record) {
    const Transform& t = camera.GetTransform();
    WritePath(*camera.GetGameObject(), record.path);
    record.position = t.GetPosition();
    record.rotation = t.GetRotation();
    record.orthographic = camera.IsOrthographic();
    record.fieldOfView = camera.GetFieldOfView();
    record.orthographicSize = camera.GetOrthographicSize();
    record.pixelRect = camera.GetPixelRect();
    record.depth = camera.GetDepth();
    record.cullingMask = camera.GetCullingMask();
    record.nearClip = camera.GetNearClipPlane();
}

// The next element of `records`, reusing one left from an earlier frame (with its strings' storage)
// while there is one; `used` counts the elements of this frame.
template <typename T>
T& NextRecord(std::vector<T>& records, std::size_t& used) {
    // The element can still hold old values, which the caller must overwrite. The returned
    // reference lasts only until a later call grows the vector.
    if (used == records.size()) {
        records.emplace_back();
    }
    return records[used++];
}

void AssignName(std::string& to, const std::shared_ptr<Material>& material) {
    if (material) {
        to = material->GetName();
    } else {
        // Without this a reused record would keep the name of an earlier material.
        to.clear();
    }
}

// The pointers are good only for the frame that filled them; entries beyond the current count keep
// old ones and must not be read.
struct Candidate {
    Renderer* renderer = nullptr;
    GameObject* object = nullptr;
    std::vector<std::size_t> hierarchy;
};

// The draw phase's working storage, kept from frame to frame so that a steady frame allocates nothing:
// the draw list handed to the back end (whole, rewritten each frame), the sorted renderers and the
// frame's sound events.
struct DrawScratch {
    DrawList list;
    std::vector<Candidate> candidates;
    std::vector<Candidate*> order;
    std::vector<const Camera*> cameras; // by depth, then creation (as Camera::GetAllCameras)
    std::vector<SoundEvent> sounds;
};

DrawScratch& Scratch() {
    thread_local DrawScratch scratch;
    return scratch;
}

} // namespace

void RunAnimationPhase(Engine& engine) {
    World& world = engine.GetWorld();
    const Time& time = engine.GetTime();
    world.GetSystem<AnimationSystem>().ForEach(
        [&time](AnimationController& controller) { controller.Advance(time.GetDeltaTime()); });
    // Sounds advance by unscaled time, so the time scale that applies to controllers, bodies and
    // effects does not change when they run out.
    world.GetSystem<SoundSystem>().ForEach(
        [&time](SoundSource& source) { source.Advance(time.GetUnscaledDeltaTime()); });
    world.GetSystem<BodySystem>().ForEach([&time](Rigidbody& body) { body.Advance(time.GetDeltaTime()); });
    world.GetSystem<ParticleSystem>().ForEach(
        [&time](ParticleEffect& effect) { effect.Advance(time.GetDeltaTime()); });
    // Trails take the current time itself, not a step.
    world.GetSystem<TrailSystem>().ForEach(
        [&time](TrailRenderer& trail) { trail.Advance(time.GetTimeAsDouble()); });
}

void RunDrawPhase(Engine& engine) {
    World& world = engine.GetWorld();
    FrameLog& log = engine.GetFrameLog();
    DrawScratch& scratch = Scratch();
    DrawList& list = scratch.list;
    list.frame = engine.GetTime().GetFrameCount();

    std::size_t found = 0;
    world.GetSystem<RendererSystem>().ForEach([&scratch, &found](Renderer& renderer) {
        if (renderer.IsVisible()) {
            Candidate& candidate = NextRecord(scratch.candidates, found);
            candidate.renderer = &renderer;
            candidate.object = renderer.GetGameObject().Get();
            HierarchyKey(*candidate.object, candidate.hierarchy);
        }
    });
    scratch.order.clear();
    // Pointers are taken in a second pass because NextRecord may move the candidates while they
    // are still being collected.
    for (std::size_t i = 0; i < found; ++i) {
        scratch.order.push_back(&scratch.candidates[i]);
    }
    // Layer decides first, then order, then hierarchy: layer 1, order 0, key {5} comes before
    // layer 1, order 2, key {0}. Full ties, such as two renderers on one object, keep the order in
    // which the system visited them.
    std::stable_sort(scratch.order.begin(), scratch.order.end(), [](const Candidate* a, const Candidate* b) {
        return std::forward_as_tuple(a->renderer->GetSortingLayer(), a->renderer->GetSortingOrder(),
                                     a->hierarchy) < std::forward_as_tuple(b->renderer->GetSortingLayer(),
                                                                           b->renderer->GetSortingOrder(),
                                                                           b->hierarchy);
    });

    scratch.cameras.clear();
    world.GetSystem<CameraSystem>().ForEach(
        [&scratch](const Camera& camera) { scratch.cameras.push_back(&camera); });
    std::stable_sort(scratch.cameras.begin(), scratch.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });

    std::size_t cameras = 0;
    std::size_t items = 0;
    for (const Camera* camera : scratch.cameras) {
        // Taken before NextRecord raises the count, so it is the position of this camera's record
        // in the list.
        const std::size_t index = cameras;
        Record(*camera, NextRecord(list.cameras, cameras));
        for (const Candidate* candidate : scratch.order) {
            // Tested before an item is claimed, so a culled renderer takes up no record. With two
            // cameras that both admit three renderers, items 0 to 2 carry camera 0 and items 3 to
            // 5 carry camera 1.
            if ((camera->GetCullingMask() & Layers::MaskOf(candidate->object->GetLayer())) == 0) {
                continue;
            }
            DrawItem& item = NextRecord(list.items, items);
            item.camera = index;
            WritePath(*candidate->object, item.path);
            item.kind = candidate->renderer->GetKind();
            const std::shared_ptr<Material> material = candidate->renderer->GetSharedMaterial();
            AssignName(item.material, material);
            item.color = material ? material->GetColor() : Color::White();
            // Stays 0 for a renderer with a single material, which empties the list below and
            // leaves item.material as the only name.
            std::size_t materials = 0;
            if (candidate->renderer->GetMaterialCount() > 1) {
                for (const auto& each : candidate->renderer->GetSharedMaterials()) {
                    AssignName(NextRecord(item.materials, materials), each);
                }
            }
            item.materials.resize(materials);
            // The clears and zeros here give Describe the same starting state whether the item is
            // new or reused.
            item.picture.clear();
            item.pictureFile.clear();
            item.screen = camera->WorldToScreenPoint(candidate->object->GetTransform().GetPosition());
            item.points.clear();
            item.sortingLayer = candidate->renderer->GetSortingLayer();
            item.sortingOrder = candidate->renderer->GetSortingOrder();
            item.world = candidate->object->GetTransform().GetLocalToWorldMatrix();
            item.textureScale = material ? material->GetTextureScale() : Vector2{1.0f, 1.0f};
            item.textureOffset = material ? material->GetTextureOffset() : Vector2{};
            item.width = 0.0f;
            item.progress = 0.0f;
            candidate->renderer->Describe(item);
        }
    }
    // Drops what a longer earlier frame left behind: after 10 items, a frame with 7 destroys the
    // last three, which would otherwise be submitted again.
    list.cameras.resize(cameras);
    list.items.resize(items);
    // The frame's log goes out with the list; the log keeps the last list's storage for the next frame.
    list.particleRestarts.swap(log.particleRestarts);
    // After the swap the log holds the list's previous entries, which would mix with the next
    // frame's if they stayed.
    log.particleRestarts.clear();
    list.animationLog.swap(log.animationLog);
    log.animationLog.clear();
    list.debugLines.swap(log.debugLines);
    log.debugLines.clear();
    // Comes after the trimming and the swaps, so that nothing it adds to the list is cut off or
    // swapped away, and before the list is submitted.
    ui::RecordInterface(engine, list);
    engine.GetRenderBackend().Submit(list);
    scratch.sounds.swap(log.soundEvents);
    log.soundEvents.clear();
    engine.GetAudioDevice().Submit(scratch.sounds);
    scratch.sounds.clear();
}

} // namespace engine
