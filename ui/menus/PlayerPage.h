#pragma once

// The player tab's page in the scene "Main" (name, level and experience, the phone binding's state and
// the buttons to rename, bind a phone, bind a Google account, link a device and read the update notes,
// in the page's upper part; the reward-box slots go in its lower band), the tab's tip bubble beside its
// button, the rename dialog and the device link window. Layout and colours are named in PlayerPage.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"

class UIMainPlayer;

namespace PlayerPage {

void Build(const engine::Handle<UIMainPlayer>& tab, const engine::Handle<engine::GameObject>& page);

} // namespace PlayerPage
