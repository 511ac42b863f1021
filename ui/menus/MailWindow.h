#pragma once

// The mail window of the scene "Main" and its button on the top bar (with the mail red dot): the list of
// mails on the left, the selected mail on the right. Layout and colours are named in MailWindow.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace MailWindow {

// The window as a root of its own, opened by a button placed on `topBar`.
void Build(const engine::Handle<engine::GameObject>& topBar);

} // namespace MailWindow
