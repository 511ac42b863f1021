#include "engine/Input.h"

#include "engine/Backends.h"

namespace engine {
namespace {

bool IsButton(int button) {
    return button >= 0 && button < InputState::kMouseButtons;
}

} // namespace

bool Input::GetMouseButton(int button) const {
    return IsButton(button) && mNow.mouseButtons.test(static_cast<std::size_t>(button));
}

bool Input::GetMouseButtonDown(int button) const {
    return IsButton(button) && mNow.mouseButtons.test(static_cast<std::size_t>(button)) &&
           !mBefore.mouseButtons.test(static_cast<std::size_t>(button));
}

bool Input::GetMouseButtonUp(int button) const {
    return IsButton(button) && !mNow.mouseButtons.test(static_cast<std::size_t>(button)) &&
           mBefore.mouseButtons.test(static_cast<std::size_t>(button));
}

void Input::ReadFrame(InputSource& source) {
    mBefore = mNow;
    source.Poll(mNow);
}

} // namespace engine
