#pragma once

// EventTrigger: hands every pointer event its object receives to listeners set by the window that owns
// it (its layout binds them, as a scene would). Because it takes the press itself, it also receives the
// release, the drags and the initialisation of a drag for every graphic under it that has no handler of
// its own nearer: a list area can so route taps through its own hit test and pass drags to its scroll
// view, and no graphic under it clicks by itself.

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"

#include <array>
#include <cstddef>

namespace engine::ui {

enum class EventTriggerType {
    PointerDown,
    PointerUp,
    PointerClick,
    PointerExit,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public PointerExitHandler,
                           public InitializePotentialDragHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public ScrollHandler {
public:
    using Listeners = UiEvent<const PointerEventData&>;

    // The listeners of one kind of event, called in the order they were added.
    Listeners& On(EventTriggerType type) { return mListeners[static_cast<std::size_t>(type)]; }

    void OnPointerDown(const PointerEventData& event) override {
        Raise(EventTriggerType::PointerDown, event);
    }
    void OnPointerUp(const PointerEventData& event) override { Raise(EventTriggerType::PointerUp, event); }
    void OnPointerClick(const PointerEventData& event) override {
        Raise(EventTriggerType::PointerClick, event);
    }
    void OnPointerExit(const PointerEventData& event) override {
        Raise(EventTriggerType::PointerExit, event);
    }
    void OnInitializePotentialDrag(const PointerEventData& event) override {
        Raise(EventTriggerType::InitializePotentialDrag, event);
    }
    void OnBeginDrag(const PointerEventData& event) override { Raise(EventTriggerType::BeginDrag, event); }
    void OnDrag(const PointerEventData& event) override { Raise(EventTriggerType::Drag, event); }
    void OnEndDrag(const PointerEventData& event) override { Raise(EventTriggerType::EndDrag, event); }
    void OnScroll(const PointerEventData& event) override { Raise(EventTriggerType::Scroll, event); }

private:
    void Raise(EventTriggerType type, const PointerEventData& event) const {
        mListeners[static_cast<std::size_t>(type)].Invoke(event);
    }

    std::array<Listeners, static_cast<std::size_t>(EventTriggerType::Scroll) + 1> mListeners;
};

} // namespace engine::ui
