#pragma once

// The daily-task tab's page in the scene "Main": the points panel with the day's reward box above a row
// of task slots, and the tab button's red dot and opening-level badge. Layout and colours are named in
// DailyTaskPage.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"

class UIMainDailyTask;

namespace DailyTaskPage {

// Fills `page` (whose lower-left corner is at `pageOrigin` on the screen) for `tab`, whose button
// carries the caption "<name>Text".
void Build(const engine::Handle<UIMainDailyTask>& tab, const engine::Handle<engine::GameObject>& page,
           engine::Vector2 pageOrigin);

} // namespace DailyTaskPage
