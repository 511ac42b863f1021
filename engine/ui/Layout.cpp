/*
 * Measures and places the children of a layout group, and sizes an element to its content.
 * GetPreferredSize and Arrange share LaidOutChildren and GridShape, so the measure and the
 * placement agree on which children count and how the grid divides. Arrange moves the children but
 * leaves the group's own size alone; ContentSizeFitter::Fit is what applies a preferred size to
 * the element.
 */
#include "engine/ui/Layout.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

// Inactive children and those without a RectTransform take no room and leave no gap. The raw
// pointers are meant for use within the calling method.
std::vector<RectTransform*> LaidOutChildren(const GameObject& object) {
    std::vector<RectTransform*> children;
    for (const Handle<GameObject>& child : object.GetChildren()) {
        if (!child->IsActiveSelf()) {
            continue;
        }
        if (auto rect = child->GetComponent<RectTransform>()) {
            children.push_back(rect.Get());
        }
    }
    return children;
}

// Puts `child` with its upper-left corner at (x, y) below and right of the parent's upper-left corner.
void Place(RectTransform& child, float x, float y, Vector2 size) {
    child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    child.SetSizeDelta(size);
    const Vector2 pivot = child.GetPivot();
    // The position is that of the pivot, with y pointing up. A 100 by 40 child with its pivot at
    // (0.5, 0.5), placed at x = 10 and y = 20, gets (60, -40).
    child.SetAnchoredPosition({x + size.x * pivot.x, -(y + size.y * (1.0f - pivot.y))});
}

} // namespace

LayoutGroup::LayoutGroup(LayoutKind kind)
    : mKind(kind) {
    JoinsSystem<LayoutSystem>();
}

// Returns columns, then rows. The fixed count is raised to at least 1 because it is a divisor
// below.
std::pair<int, int> LayoutGroup::GridShape(int count) const {
    const int fixed = std::max(constraintCount, 1);
    if (count == 0) {
        return {0, 0};
    }
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows. The column count stays
        // fixed even with fewer children than columns.
        return {fixed, (count + fixed - 1) / fixed};
    case GridConstraint::FixedRowCount:
        return {(count + fixed - 1) / fixed, fixed};
    case GridConstraint::Flexible:
        break;
    }
    // As many columns as the width holds, at least one.
    const auto rect = GetComponent<RectTransform>();
    const float width = rect ? rect->GetSize().x - padding.left - padding.right : cellSize.x;
    // The last column needs no spacing after it, so one spacing is added to the width first. With
    // a width of 320, cells of 100 and spacing of 10, 330 / 110 gives 3 columns, which fill
    // exactly 3 * 100 + 2 * 10.
    const int columns =
        std::max(1, static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x))));
    // Unlike a fixed count, a flexible grid drops columns it has no children for, so its preferred
    // width covers the used ones.
    const int used = std::min(columns, count);
    return {used, (count + used - 1) / used};
}

Vector2 LayoutGroup::GetPreferredSize() const {
    const GameObject* object = GetGameObject().Get();
    if (object == nullptr) {
        return {};
    }
    const auto children = LaidOutChildren(*object);
    const float count = static_cast<float>(children.size());
    Vector2 content;
    switch (mKind) {
    case LayoutKind::Row:
        for (const RectTransform* child : children) {
            content.x += child->GetSize().x;
            content.y = std::max(content.y, child->GetSize().y);
        }
        // Without the lower bound, an empty row would subtract one spacing; as it is, just the
        // padding remains.
        content.x += spacing.x * std::max(0.0f, count - 1.0f);
        break;
    case LayoutKind::Column:
        for (const RectTransform* child : children) {
            content.y += child->GetSize().y;
            content.x = std::max(content.x, child->GetSize().x);
        }
        content.y += spacing.y * std::max(0.0f, count - 1.0f);
        break;
    case LayoutKind::Grid: {
        const auto [columns, rows] = GridShape(static_cast<int>(children.size()));
        if (columns > 0) {
            content.x =
                static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
            content.y = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
        }
        break;
    }
    }
    return {content.x + padding.left + padding.right, content.y + padding.top + padding.bottom};
}

Vector2 LayoutGroup::Arrange() {
    const GameObject* object = GetGameObject().Get();
    if (object == nullptr) {
        return {};
    }
    const auto children = LaidOutChildren(*object);
    float x = padding.left;
    float y = padding.top;
    switch (mKind) {
    case LayoutKind::Row:
        for (RectTransform* child : children) {
            // Read before Place changes the anchors, so the child keeps the size it had.
            const Vector2 size = child->GetSize();
            Place(*child, x, y, size);
            x += size.x + spacing.x;
        }
        break;
    case LayoutKind::Column:
        for (RectTransform* child : children) {
            const Vector2 size = child->GetSize();
            Place(*child, x, y, size);
            y += size.y + spacing.y;
        }
        break;
    case LayoutKind::Grid: {
        const auto [columns, rows] = GridShape(static_cast<int>(children.size()));
        for (std::size_t i = 0; i < children.size(); ++i) {
            // A fixed row count fills column by column; otherwise row by row.
            const int index = static_cast<int>(i);
            // With 2 fixed rows, index 3 lands in column 1, row 1, and index 4 starts column 2.
            // With 3 columns filled by row, index 4 lands in column 1, row 1. An empty grid has
            // zero rows and columns, but then the loop doesn't run and nothing is divided.
            const int column = constraint == GridConstraint::FixedRowCount ? index / rows : index % columns;
            const int row = constraint == GridConstraint::FixedRowCount ? index % rows : index / columns;
            Place(*children[i], padding.left + static_cast<float>(column) * (cellSize.x + spacing.x),
                  padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
        }
        break;
    }
    }
    return GetPreferredSize();
}

ContentSizeFitter::ContentSizeFitter() {
    JoinsSystem<FitterSystem>();
}

void ContentSizeFitter::Fit() {
    const auto rect = GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    // The current size is the fallback when there is neither a layout nor a text. A LayoutGroup
    // takes precedence over a Text on the same object.
    Vector2 preferred = rect->GetSize();
    if (const auto layout = GetComponent<LayoutGroup>()) {
        preferred = layout->GetPreferredSize();
    } else if (const auto text = GetComponent<Text>()) {
        preferred = {text->GetPreferredWidth(), text->GetPreferredHeight()};
    }
    if (horizontal == FitMode::PreferredSize) {
        rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, preferred.x);
    }
    if (vertical == FitMode::PreferredSize) {
        rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, preferred.y);
    }
}

} // namespace engine::ui
