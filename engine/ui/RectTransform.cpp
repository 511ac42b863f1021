#include "engine/ui/RectTransform.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

const RectTransform* ParentRectTransform(const GameObject& object) {
    const GameObject* parent = object.GetParentObject();
    return parent != nullptr ? parent->GetComponent<RectTransform>().Get() : nullptr;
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
    if (const RectTransform* parent = ParentRectTransform(*object); parent != nullptr) {
        return parent->GetCanvasRect();
    }
    return {};
}

Rect RectTransform::GetCanvasRect() const {
    const GameObject* object = GetGameObject().Get();
    if (object != nullptr && object->GetComponent<Canvas>()) {
        return ParentCanvasRect();
    }
    const Rect parent = ParentCanvasRect();
    const Vector2 anchorLow = parent.Position() + Vector2::Scale(parent.Size(), mAnchorMin);
    const Vector2 anchorHigh = parent.Position() + Vector2::Scale(parent.Size(), mAnchorMax);
    const Vector2 size = anchorHigh - anchorLow + mSizeDelta;
    const Vector2 pivotPoint = anchorLow + Vector2::Scale(anchorHigh - anchorLow, mPivot) + mAnchoredPosition;
    const Vector2 low = pivotPoint - Vector2::Scale(size, mPivot);
    return {low.x, low.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    const Rect own = GetCanvasRect();
    const Vector2 pivotPoint = own.Position() + Vector2::Scale(own.Size(), mPivot);
    return {own.x - pivotPoint.x, own.y - pivotPoint.y, own.width, own.height};
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Rect parent = ParentCanvasRect();
    if (axis == RectAxis::Horizontal) {
        mSizeDelta.x = size - parent.width * (mAnchorMax.x - mAnchorMin.x);
    } else {
        mSizeDelta.y = size - parent.height * (mAnchorMax.y - mAnchorMin.y);
    }
}

Canvas* RectTransform::GetCanvas() const {
    const GameObject* object = GetGameObject().Get();
    return object != nullptr ? object->GetComponentInParent<Canvas>().Get() : nullptr;
}

Rect RectTransform::GetScreenRect() const {
    const Canvas* canvas = GetCanvas();
    return canvas != nullptr ? canvas->CanvasToScreen(GetCanvasRect()) : GetCanvasRect();
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetScreenRect();
    return {Vector2{r.XMin(), r.YMin()}, Vector2{r.XMin(), r.YMax()}, Vector2{r.XMax(), r.YMax()},
            Vector2{r.XMax(), r.YMin()}};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const {
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr) {
        return false;
    }
    const Rect area = camera != nullptr ? camera->GetPixelRect() : canvas->GetPixelRect();
    const Vector2 onCanvas = (screen - area.Position()) / canvas->GetScaleFactor();
    const Rect own = GetCanvasRect();
    local = onCanvas - (own.Position() + Vector2::Scale(own.Size(), mPivot));
    return true;
}

} // namespace engine::ui
