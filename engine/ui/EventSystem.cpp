/*
 * Compares the frame's input with the state kept per pointer and turns the differences into
 * handler calls. Process passes the listed touches, then the fingers that have gone, then the
 * mouse to Advance, which hit-tests the new position, reports an exit and goes on to Press, a drag
 * or Release. Press stores the handlers of the gesture in the pointer's state, and later frames
 * use those rather than search again, except that Release looks up the click handler once more.
 * Moves and presses show up as changes against the stored state, so Process expects to run once
 * per input snapshot.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPhases.h"

#include <set>

namespace engine::ui {
namespace {

// The nearest live, enabled component on `object` or its ancestors that takes events of type H.
template <class H>
Handle<Component> FindHandler(GameObject* object) {
    for (GameObject* at = object; at != nullptr; at = at->GetParentObject()) {
        for (const Handle<Component>& component : at->GetComponents<Component>()) {
            // The cast goes sideways from Component to a handler interface that a class such as
            // EventTrigger inherits beside it, so it has to be dynamic.
            if (component->IsActiveAndEnabled() && dynamic_cast<H*>(component.Get()) != nullptr) {
                return component;
            }
        }
    }
    return nullptr;
}

// Checks a stored handler again at the moment of delivery. H may differ from the type the handler
// was found by: state.drag is found as a DragHandler and later asked for BeginDragHandler, which
// gives null when the component lacks it.
template <class H>
H* As(const Handle<Component>& component) {
    return component && component->IsActiveAndEnabled() ? dynamic_cast<H*>(component.Get()) : nullptr;
}

// An object counts as within itself; a null object is within nothing.
bool IsWithin(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* at = object; at != nullptr; at = at->GetParentObject()) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

EventSystem& EventSystem::Current() {
    return Of(Engine::Current().GetWorld());
}

std::vector<Handle<GameObject>> EventSystem::RaycastAll(Vector2 screen) const {
    Engine* engine = Engine::TryCurrent();
    std::vector<Handle<GameObject>> hits;
    if (engine == nullptr) {
        return hits;
    }
    const auto graphics = CollectGraphics(engine->GetWorld());
    // Walking backwards makes the graphic collected last the topmost one.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const Graphic& graphic = **it;
        if (!graphic.IsRaycastTarget()) {
            continue;
        }
        const auto rect = graphic.GetComponent<RectTransform>();
        if (!rect || !rect->ContainsScreenPoint(screen)) {
            continue;
        }
        if (const auto clip = graphic.GetScreenClip(); clip && !clip->Contains(screen)) {
            continue;
        }
        Handle<GameObject> object = graphic.GetGameObject();
        // Comparing with the last hit is enough to list an object once when its graphics follow
        // one another.
        if (hits.empty() || !(hits.back() == object)) {
            hits.push_back(std::move(object));
        }
    }
    return hits;
}

Handle<GameObject> EventSystem::RaycastTop(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? Handle<GameObject>() : hits.front();
}

void EventSystem::SetSelected(Handle<Component> selected) {
    if (mSelected == selected) {
        return;
    }
    // The new selection is in place before the old element is told, so OnDeselect already sees it
    // through GetSelected.
    Handle<Component> previous = std::exchange(mSelected, std::move(selected));
    if (auto* handler = As<DeselectHandler>(previous)) {
        handler->OnDeselect();
    }
}

int EventSystem::GetHeldPointerCount() const {
    int held = 0;
    for (const auto& [id, state] : mPointers) {
        held += state.held ? 1 : 0;
    }
    return held;
}

PointerEventData EventSystem::Event(int id, const PointerState& state, Vector2 delta,
                                    GameObject* target) const {
    PointerEventData event;
    event.pointerId = id;
    event.position = state.position;
    event.delta = delta;
    event.pressPosition = state.pressPosition;
    event.target = target;
    event.dragging = state.dragging;
    return event;
}

void EventSystem::Process(const Input& input) {
    std::set<int> present;
    for (const TouchPoint& touch : input.GetTouches()) {
        if (touch.id == PointerEventData::kMouse || !present.insert(touch.id).second) {
            continue; // the mouse's id, or a finger listed twice
        }
        auto [it, added] = mPointers.try_emplace(touch.id);
        // A new pointer starts where it was first seen, so its first delta is zero and not a jump
        // from the state's initial position.
        if (added) {
            it->second.position = touch.position;
        }
        Advance(touch.id, it->second, touch.position, true);
    }
    // Fingers gone since the last frame come up where they were last seen.
    for (auto it = mPointers.begin(); it != mPointers.end();) {
        if (it->first != PointerEventData::kMouse && !present.contains(it->first)) {
            // A listed touch counts as held, so its absence is the release. Erasing the state
            // afterwards lets a later touch with the same id start afresh.
            Advance(it->first, it->second, it->second.position, false);
            it = mPointers.erase(it);
        } else {
            ++it;
        }
    }
    if (input.IsMousePresent()) {
        auto [it, added] = mPointers.try_emplace(PointerEventData::kMouse);
        if (added) {
            it->second.position = input.GetMousePosition();
        }
        // The mouse advances with its button up as well, which is how it gets exit events without
        // a press.
        Advance(PointerEventData::kMouse, it->second, input.GetMousePosition(), input.GetMouseButton(0));
        const Vector2 scroll = input.GetScrollDelta();
        if (scroll.x != 0.0f || scroll.y != 0.0f) {
            // Tested again because the handlers called from Advance may have changed what lies
            // under the mouse.
            const Handle<GameObject> hit = RaycastTop(input.GetMousePosition());
            if (auto* handler = As<ScrollHandler>(FindHandler<ScrollHandler>(hit.Get()))) {
                PointerEventData event = Event(PointerEventData::kMouse, it->second, {}, hit.Get());
                event.scrollDelta = scroll;
                handler->OnScroll(event);
            }
        }
    }
}

void EventSystem::Advance(int id, PointerState& state, Vector2 position, bool held) {
    // Taken before the stored position is overwritten, as it is the move since the last frame.
    const Vector2 delta = position - state.position;
    state.position = position;
    Handle<GameObject> hit = RaycastTop(position);

    // Compares objects, not handlers: moving between two children of one exit handler's object
    // also reports an exit. The event's target is the object now under the pointer.
    if (state.hover && !(state.hover == hit)) {
        if (auto* handler = As<PointerExitHandler>(FindHandler<PointerExitHandler>(state.hover.Get()))) {
            handler->OnPointerExit(Event(id, state, delta, hit.Get()));
        }
    }
    state.hover = hit;

    if (held && !state.held) {
        // Set before Press, so handlers that ask GetHeldPointerCount find this pointer counted.
        state.held = true;
        Press(id, state, hit);
        return;
    }
    if (held) {
        // The distance runs from the press, not from the last frame: a press at x = 100 that moves
        // to 104, 108 and 112 is 4, 8 and then 12 pixels away, so the drag begins on the third
        // move.
        if (!state.dragging && state.drag &&
            Vector2::Distance(position, state.pressPosition) >= kDragThreshold) {
            state.dragging = true;
            // A scroll view that starts dragging takes the click from a button inside it, while a
            // component that handles both the drag and the click keeps its click.
            if (!(state.drag == state.click)) {
                state.clickCancelled = true;
            }
            if (auto* handler = As<BeginDragHandler>(state.drag)) {
                handler->OnBeginDrag(Event(id, state, delta, hit.Get()));
            }
        }
        // Also reached in the frame the drag begins, so the first OnDrag follows OnBeginDrag at
        // once with the same delta.
        if (state.dragging && (delta.x != 0.0f || delta.y != 0.0f)) {
            if (auto* handler = As<DragHandler>(state.drag)) {
                handler->OnDrag(Event(id, state, delta, hit.Get()));
            }
        }
        return;
    }
    if (state.held) {
        Release(id, state, hit);
    }
}

void EventSystem::Press(int id, PointerState& state, Handle<GameObject> hit) {
    state.pressPosition = state.position;
    state.dragging = false;
    state.clickCancelled = false;
    // A press on the selected object or its descendants keeps the selection; one elsewhere, or on
    // nothing, clears it. This comes before the down event so that a handler may select its own
    // element there without losing it again.
    if (mSelected) {
        const GameObject* selectedObject = mSelected->GetGameObject().Get();
        if (!hit || !IsWithin(hit.Get(), selectedObject)) {
            SetSelected(nullptr);
        }
    }
    // The four handlers are looked up before the first event goes out, so what OnPointerDown does
    // to the hierarchy can't redirect the rest of the gesture.
    state.down = FindHandler<PointerDownHandler>(hit.Get());
    state.up = FindHandler<PointerUpHandler>(hit.Get());
    state.click = FindHandler<PointerClickHandler>(hit.Get());
    state.drag = FindHandler<DragHandler>(hit.Get());
    const PointerEventData event = Event(id, state, {}, hit.Get());
    if (auto* handler = As<PointerDownHandler>(state.down)) {
        handler->OnPointerDown(event);
    }
    if (auto* handler = As<InitializePotentialDragHandler>(state.drag)) {
        handler->OnInitializePotentialDrag(event);
    }
}

void EventSystem::Release(int id, PointerState& state, Handle<GameObject> hit) {
    state.held = false;
    // Built before the dragging flag is cleared, so the up, the click and the end drag still tell
    // whether the pointer was dragging.
    const PointerEventData event = Event(id, state, {}, hit.Get());
    if (auto* handler = As<PointerUpHandler>(state.up)) {
        handler->OnPointerUp(event);
    }
    // This search runs after OnPointerUp, so a click handler disabled there is no longer found and
    // gets no click.
    if (!state.clickCancelled && state.click && FindHandler<PointerClickHandler>(hit.Get()) == state.click) {
        if (auto* handler = As<PointerClickHandler>(state.click)) {
            handler->OnPointerClick(event);
        }
    }
    if (state.dragging) {
        if (auto* handler = As<EndDragHandler>(state.drag)) {
            handler->OnEndDrag(event);
        }
    }
    state.dragging = false;
    state.down = nullptr;
    state.up = nullptr;
    state.click = nullptr;
    state.drag = nullptr;
}

} // namespace engine::ui
