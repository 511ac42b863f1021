/*
 * Converts between canvas units and screen pixels and puts the root canvases in drawing order. The
 * conversions all rest on GetPixelRect and GetScaleFactor, which are worked out anew at each call,
 * so nothing has to be refreshed when the screen or camera view changes.
 */
#include "engine/ui/Canvas.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Screen.h"

#include <algorithm>
#include <tuple>

namespace engine::ui {
namespace {

// Shared by all canvases and raised before use, so the first one enabled gets 1 and 0 means not
// enabled yet.
std::uint64_t gEnableSequence = 0;

} // namespace

Canvas::Canvas() {
    JoinsSystem<CanvasSystem>();
}

// The enable sequence is not copied: the copy gets its own number when it is enabled.
Canvas::Canvas(const Canvas& other)
    : Component(other)
    , mMode(other.mMode)
    , mCamera(other.mCamera)
    , mSortOrder(other.mSortOrder)
    , mReference(other.mReference) {
    JoinsSystem<CanvasSystem>();
}

void Canvas::OnEnable() {
    mEnableSequence = ++gEnableSequence;
}

void Canvas::VisitReferences(ReferenceVisitor& visit) {
    visit(mCamera);
}

// A camera canvas without a camera falls back to the whole screen.
Rect Canvas::GetPixelRect() const {
    if (mMode == RenderMode::Camera && mCamera) {
        return mCamera->GetPixelRect();
    }
    const ScreenSize size = Screen::GetSize();
    return {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
}

// The smaller ratio wins so that the whole reference fits: 1920 by 1200 against 1280 by 720 gives
// 1.5, not 1.67. The fallback of 1 spares the callers a division by zero.
float Canvas::GetScaleFactor() const {
    const Rect pixels = GetPixelRect();
    if (mReference.x <= 0.0f || mReference.y <= 0.0f || pixels.width <= 0.0f || pixels.height <= 0.0f) {
        return 1.0f;
    }
    return std::min(pixels.width / mReference.x, pixels.height / mReference.y);
}

// Can exceed the reference on one axis: the same screen gives 1280 by 800.
Rect Canvas::GetCanvasArea() const {
    const Rect pixels = GetPixelRect();
    const float scale = GetScaleFactor();
    return {0.0f, 0.0f, pixels.width / scale, pixels.height / scale};
}

Vector2 Canvas::CanvasToScreen(Vector2 point) const {
    return GetPixelRect().Position() + point * GetScaleFactor();
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    return (screen - GetPixelRect().Position()) / GetScaleFactor();
}

Rect Canvas::CanvasToScreen(const Rect& rect) const {
    const float scale = GetScaleFactor();
    const Vector2 low = CanvasToScreen(rect.Position());
    return {low.x, low.y, rect.width * scale, rect.height * scale};
}

std::vector<Canvas*> CanvasSystem::GetDrawOrder() {
    std::vector<Canvas*> roots;
    ForEach([&roots](Canvas& canvas) {
        const GameObject* parent = canvas.GetGameObject()->GetParentObject();
        // The search starts at the parent, so a canvas does not find itself; nested ones are left
        // out.
        if (parent == nullptr || !parent->GetComponentInParent<Canvas>()) {
            roots.push_back(&canvas);
        }
    });
    // Camera canvases under overlay ones; then sort order; then the later enabled on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // False sorts before true, which puts camera canvases first.
        return std::make_tuple(a->GetRenderMode() == RenderMode::Overlay, a->GetSortOrder(),
                               a->GetEnableSequence()) <
               std::make_tuple(b->GetRenderMode() == RenderMode::Overlay, b->GetSortOrder(),
                               b->GetEnableSequence());
    });
    return roots;
}

} // namespace engine::ui
