#pragma once

// Input: the keys and mouse as they stood when the frame's input phase read the input source. "Down" and
// "up" are true in the one frame in which a key or button went down or came up.

#include "engine/Vector2.h"

#include <bitset>
#include <string>
#include <vector>

namespace engine {

class InputSource;

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Count
};

// A finger on the screen, held while it is in the list.
struct TouchPoint {
    int id = 0;
    Vector2 position; // pixels, origin bottom-left
    constexpr bool operator==(const TouchPoint&) const = default;
};

struct InputState {
    static constexpr int kMouseButtons = 3;

    std::bitset<static_cast<std::size_t>(KeyCode::Count)> keys;
    std::bitset<kMouseButtons> mouseButtons;
    Vector2 mousePosition;    // pixels, origin bottom-left
    bool mousePresent = true; // false for a touch screen without a mouse
    std::vector<TouchPoint> touches;
    Vector2 scrollDelta; // wheel steps since the last frame (y up)
    std::string text;    // UTF-8 typed since the last frame

    bool IsHeld(KeyCode key) const { return keys.test(static_cast<std::size_t>(key)); }
    void SetHeld(KeyCode key, bool held) { keys.set(static_cast<std::size_t>(key), held); }
};

class Input {
public:
    bool GetKey(KeyCode key) const { return mNow.IsHeld(key); }
    bool GetKeyDown(KeyCode key) const { return mNow.IsHeld(key) && !mBefore.IsHeld(key); }
    bool GetKeyUp(KeyCode key) const { return !mNow.IsHeld(key) && mBefore.IsHeld(key); }
    // Buttons 0 (left), 1 (right), 2 (middle); others are never held.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 GetMousePosition() const { return mNow.mousePosition; }
    bool IsMousePresent() const { return mNow.mousePresent; }
    const std::vector<TouchPoint>& GetTouches() const { return mNow.touches; }
    Vector2 GetScrollDelta() const { return mNow.scrollDelta; }
    // The text typed since the last frame (UTF-8; entered characters of any script).
    const std::string& GetInputString() const { return mNow.text; }

private:
    friend class Engine;
    void ReadFrame(InputSource& source);

    InputState mBefore;
    InputState mNow;
};

} // namespace engine
