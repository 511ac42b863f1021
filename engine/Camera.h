#pragma once

// Camera: a view of the scene, perspective or orthographic, looking along its object's forward (z) axis.
// Its viewport is a part of the screen in fractions (0 to 1, origin bottom-left); screen points are
// pixels with the origin at the bottom left and y up, plus a depth: the distance in front of the camera
// along its forward axis (negative behind it). Only the object's position and rotation count, not scale.
//
// The render system draws every enabled camera, by depth (lower first), seeing the renderers whose layer
// is in its culling mask.

#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Layers.h"
#include "engine/Ray.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <vector>

namespace engine {

class Camera;
class CameraSystem final : public ComponentSystem<Camera> {};

class Camera : public Component {
public:
    Camera() { JoinsSystem<CameraSystem>(); }

    bool IsOrthographic() const { return mOrthographic; }
    void SetOrthographic(bool orthographic) { mOrthographic = orthographic; }
    // Vertical field of view in degrees (perspective), kept between 1 and 179.
    float GetFieldOfView() const { return mFieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the view's height in scene units (orthographic); at least a small positive size.
    float GetOrthographicSize() const { return mOrthographicSize; }
    void SetOrthographicSize(float size);
    float GetNearClipPlane() const { return mNear; }
    float GetFarClipPlane() const { return mFar; }
    void SetClipPlanes(float nearPlane, float farPlane);

    Rect GetViewport() const { return mViewport; }
    void SetViewport(Rect viewport) { mViewport = viewport; }
    LayerMask GetCullingMask() const { return mCullingMask; }
    void SetCullingMask(LayerMask mask) { mCullingMask = mask; }
    float GetDepth() const { return mDepth; }
    void SetDepth(float depth) { mDepth = depth; }

    // The viewport in pixels of the current screen.
    Rect GetPixelRect() const;
    float GetPixelWidth() const { return GetPixelRect().width; }
    float GetPixelHeight() const { return GetPixelRect().height; }
    // Width over height of the pixel rectangle (1 for an empty one).
    float GetAspect() const;

    // A world point as pixels (x, y) and depth (z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at screen pixels (x, y) and depth z: the inverse of WorldToScreenPoint.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The ray from the near plane through the screen point, away from the camera.
    Ray ScreenPointToRay(Vector2 screen) const;

    // The enabled cameras of the running engine, by depth, then by the order they were enabled.
    static std::vector<Camera*> GetAllCameras();

private:
    // The camera-space point (x right, y up, z forward) for a world point, and back.
    Vector3 ToView(Vector3 world) const;
    Vector3 FromView(Vector3 view) const;
    // Half the view's width and height at distance 1 (perspective) or in total (orthographic).
    Vector2 HalfExtents() const;

    bool mOrthographic = false;
    float mFieldOfView = 60.0f;
    float mOrthographicSize = 5.0f;
    float mNear = 0.3f;
    float mFar = 1000.0f;
    Rect mViewport{0.0f, 0.0f, 1.0f, 1.0f};
    LayerMask mCullingMask = kEverything;
    float mDepth = 0.0f;
};

} // namespace engine
