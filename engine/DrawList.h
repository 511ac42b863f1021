#pragma once

// What one frame would draw, as the render system hands it to the renderer back end: the cameras, and
// for each camera the renderers it sees in drawing order. Back-end neutral: positions are world and
// screen values, materials are named.

#include "engine/Color.h"
#include "engine/Layers.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RendererKind { Sprite, Shape, Line, Trail, Particles };

constexpr std::string_view RendererKindName(RendererKind kind) {
    switch (kind) {
    case RendererKind::Sprite:
        return "Sprite";
    case RendererKind::Shape:
        return "Shape";
    case RendererKind::Line:
        return "Line";
    case RendererKind::Trail:
        return "Trail";
    case RendererKind::Particles:
        return "Particles";
    }
    return "?";
}

struct CameraRecord {
    std::string path; // of the camera's object, "Root/Child/Camera"
    Vector3 position;
    Quaternion rotation;
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    Rect pixelRect;
    float depth = 0.0f;
    LayerMask cullingMask = kEverything;
    float nearClip = 0.3f; // what lies closer along the view is not drawn
};

struct DrawItem {
    std::size_t camera = 0; // index into DrawList::cameras
    std::string path;       // of the renderer's object
    RendererKind kind = RendererKind::Shape;
    std::string material;               // the first material's name, empty without one
    std::vector<std::string> materials; // every material's name, in order, when there are several
    Color color;                        // the material's main colour times the renderer's own tint
    std::string picture;                // the sprite's name, or the shape's
    std::string pictureFile;            // the sprite's file, empty for one made in code
    Vector3 screen;                     // the object's origin in pixels (origin bottom-left, y up) and depth
    std::vector<Vector3> points;        // world points of lines and trails
    int sortingLayer = 0;
    int sortingOrder = 0;
    // What a window needs to draw the item in its place and size: the object's local-to-world transform
    // (shapes are unit solids in that space, sprites unit squares), the first material's main-texture
    // scale and offset (a flip-book's frame), the width of a line in world units or an effect's radius, and
    // how far an effect has played (0 to 1).
    Matrix4x4 world;
    Vector2 textureScale{1.0f, 1.0f};
    Vector2 textureOffset;
    float width = 0.0f;
    float progress = 0.0f;
};

// One line of the animation parameter log.
struct AnimationLogEntry {
    std::string path;      // of the controller's object
    std::string parameter; // the parameter's name, or "ResetTrigger:<name>"
    std::string value;     // as text: "1.5", "3", "true", "trigger"
};

// One drawn interface element: what the window draws for it, in drawing order (later on top).
enum class UiDrawKind { Image, Text };

struct UiTextRun {
    std::string text; // tags removed
    Color color;      // the run's colour times the element's opacity
    int line = 0;     // 0 for the first line
};

struct UiDrawItem {
    std::string path; // of the element's object
    UiDrawKind kind = UiDrawKind::Image;
    Rect screen;                 // pixels, origin bottom-left, y up; scaled, before the turn
    Vector2 pivot;               // pixels: the point the element turns about
    float rotation = 0.0f;       // degrees counter-clockwise, its own and its ancestors' turns
    Vector2 scale{1.0f, 1.0f};   // its own and its ancestors' scales multiplied (a negative one mirrors)
    Color color;                 // the colour times the element's own opacity
    std::string sprite;          // the sprite's name, empty for a plain rectangle
    std::string imageType;       // "Simple", "Sliced" or "Filled"
    float fillAmount = 1.0f;     // of a filled image
    std::vector<UiTextRun> runs; // of a text
    int fontSize = 0;            // pixels: the text's size times the canvas's and the element's scale
    std::string alignment;       // of a text: "UpperLeft", "MiddleCenter", ...
    std::optional<Rect> clip;    // the masks' intersection in pixels, none when unclipped
    int drawIndex = 0;           // 0 for the first drawn element of the frame
};

// One segment of the debug-line drawing (engine/DebugDraw.h), in world space.
struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

struct DrawList {
    int frame = 0;
    std::vector<CameraRecord> cameras;         // by camera depth, then creation
    std::vector<DrawItem> items;               // camera by camera, each in drawing order
    std::vector<std::string> particleRestarts; // paths of effects that restarted this frame
    std::vector<AnimationLogEntry> animationLog;
    std::vector<UiDrawItem> ui;        // over everything the cameras draw, in drawing order
    std::vector<DebugLine> debugLines; // drawn this frame, in call order
};

} // namespace engine
