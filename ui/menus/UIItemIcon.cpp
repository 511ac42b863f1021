#include "ui/menus/UIItemIcon.h"

#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIItemQuality.h"

#include <exception>

namespace {

// The asset's two lists: every item of the item table, its picture under "UIs/ItemIcon/".
UIItemIcon MakeAsset() {
    UIItemIcon asset;
    try {
        for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
            asset.物品ID.push_back(item->id);
            asset.图标.push_back("UIs/ItemIcon/" + std::to_string(item->id));
        }
    } catch (const std::exception& e) {
        Util::LogError(std::string("UIItemIcon: 物品表无法读取: ") + e.what());
    }
    return asset;
}

} // namespace

const UIItemIcon& UIItemIcon::instance() {
    static const UIItemIcon sAsset = MakeAsset();
    return sAsset;
}

const std::map<int, std::string>& UIItemIcon::mIDToSprite() {
    static const std::map<int, std::string> sMap = [] {
        std::map<int, std::string> map;
        const UIItemIcon& asset = instance();
        for (std::size_t i = 0; i < asset.物品ID.size() && i < asset.图标.size(); ++i) {
            map.emplace(asset.物品ID[i], asset.图标[i]);
        }
        return map;
    }();
    return sMap;
}

std::string UIItemIcon::GetIcon(int id) {
    const auto& map = mIDToSprite();
    const auto it = map.find(id);
    if (it == map.end()) {
        Util::LogWarning("无法找到Icon物品ID = " + std::to_string(id));
        return {};
    }
    return it->second;
}

engine::Color UIItemIcon::GetIconColor(int id) {
    try {
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
        if (item == nullptr) {
            return engine::Color::White();
        }
        switch (item->category) {
        case ItemCategory::游戏币:
            return UICurrencyColor::GetGameCurrencyColor();
        case ItemCategory::钻石:
            return UICurrencyColor::GetDiamondColor();
        default:
            return UIItemQuality::GetQualityColor(static_cast<int>(item->quality));
        }
    } catch (const std::exception&) {
        return engine::Color::White();
    }
}
