/*
 * Sets an image's sprite and colour from an item id, for the icon or for its quality frame; a null
 * image is ignored.
 */
#include "ui/menus/ItemPictures.h"

#include "engine/ui/Graphic.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIItemQuality.h"

#include <exception>

namespace ItemPictures {

void SetIcon(const engine::Handle<engine::ui::Image>& image, int itemId) {
    if (!image) {
        return;
    }
    image->SetSprite(UIItemIcon::GetIcon(itemId));
    image->SetColor(UIItemIcon::GetIconColor(itemId));
}

void SetFramedIcon(const engine::Handle<engine::ui::Image>& image, int itemId) {
    SetIcon(image, itemId);
    if (image) {
        // Moves each channel 45% of the way to white: 0.2 becomes 0.56. SetIcon resets the colour
        // first, so repeated calls do not add up.
        const engine::Color c = image->GetColor();
        image->SetColor({c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, c.a});
    }
}

void SetQualityFrame(const engine::Handle<engine::ui::Image>& image, int itemId) {
    if (!image) {
        return;
    }
    // An unknown item leaves the image as it was, and an exception is logged without reaching the
    // caller.
    try {
        if (const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId)) {
            const int quality = static_cast<int>(item->quality);
            image->SetSprite(UIItemQuality::GetQuality(quality));
            image->SetColor(UIItemQuality::GetQualityColor(quality));
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

} // namespace ItemPictures
