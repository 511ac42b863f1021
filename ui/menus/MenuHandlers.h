#pragma once

// The message handlers of the menu windows (the rename, the bindings, the daily-task reward), bound to
// their slots of the handler table (after Msg::Init).

namespace MenuHandlers {

void Bind();

} // namespace MenuHandlers
