/*
 * Works out where an interface element lies, anew on each call, by walking up its parents to the
 * canvas. PlaceIn fits an element into its parent's rectangle from the anchors, pivot, position
 * and size delta, which gives the unscaled layout. LocalToCanvas gives that rectangle too, with a
 * map that adds the scales and turns met on the way. The screen queries send points through this
 * map and the canvas's conversion to pixels; the hit test goes the other way and compares in
 * unscaled local space.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

// p' = (a c; b d) p + (tx, ty)
struct RectTransform::Affine {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies `inner` first and this map second, so a parent's map takes its child's as
    // parent.Then(child).
    Affine Then(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // The point that maps to `p`; false when the map flattens the plane (a zero scale).
    bool Invert(Vector2 p, Vector2& out) const {
        const float det = Determinant();
        // A NaN determinant would slip past the magnitude test, since it compares false with
        // everything, so finiteness is checked first.
        if (!std::isfinite(det) || std::abs(det) < 1e-12f) {
            return false;
        }
        const float x = p.x - tx;
        const float y = p.y - ty;
        out = {(d * x - c * y) / det, (a * y - b * x) / det};
        return true;
    }
};

namespace {

const RectTransform* ParentRectTransform(const GameObject& object) {
    const GameObject* parent = object.GetParentObject();
    return parent != nullptr ? parent->GetComponent<RectTransform>().Get() : nullptr;
}

// The object's turn about the screen's normal, in degrees counter-clockwise.
float TurnDegrees(const Transform& transform) {
    const Vector3 right = transform.GetLocalRotation() * Vector3::Right();
    // A right axis that points along the normal has no direction on the screen; atan2 would turn
    // its rounding noise into an arbitrary angle.
    if (std::abs(right.x) < 1e-6f && std::abs(right.y) < 1e-6f) {
        return 0.0f;
    }
    return std::atan2(right.y, right.x) * 180.0f / std::numbers::pi_v<float>;
}

} // namespace

Rect RectTransform::ParentCanvasRect() const {
    const GameObject* object = GetGameObject().Get();
    if (object == nullptr) {
        return {};
    }
    if (const Canvas* own = object->GetComponent<Canvas>().Get(); own != nullptr) {
        // The canvas's object spans the canvas; its anchors are not its own to choose.
        const Rect area = own->GetCanvasArea();
        return area;
    }
    // Only the direct parent is asked: an object without a RectTransform between the element and
    // its canvas ends the walk, and a default Rect then stands for the parent.
    if (const RectTransform* parent = ParentRectTransform(*object); parent != nullptr) {
        return parent->GetCanvasRect();
    }
    return {};
}

Rect RectTransform::PlaceIn(const Rect& parent) const {
    const Vector2 anchorLow = parent.Position() + Vector2::Scale(parent.Size(), mAnchorMin);
    const Vector2 anchorHigh = parent.Position() + Vector2::Scale(parent.Size(), mAnchorMax);
    // With the anchors apart, the size delta is a difference from the parent's share. Anchors 0
    // and 1 across a parent 800 wide, delta -20, pivot 0.5 and position 0 give a width of 780, a
    // pivot point at 400 and a left edge at 10.
    const Vector2 size = anchorHigh - anchorLow + mSizeDelta;
    const Vector2 pivotPoint = anchorLow + Vector2::Scale(anchorHigh - anchorLow, mPivot) + mAnchoredPosition;
    const Vector2 low = pivotPoint - Vector2::Scale(size, mPivot);
    return {low.x, low.y, size.x, size.y};
}

Rect RectTransform::AboutPivot(const Rect& own) const {
    const Vector2 pivotPoint = own.Position() + Vector2::Scale(own.Size(), mPivot);
    return {own.x - pivotPoint.x, own.y - pivotPoint.y, own.width, own.height};
}

Rect RectTransform::GetCanvasRect() const {
    const GameObject* object = GetGameObject().Get();
    // For the canvas's object ParentCanvasRect already answers its own area; placing it again
    // would apply its anchors to that area.
    if (object != nullptr && object->GetComponent<Canvas>()) {
        return ParentCanvasRect();
    }
    return PlaceIn(ParentCanvasRect());
}

Rect RectTransform::GetRect() const {
    return AboutPivot(GetCanvasRect());
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Rect parent = ParentCanvasRect();
    if (axis == RectAxis::Horizontal) {
        // Solves PlaceIn's size for the delta: 300 wanted in a parent 800 wide with anchors 0.25
        // and 0.75 stores 300 - 400 = -100. The parent's present size goes into it, so with the
        // anchors apart a later resize of the parent changes the element's size again.
        mSizeDelta.x = size - parent.width * (mAnchorMax.x - mAnchorMin.x);
    } else {
        mSizeDelta.y = size - parent.height * (mAnchorMax.y - mAnchorMin.y);
    }
}

Canvas* RectTransform::GetCanvas() const {
    const GameObject* object = GetGameObject().Get();
    return object != nullptr ? object->GetComponentInParent<Canvas>().Get() : nullptr;
}

RectTransform::Affine RectTransform::LocalToCanvas(Rect* canvasRect) const {
    const GameObject* object = GetGameObject().Get();
    const Canvas* canvas = object != nullptr ? object->GetComponent<Canvas>().Get() : nullptr;
    const RectTransform* above =
        object != nullptr && canvas == nullptr ? ParentRectTransform(*object) : nullptr;
    // The parent's map and its rectangle come from the same walk up, so an element costs one step per
    // ancestor.
    Affine parent;
    Rect parentRect;
    if (above != nullptr) {
        parent = above->LocalToCanvas(&parentRect);
    }
    // The canvas's object spans the canvas as it is.
    const Rect own = canvas != nullptr ? canvas->GetCanvasArea() : PlaceIn(parentRect);
    if (canvasRect != nullptr) {
        *canvasRect = own;
    }
    const Vector2 pivotPoint = own.Position() + Vector2::Scale(own.Size(), mPivot);
    // The canvas object's own scale and turn stay out of the map, which merely moves the origin
    // from the pivot to the canvas's corner.
    if (object == nullptr || canvas != nullptr) {
        return {1.0f, 0.0f, 0.0f, 1.0f, pivotPoint.x, pivotPoint.y};
    }
    Vector2 offset = pivotPoint;
    if (above != nullptr) {
        // The parent's map takes points relative to the parent's pivot, so the offset is measured
        // from there; a canvas position would count the parent's place twice. Both points are
        // unscaled, as the parent's map applies its own scale afterwards.
        offset = pivotPoint - (parentRect.Position() + Vector2::Scale(parentRect.Size(), above->GetPivot()));
    }
    const Transform& transform = object->GetTransform();
    const Vector3 scale = transform.GetLocalScale();
    const float radians = TurnDegrees(transform) * std::numbers::pi_v<float> / 180.0f;
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    // Scales first and turns second: with scale (2, 1) and a turn of 90 degrees the local point
    // (1, 0) lands at (0, 2) from the pivot.
    const Affine turned{cos * scale.x, sin * scale.x, -sin * scale.y, cos * scale.y, offset.x, offset.y};
    return parent.Then(turned);
}

Rect RectTransform::GetScreenRect() const {
    const auto corners = GetWorldCorners();
    float x0 = corners[0].x;
    float y0 = corners[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const Vector2& corner : corners) {
        x0 = std::min(x0, corner.x);
        y0 = std::min(y0, corner.y);
        x1 = std::max(x1, corner.x);
        y1 = std::max(y1, corner.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect own;
    const Affine toCanvas = LocalToCanvas(&own);
    const Canvas* canvas = GetCanvas();
    const auto toScreen = [&](Vector2 local) {
        const Vector2 onCanvas = toCanvas.Apply(local);
        return canvas != nullptr ? canvas->CanvasToScreen(onCanvas) : onCanvas;
    };
    // The map already carries the pivot's place on the canvas, so the corners go in relative to
    // the pivot.
    const Rect r = AboutPivot(own);
    return {toScreen({r.XMin(), r.YMin()}), toScreen({r.XMin(), r.YMax()}), toScreen({r.XMax(), r.YMax()}),
            toScreen({r.XMax(), r.YMin()})};
}

ScreenPlacement RectTransform::GetScreenPlacement() const {
    Rect own;
    const Affine toCanvas = LocalToCanvas(&own);
    const Canvas* canvas = GetCanvas();
    const float pixels = canvas != nullptr ? canvas->GetScaleFactor() : 1.0f;
    ScreenPlacement placement;
    const Vector2 pivotOnCanvas{toCanvas.tx, toCanvas.ty};
    placement.pivot = canvas != nullptr ? canvas->CanvasToScreen(pivotOnCanvas) : pivotOnCanvas;
    // The columns are the local axes on the canvas: their lengths the scales, the first one's angle the
    // turn; a mirroring map keeps its sign on y.
    const float scaleX = std::sqrt(toCanvas.a * toCanvas.a + toCanvas.b * toCanvas.b);
    const float scaleY = std::sqrt(toCanvas.c * toCanvas.c + toCanvas.d * toCanvas.d);
    // Lengths lose their signs, and the determinant tells whether the map mirrors. A scale of (-1,
    // 1) comes out as scale (1, -1) with a half turn, which is the same map.
    placement.scale = {scaleX, toCanvas.Determinant() < 0.0f ? -scaleY : scaleY};
    placement.rotation =
        scaleX > 0.0f ? std::atan2(toCanvas.b, toCanvas.a) * 180.0f / std::numbers::pi_v<float> : 0.0f;
    // Rounding in the trigonometry must not make an upright element count as turned.
    if (std::abs(placement.rotation) < 1e-4f) {
        placement.rotation = 0.0f;
    }
    // Uses the lengths without sign, so the rectangle keeps its orientation under a mirroring map
    // and the mirroring shows in the scale alone.
    const Vector2 size{own.width * scaleX * pixels, own.height * scaleY * pixels};
    const Vector2 low = placement.pivot - Vector2::Scale(size, mPivot);
    placement.rect = {low.x, low.y, size.x, size.y};
    return placement;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    // Taking the point back through the map lets the plain upright rectangle serve for a turned
    // element.
    return ScreenPointToLocalPoint(screen, nullptr, local) && GetRect().Contains(local);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const {
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr) {
        return false;
    }
    const Rect area = camera != nullptr ? camera->GetPixelRect() : canvas->GetPixelRect();
    // Pixels to canvas units: with the area at (100, 0) and a factor of 2, the screen point (300,
    // 200) becomes (100, 100).
    const Vector2 onCanvas = (screen - area.Position()) / canvas->GetScaleFactor();
    // When the map cannot be inverted, `local` keeps what the caller had in it.
    return LocalToCanvas().Invert(onCanvas, local);
}

} // namespace engine::ui
