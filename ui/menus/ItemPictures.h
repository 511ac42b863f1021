#pragma once

// An item's pictures in an image, as the store's cells and the purchase dialogs show them: the item's
// icon in the item's icon colour, the icon of a fragment a little lighter so that its quality frame
// shows around it, and the quality frame itself. A null image or an unknown item changes nothing.

#include "engine/Handle.h"

namespace engine::ui {
class Image;
} // namespace engine::ui

namespace ItemPictures {

void SetIcon(const engine::Handle<engine::ui::Image>& image, int itemId);
void SetFramedIcon(const engine::Handle<engine::ui::Image>& image, int itemId);
void SetQualityFrame(const engine::Handle<engine::ui::Image>& image, int itemId);

} // namespace ItemPictures
