#pragma once

// Canvas: the root of a tree of interface elements, drawn over the scene. An overlay canvas covers the
// screen; a camera canvas covers its camera's viewport. Canvases draw by sort order, then by when they
// became enabled (a window opened later draws above the scene's canvas); inside a canvas parents draw
// before children and earlier siblings before later ones, so later siblings are on top.
//
// The reference resolution is the size the interface is authored at: the canvas's units are scaled to
// pixels by the factor that fits the reference size into the drawing area.

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Handle.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

class Canvas;
class CanvasSystem final : public ComponentSystem<Canvas> {
public:
    // The enabled root canvases in drawing order (the first drawn first).
    std::vector<Canvas*> GetDrawOrder();
};

enum class RenderMode { Overlay, Camera };

class Canvas : public Component {
public:
    Canvas();
    Canvas(const Canvas& other);

    RenderMode GetRenderMode() const { return mMode; }
    void SetRenderMode(RenderMode mode) { mMode = mode; }
    const Handle<engine::Camera>& GetWorldCamera() const { return mCamera; }
    void SetWorldCamera(Handle<engine::Camera> camera) { mCamera = std::move(camera); }
    int GetSortOrder() const { return mSortOrder; }
    void SetSortOrder(int order) { mSortOrder = order; }
    Vector2 GetReferenceResolution() const { return mReference; }
    void SetReferenceResolution(Vector2 size) { mReference = size; }

    // The screen area in pixels: the whole screen, or the camera's viewport.
    Rect GetPixelRect() const;
    // Pixels per canvas unit.
    float GetScaleFactor() const;
    // The canvas's own area in canvas units, origin at its lower-left corner.
    Rect GetCanvasArea() const;
    // Canvas units to screen pixels and back.
    Vector2 CanvasToScreen(Vector2 point) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Rect CanvasToScreen(const Rect& rect) const;

    std::uint64_t GetEnableSequence() const { return mEnableSequence; }

protected:
    void OnEnable() override;
    void VisitReferences(ReferenceVisitor& visit) override;

private:
    RenderMode mMode = RenderMode::Overlay;
    Handle<engine::Camera> mCamera;
    int mSortOrder = 0;
    Vector2 mReference{1280.0f, 720.0f};
    std::uint64_t mEnableSequence = 0;
};

} // namespace engine::ui
