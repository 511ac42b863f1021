#pragma once

// InputSimulator: scripted pointers, keys and typing for tests, on the headless back end's input. Each
// call sets what the next input phase reads; step the engine between calls to make them frames.

#include "engine/HeadlessBackend.h"

#include <string_view>

namespace engine::ui {

class InputSimulator {
public:
    explicit InputSimulator(HeadlessBackend& backend)
        : mState(backend.GetInputState()) {
        mState.mousePresent = false;
    }

    // Fingers: down at a point, moved, lifted.
    void Press(int finger, Vector2 position);
    void Move(int finger, Vector2 position);
    void Release(int finger);
    // The mouse (it becomes present at its first use).
    void MouseMove(Vector2 position);
    void MouseButton(bool held, int button = 0);
    void Scroll(Vector2 steps);
    void Key(KeyCode key, bool held) { mState.SetHeld(key, held); }
    void Type(std::string_view text) { mState.text += text; }

private:
    InputState& mState;
};

} // namespace engine::ui
