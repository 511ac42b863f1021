/*
 * Both Calc methods pass their own fields to one shared Resize and differ only in the axis. Resize
 * asks ChildSize for the child's extent, adds the margin, applies the minimum and writes the
 * result to the component's own rectangle.
 */
#include "ui/common/UIResizeByChildren.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace {

using engine::ui::RectAxis;
using engine::ui::RectTransform;

// The followed child's size along `axis`: its rectangle's for an image, its preferred size otherwise.
float ChildSize(const engine::Handle<RectTransform>& child, RectAxis axis) {
    if (!child) {
        return 0.0f;
    }
    const bool horizontal = axis == RectAxis::Horizontal;
    // The first match decides: a child with both an image and a layout group is measured by its
    // image rectangle.
    if (child->GetComponent<engine::ui::Image>()) {
        return horizontal ? child->GetRect().width : child->GetRect().height;
    }
    if (const auto text = child->GetComponent<engine::ui::Text>()) {
        return horizontal ? text->GetPreferredWidth() : text->GetPreferredHeight();
    }
    if (const auto group = child->GetComponent<engine::ui::LayoutGroup>()) {
        const auto size = group->GetPreferredSize();
        return horizontal ? size.x : size.y;
    }
    return 0.0f;
}

void Resize(engine::Component& self, const engine::Handle<RectTransform>& child, float margin, float least,
            RectAxis axis) {
    const auto own = self.GetComponent<RectTransform>();
    if (!own) {
        return;
    }
    // With margin 20 and minimum 100, a child of 120 gives 140 and a child of 50 gives 100, not
    // 70. Without a child the margin alone is compared with the minimum.
    own->SetSizeWithCurrentAnchors(axis, std::max(ChildSize(child, axis) + margin, least));
}

} // namespace

void UIResizeByChildrenWidth::Calc() {
    Resize(*this, 跟随的子, 差距, 最小值, RectAxis::Horizontal);
}

void UIResizeByChildrenHeight::Calc() {
    Resize(*this, 跟随的子, 差距, 最小值, RectAxis::Vertical);
}
