#pragma once

// Layouts: a row, a column or a grid places the active children of its object in sibling order (hidden
// children take no place), from the upper-left corner inside the padding; ContentSizeFitter sizes its
// object to what its layout or its text needs. Both are rebuilt in the engine's layout phase, before
// drawing, the deepest objects first so that a parent places children whose sizes are settled.

#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Vector2.h"

namespace engine::ui {

class RectTransform;

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

enum class LayoutKind { Row, Column, Grid };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class LayoutGroup;
class LayoutSystem final : public ComponentSystem<LayoutGroup> {};

class LayoutGroup final : public Component {
public:
    explicit LayoutGroup(LayoutKind kind = LayoutKind::Column);

    LayoutKind GetKind() const { return mKind; }
    Padding padding;
    // Between neighbours; a row and a column use x and y respectively.
    Vector2 spacing;
    // The grid's cells; rows and columns size each child by its own size.
    Vector2 cellSize{100.0f, 100.0f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // Places the children now; answers the size the layout needs (padding included).
    Vector2 Arrange();
    // The size the children need, without placing them.
    Vector2 GetPreferredSize() const;

private:
    // Columns and rows of the grid for `count` children.
    std::pair<int, int> GridShape(int count) const;

    LayoutKind mKind;
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter;
class FitterSystem final : public ComponentSystem<ContentSizeFitter> {};

class ContentSizeFitter final : public Component {
public:
    ContentSizeFitter();
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontal = FitMode::Unconstrained;
    FitMode vertical = FitMode::PreferredSize;

    // Sizes the object now to its layout's or its text's preferred size.
    void Fit();
};

} // namespace engine::ui
