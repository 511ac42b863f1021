#pragma once

// Screen: the size of the running engine's drawing area in pixels (0 without an engine).

#include "engine/Engine.h"

namespace engine {

struct Screen {
    static ScreenSize GetSize() {
        Engine* engine = Engine::TryCurrent();
        return engine != nullptr ? engine->GetWindow().GetSize() : ScreenSize{};
    }
    static int GetWidth() { return GetSize().width; }
    static int GetHeight() { return GetSize().height; }
};

} // namespace engine
