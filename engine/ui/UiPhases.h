#pragma once

// The interface's share of the engine frame: pointer events after the input source is read, layout before
// drawing, and the draw record of every canvas after the cameras' items.

#include "engine/DrawList.h"

#include <vector>

namespace engine {
class Engine;
class World;
} // namespace engine

namespace engine::ui {

class Graphic;

void RunInterfaceInput(Engine& engine);
void RunInterfaceLayout(Engine& engine);
// The frame's interface records into `list.ui`, in place of the last frame's (their storage reused).
void RecordInterface(Engine& engine, DrawList& list);

// The graphics that draw this frame, in drawing order (the first drawn first).
std::vector<Graphic*> CollectGraphics(World& world);

} // namespace engine::ui
