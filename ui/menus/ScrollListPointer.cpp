/*
 * Passes a list's drag and wheel events on to its scroll view, and tells a tap from the end of a
 * drag by one flag, which a drag's start sets and the release query clears.
 */
#include "ui/menus/ScrollListPointer.h"

#include "engine/ui/Widgets.h"

void ScrollListPointer::OnBeginDrag(const Scroll& scroll, const Event& event) {
    // Set even without a scroll view, so the release of such a drag is still no tap.
    mDragging = true;
    if (scroll) {
        scroll->OnBeginDrag(event);
    }
}

void ScrollListPointer::OnDrag(const Scroll& scroll, const Event& event) {
    if (scroll) {
        scroll->OnDrag(event);
    }
}

void ScrollListPointer::OnEndDrag(const Scroll& scroll, const Event& event) {
    if (scroll) {
        scroll->OnEndDrag(event);
    }
}

void ScrollListPointer::OnInitializePotentialDrag(const Scroll& scroll, const Event& event) {
    if (scroll) {
        scroll->OnInitializePotentialDrag(event);
    }
}

void ScrollListPointer::OnScroll(const Scroll& scroll, const Event& event) {
    if (scroll) {
        scroll->OnScroll(event);
    }
}

bool ScrollListPointer::ReleaseIsTap() {
    const bool tap = !mDragging;
    mDragging = false;
    return tap;
}
