#pragma once

// The pointer events of the interface and the handlers that take them. A component takes an event by
// deriving from its handler; which object receives each event is written down in
// engine/ui/EventSystem.h.

#include "engine/Vector2.h"

namespace engine {
class GameObject;
} // namespace engine

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;            // a finger's id; kMouse for the mouse
    Vector2 position;             // pixels, origin bottom-left
    Vector2 delta;                // pixels moved since the last event of this pointer
    Vector2 pressPosition;        // where it went down
    Vector2 scrollDelta;          // wheel steps, for scroll events
    GameObject* target = nullptr; // the object under the pointer (the topmost hit), may be null
    bool dragging = false;

    static constexpr int kMouse = -1;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};
// Told at the press, before any drag, by the object that would take a drag from it (a scroll view stops
// its glide there).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& event) = 0;
};
// Told when the selection (the focus of keyboard entry) moves away from it.
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

} // namespace engine::ui
