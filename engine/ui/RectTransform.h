#pragma once

// RectTransform: the rectangle of an interface element inside its parent's rectangle. Anchors (0 to 1
// of the parent's size) give a point or an area of the parent; the pivot (0 to 1 of the element's own
// size) is the point that sits at the anchored position, an offset from the anchors' reference point;
// the size delta is what the element's size adds to the anchors' area (its size, with both anchors on
// one point). Units are those of the canvas (its reference resolution), y up.
//
// The object's local scale (x and y) and its turn about z apply on top of the layout, about the pivot,
// and to everything below it: the rectangles the layout gives (GetRect, GetCanvasRect) are the unscaled
// ones, and what is drawn and hit (GetWorldCorners, GetScreenPlacement, ContainsScreenPoint,
// ScreenPointToLocalPoint) is scaled and turned, as the parents' layouts ignore a child's scale.

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"

#include <array>

namespace engine {
class Camera;
} // namespace engine

namespace engine::ui {

class Canvas;

enum class RectAxis { Horizontal, Vertical };

// Where an element is drawn on the screen.
struct ScreenPlacement {
    Rect rect;             // pixels: the rectangle scaled about the pivot, before the turn
    Vector2 pivot;         // pixels: the point it turns about
    float rotation = 0.0f; // degrees, counter-clockwise (its own turn and its ancestors')
    Vector2 scale{1, 1};   // its own scale times its ancestors' (a negative one mirrors)
};

class RectTransform : public Component {
public:
    Vector2 GetAnchorMin() const { return mAnchorMin; }
    Vector2 GetAnchorMax() const { return mAnchorMax; }
    void SetAnchorMin(Vector2 anchor) { mAnchorMin = anchor; }
    void SetAnchorMax(Vector2 anchor) { mAnchorMax = anchor; }
    void SetAnchors(Vector2 min, Vector2 max) {
        mAnchorMin = min;
        mAnchorMax = max;
    }
    Vector2 GetPivot() const { return mPivot; }
    void SetPivot(Vector2 pivot) { mPivot = pivot; }
    Vector2 GetAnchoredPosition() const { return mAnchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { mAnchoredPosition = position; }
    Vector2 GetSizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(Vector2 size) { mSizeDelta = size; }

    // The rectangle in the parent's space, relative to the parent's pivot.
    Rect GetRect() const;
    Vector2 GetSize() const { return GetRect().Size(); }
    // Sets the width or the height with the anchors as they are, keeping the other.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in the canvas's space (origin at the canvas's lower-left corner).
    Rect GetCanvasRect() const;
    // The corners on the screen in pixels, scaled and turned: lower left, upper left, upper right, lower
    // right of the element's own rectangle.
    std::array<Vector2, 4> GetWorldCorners() const;
    // The smallest upright rectangle around the corners (the rectangle itself when nothing turns).
    Rect GetScreenRect() const;
    ScreenPlacement GetScreenPlacement() const;

    // The canvas this element is drawn on (the nearest one above it, itself included); null when none.
    Canvas* GetCanvas() const;

    // A screen point (pixels) as a point of this rectangle's space (relative to its pivot). With a camera
    // the point is taken relative to the camera's viewport, otherwise to the canvas's screen area.
    // Answers false when there is no canvas to place it on.
    bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
    // Whether the screen point lies inside this rectangle as drawn (scaled and turned); never for an
    // element scaled to nothing.
    bool ContainsScreenPoint(Vector2 screen) const;

private:
    struct Affine;
    // Canvas points of this element's local space (relative to its pivot, before scale and turn); with
    // `canvasRect`, also this element's rectangle in canvas space (GetCanvasRect), from the same walk.
    Affine LocalToCanvas(Rect* canvasRect = nullptr) const;
    // The parent's rectangle in canvas space; the canvas's own area for the canvas's object.
    Rect ParentCanvasRect() const;
    // This element's rectangle in canvas space inside its parent's rectangle `parent` (canvas space).
    Rect PlaceIn(const Rect& parent) const;
    // A canvas-space rectangle of this element relative to its pivot (as GetRect answers).
    Rect AboutPivot(const Rect& own) const;

    Vector2 mAnchorMin{0.5f, 0.5f};
    Vector2 mAnchorMax{0.5f, 0.5f};
    Vector2 mPivot{0.5f, 0.5f};
    Vector2 mAnchoredPosition;
    Vector2 mSizeDelta{100.0f, 100.0f};
};

} // namespace engine::ui
