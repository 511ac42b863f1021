#pragma once

// EventSystem: turns the frame's pointers (the mouse and every finger) into interface events, keeps the
// selection (the element that takes typed text), and answers hit tests. One per world; the engine runs it
// in the input phase, right after the input source was read.
//
// Who receives what. "The hit" is the topmost graphic under the pointer that is a hit-test target (every
// graphic is one, whatever its opacity, until SetRaycastTarget(false)); "nearest X" is the first enabled
// component deriving from X's handler on the hit's object or, failing that, on the nearest ancestor that
// has one. Each pointer (the mouse, every finger) is routed on its own; at a press the down comes before
// the initialise-potential-drag, at a release the up before the click and the click before the end drag.
//   down                      the nearest down handler of the hit at the press.
//   up                        the nearest up handler of the hit at the press, found then, wherever the
//                             pointer is at the release (an up-only component gets it too).
//   initialise-potential-drag the nearest drag handler of the hit at the press, at once after the down,
//                             when it also derives from InitializePotentialDragHandler.
//   begin drag, drag, end drag  that same drag handler: begin once the pointer has moved kDragThreshold
//                             pixels from the press, drag for every move after, end at the release.
//   click                     the nearest click handler of the hit at the press, at the release, only when
//                             the nearest click handler of the hit at the release is the same one (a
//                             press that began elsewhere never clicks) and no drag of another handler
//                             began in between; once per tap whatever lies under the pointer.
//   exit                      the nearest exit handler of the hit the pointer was over, when the hit
//                             changes.
//   scroll (the wheel)        the nearest scroll handler of the hit under the mouse.
// A handler disabled or destroyed in between receives nothing.

#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/World.h"
#include "engine/ui/PointerEvents.h"

#include <map>
#include <vector>

namespace engine {
class Input;
} // namespace engine

namespace engine::ui {

class EventSystem final : public SystemBase {
public:
    // Pixels a held pointer moves before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    // The world's event system.
    static EventSystem& Of(World& world) { return world.GetSystem<EventSystem>(); }
    // The running engine's; throws std::logic_error without one.
    static EventSystem& Current();

    // One frame of pointer events from `input`.
    void Process(const Input& input);

    // The objects whose graphics take pointers at `screen` (pixels), topmost first.
    std::vector<Handle<GameObject>> RaycastAll(Vector2 screen) const;
    Handle<GameObject> RaycastTop(Vector2 screen) const;

    // The element that takes typed text; setting another one tells the old one (DeselectHandler).
    const Handle<Component>& GetSelected() const { return mSelected; }
    void SetSelected(Handle<Component> selected);

    // Pointers held now (the mouse counts while its left button is held).
    int GetHeldPointerCount() const;

private:
    struct PointerState {
        Vector2 position;
        Vector2 pressPosition;
        bool held = false;
        bool dragging = false;
        bool clickCancelled = false;
        Handle<GameObject> hover;
        Handle<Component> down;
        Handle<Component> up;
        Handle<Component> click;
        Handle<Component> drag;
    };

    void Advance(int id, PointerState& state, Vector2 position, bool held);
    void Press(int id, PointerState& state, Handle<GameObject> hit);
    void Release(int id, PointerState& state, Handle<GameObject> hit);
    PointerEventData Event(int id, const PointerState& state, Vector2 delta, GameObject* target) const;

    std::map<int, PointerState> mPointers;
    Handle<Component> mSelected;
};

} // namespace engine::ui
