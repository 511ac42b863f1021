#include "ui/menus/UIItemIcon.h"

#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"

#include <exception>

const UIItemIcon& UIItemIcon::instance() {
    static const UIItemIcon sAsset = [] {
        UIItemIcon asset;
        try {
            for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
                asset.物品ID.push_back(item->id);
                asset.图标.push_back("UIs/ItemIcon/" + std::to_string(item->id));
            }
        } catch (const std::exception& e) {
            Util::LogError(std::string("UIItemIcon: the item table did not load: ") + e.what());
        }
        for (std::size_t i = 0; i < asset.物品ID.size() && i < asset.图标.size(); ++i) {
            asset.mIDToSprite[asset.物品ID[i]] = asset.图标[i];
        }
        return asset;
    }();
    return sAsset;
}

std::string UIItemIcon::GetIcon(int id) {
    const auto& sprites = instance().mIDToSprite;
    const auto found = sprites.find(id);
    if (found == sprites.end()) {
        Util::LogWarning("无法找到Icon物品ID = " + std::to_string(id));
        return {};
    }
    return found->second;
}
