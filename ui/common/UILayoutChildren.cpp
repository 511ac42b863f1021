/*
 * Places a row of elements by walking one running x from left to right. Layout first prunes the
 * list, then fills it from the children if it is empty, then measures and places what is left.
 * Widths are measured afresh on each pass, so a text that grows pushes its neighbours along on the
 * next frame.
 */
#include "ui/common/UILayoutChildren.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

using engine::ui::RectTransform;

RectTransform* RectOf(const engine::Component& component) {
    const auto object = component.GetGameObject();
    return object ? object->GetComponent<RectTransform>().Get() : nullptr;
}

bool IsGone(const engine::Handle<engine::Component>& element) {
    if (!element) {
        return true;
    }
    const auto object = element->GetGameObject();
    return !object || !object->IsActiveInHierarchy();
}

} // namespace

bool UILayoutChildren::IsLayoutElement(const engine::Component& component) {
    return dynamic_cast<const engine::ui::Image*>(&component) != nullptr ||
           dynamic_cast<const engine::ui::Text*>(&component) != nullptr ||
           dynamic_cast<const engine::ui::LayoutGroup*>(&component) != nullptr ||
           dynamic_cast<const UILayoutChildren*>(&component) != nullptr;
}

float UILayoutChildren::GetWidth(const engine::Component& element) {
    if (dynamic_cast<const engine::ui::Image*>(&element) != nullptr) {
        const RectTransform* rect = RectOf(element);
        return rect != nullptr ? rect->GetRect().width : 0.0f;
    }
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&element)) {
        return text->GetPreferredWidth();
    }
    if (const auto* group = dynamic_cast<const engine::ui::LayoutGroup*>(&element)) {
        return group->GetPreferredSize().x;
    }
    if (const auto* row = dynamic_cast<const UILayoutChildren*>(&element)) {
        // A nested row measures its own list, so it counts as 0 wide until its Layout has filled
        // that list.
        return row->GetWidth();
    }
    return 0.0f;
}

// Empty handles add neither width nor spacing, so the sum is right even before Layout has pruned
// the list. Widths 100, 50 and 30 with spacing 10 give 100 + 10 + 50 + 10 + 30 = 200.
float UILayoutChildren::GetWidth() const {
    float width = 0.0f;
    bool first = true;
    for (const auto& element : 排序顺序) {
        if (!element) {
            continue;
        }
        if (!first) {
            width += static_cast<float>(排序间隔);
        }
        width += GetWidth(*element);
        first = false;
    }
    return width;
}

void UILayoutChildren::Layout() {
    // This must come first: the placing loop dereferences each handle without a test.
    std::erase_if(排序顺序, IsGone);
    if (排序顺序.empty()) {
        for (const auto& child : GetGameObject()->GetChildren()) {
            for (const auto& component : child->GetComponents<engine::Component>()) {
                if (IsLayoutElement(*component)) {
                    if (!IsGone(component)) {
                        排序顺序.push_back(component);
                    }
                    // The first matching component decides for its child, even when it is gone, so
                    // a child adds at most one element.
                    break;
                }
            }
        }
    }
    if (排序顺序.empty()) {
        return;
    }
    float x = 0.0f;
    if (对齐 == 对齐方式::居中对齐) {
        const RectTransform* own = RectOf(*this);
        // An own width of 400 and a row of 200 start at 100; a row wider than its own rectangle
        // starts at a negative x and overhangs both sides equally.
        x = ((own != nullptr ? own->GetRect().width : 0.0f) - GetWidth()) * 0.5f;
    }
    for (const auto& element : 排序顺序) {
        if (RectTransform* rect = RectOf(*element)) {
            rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
        }
        x += GetWidth(*element) + static_cast<float>(排序间隔);
    }
}
