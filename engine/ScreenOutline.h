#pragma once

// ScreenOutline: where a drawn world item lies on a camera's screen, worked out from what the draw list
// records (the camera, the item's local-to-world transform and its shape), so that any window back end
// can draw the world the cameras see.
//
// The shapes are the engine's unit solids in their object's own space: a cube of side 1, a sphere of
// diameter 1, a cylinder and a capsule of diameter 1 and height 2 along y, and a quad of side 1 in the xy
// plane; a sprite is drawn as that quad. Screen points are pixels, origin bottom-left, y up. A solid
// reaching behind the camera's near plane is cut there, so only what lies in front is outlined.

#include "engine/DrawList.h"
#include "engine/Matrix4x4.h"
#include "engine/Renderer.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// A world point in the camera's own space (x right, y up, z forward along the view).
Vector3 WorldToView(const CameraRecord& camera, Vector3 world);
// A camera-space point as pixels (its z must be in front of the camera).
Vector2 ViewToScreen(const CameraRecord& camera, Vector3 view);
// A world point as pixels and depth, as Camera::WorldToScreenPoint gives it for the recorded camera.
Vector3 WorldToScreen(const CameraRecord& camera, Vector3 world);
// How many pixels one world unit spans at `depth` in front of the camera.
float PixelsPerUnit(const CameraRecord& camera, float depth);

// The shape a shape item names ("Cube", ...), none for another name.
std::optional<ShapeRenderer::Shape> ShapeFromName(std::string_view name);

struct ScreenOutline {
    std::vector<Vector2> hull; // the silhouette, counter-clockwise; empty when nothing lies in front
    std::vector<Vector2> cap;  // the face turned upwards (a cube's top, a cylinder's end); may be empty
    float lowest = 0.0f;       // world height of the lowest and the highest point of the solid
    float highest = 0.0f;
    float groundArea = 0.0f; // of the solid's footprint box on the ground (x by z)
    float depth = 0.0f;      // of the object's origin along the view
};

// The outline of `shape` under the transform `world` on `camera`, written into `out` (its storage is
// reused from call to call).
void OutlineShape(const CameraRecord& camera, ShapeRenderer::Shape shape, const Matrix4x4& world,
                  ScreenOutline& out);

// Cuts a convex polygon to the part inside `area` (in place; empty when none is).
void ClipConvex(std::vector<Vector2>& polygon, const Rect& area);

// The four corners of a sprite's unit quad on the screen, from its lower left counter-clockwise; none
// when a corner lies behind the near plane.
std::optional<std::array<Vector2, 4>> SpriteCorners(const CameraRecord& camera, const Matrix4x4& world);

} // namespace engine
