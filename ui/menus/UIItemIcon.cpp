/*
 * Maps item ids to sprite names and picks the colour an icon is drawn with. The item table is read
 * once into two parallel lists, from which a lookup map is built on first use; GetIcon searches
 * that map and GetIconColor builds on GetIcon. Both are kept for the life of the program, so the
 * table must be readable by the first lookup.
 */
#include "ui/menus/UIItemIcon.h"

#include "client/HeroTemplates.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIItemQuality.h"

#include <exception>

namespace {

// The asset's two lists: every item of the item table and its picture: a hero's own icon, else the
// item's picture under "UIs/ItemIcon/".
UIItemIcon MakeAsset() {
    UIItemIcon asset;
    try {
        for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
            asset.物品ID.push_back(item->id);
            asset.图标.push_back(item->category == ItemCategory::英雄
                                     ? std::string(HeroTemplates::kIconFolder) + item->name
                                     : "UIs/ItemIcon/" + std::to_string(item->id));
        }
    } catch (const std::exception& e) {
        // A failed read is logged and the asset keeps the entries gathered so far; it is not read
        // again.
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
        // Stops at the shorter list, so an id without a picture is left out. If an id occurs
        // twice, emplace keeps the first entry.
        for (std::size_t i = 0; i < asset.物品ID.size() && i < asset.图标.size(); ++i) {
            map.emplace(asset.物品ID[i], asset.图标[i]);
        }
        return map;
    }();
    return sMap;
}

// An unknown id gives an empty name and a warning, which UIGetItemFly::Show takes as a request for
// its template's picture.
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
    // A picture is drawn in its own colours; only an icon without one stands in by a colour.
    engine::Engine* engine = engine::Engine::TryCurrent();
    const std::string icon = GetIcon(id);
    if (engine == nullptr || icon.empty() || engine->GetResources().Load<engine::Sprite>(icon)) {
        return engine::Color::White();
    }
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
        // Anything but the two currencies takes the colour of its quality.
        default:
            return UIItemQuality::GetQualityColor(static_cast<int>(item->quality));
        }
    } catch (const std::exception&) {
        return engine::Color::White();
    }
}

const engine::Handle<engine::ui::Image>&
UIItemIcon::ShowPicture(const engine::Handle<engine::ui::Image>& image, std::string_view sprite) {
    if (image) {
        image->SetSprite(std::string(sprite));
        image->SetColor(engine::Color::White());
    }
    // Returns the caller's own handle, empty or not, so the call can be used inside a larger
    // expression.
    return image;
}
