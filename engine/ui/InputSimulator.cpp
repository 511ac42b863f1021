/*
 * Writes straight into the back end's input state, where touches and held buttons stay until a
 * later call changes them.
 */
#include "engine/ui/InputSimulator.h"

#include <algorithm>

namespace engine::ui {

void InputSimulator::Press(int finger, Vector2 position) {
    // Keeps one entry per finger. Without a frame in between, EventSystem still sees the same id
    // and takes this as a move, not a new press.
    Release(finger);
    mState.touches.push_back({finger, position});
}

void InputSimulator::Move(int finger, Vector2 position) {
    for (TouchPoint& touch : mState.touches) {
        if (touch.id == finger) {
            touch.position = position;
        }
    }
}

void InputSimulator::Release(int finger) {
    std::erase_if(mState.touches, [finger](const TouchPoint& touch) { return touch.id == finger; });
}

void InputSimulator::MouseMove(Vector2 position) {
    mState.mousePresent = true;
    mState.mousePosition = position;
}

void InputSimulator::MouseButton(bool held, int button) {
    mState.mousePresent = true;
    if (button >= 0 && button < InputState::kMouseButtons) {
        mState.mouseButtons.set(static_cast<std::size_t>(button), held);
    }
}

void InputSimulator::Scroll(Vector2 steps) {
    mState.mousePresent = true;
    // Steps add up when called repeatedly before a frame.
    mState.scrollDelta += steps;
}

} // namespace engine::ui
