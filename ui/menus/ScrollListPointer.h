#pragma once

// The pointer routing of a list inside a scroll view, for the list's own event trigger: a drag goes to
// the scroll view (when there is one), and a release that ended no drag is a tap that clicks what lies
// under it, each row once however many of its graphics the tap hits.
//
// Main thread only.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"

#include <algorithm>
#include <vector>

namespace engine::ui {
class ScrollView;
} // namespace engine::ui

class ScrollListPointer {
public:
    using Scroll = engine::Handle<engine::ui::ScrollView>;
    using Event = engine::ui::PointerEventData;

    void OnBeginDrag(const Scroll& scroll, const Event& event);
    static void OnDrag(const Scroll& scroll, const Event& event);
    static void OnEndDrag(const Scroll& scroll, const Event& event);
    static void OnInitializePotentialDrag(const Scroll& scroll, const Event& event);
    static void OnScroll(const Scroll& scroll, const Event& event);

    // True when the release ended no drag (a tap); the drag is over either way.
    bool ReleaseIsTap();

private:
    bool mDragging = false;
};

// Clicks each `Row` under `event`'s position once, however many of its graphics lie there.
template <class Row>
void ClickRowsUnder(const engine::ui::PointerEventData& event) {
    std::vector<engine::Handle<Row>> rows;
    for (const auto& hit : engine::ui::EventSystem::Current().RaycastAll(event.position)) {
        if (!hit) {
            continue;
        }
        const auto row = hit->template GetComponentInParent<Row>();
        if (row && std::find(rows.begin(), rows.end(), row) == rows.end()) {
            rows.push_back(row);
        }
    }
    for (const auto& row : rows) {
        if (row) {
            row->OnClick();
        }
    }
}
