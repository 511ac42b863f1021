#pragma once

// DebugDraw: lines drawn for the developer, not for the player. A line goes out with the frame's draw
// list (DrawList::debugLines) in the colour set when it was drawn; back ends may show them or not.

#include "engine/Color.h"
#include "engine/Vector3.h"

namespace engine {

class DebugDraw {
public:
    DebugDraw() = delete;

    // The colour of the lines drawn from now on (white at first). Main thread.
    static void SetColor(Color color);
    static Color GetColor();

    // One segment in world space, for the running engine's current frame; nothing without an engine.
    static void DrawLine(Vector3 from, Vector3 to);
};

} // namespace engine
