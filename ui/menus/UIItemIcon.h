#pragma once

// UIItemIcon: the item icons, the data asset "UIs/UIItemIcon" made on first use and kept for the process:
// two lists in the same order, item ids and their pictures (sprite names), and the dictionary built from
// them. An id missing from the asset has no icon: an empty name, logged. Every item of the item table has
// an icon here (a hero's is its icon of the roster); an icon is drawn in white, in its picture's own
// colours, or, while its picture is missing, in a colour that stands in for it (the currencies'
// colours, else the item's quality colour).

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIItemIcon {
public:
    static constexpr std::string_view kResource = "UIs/UIItemIcon";
    // The pictures of the currencies for the marks beside amounts: the icons of the items 游戏币 (1),
    // 钻石 (2), 密码卡 (3) and 双倍密码卡 (4), and of the advert's reward (7001), of the item table.
    static constexpr std::string_view kGameCurrencyIcon = "UIs/ItemIcon/1";
    static constexpr std::string_view kDiamondIcon = "UIs/ItemIcon/2";
    static constexpr std::string_view kPasswordCardIcon = "UIs/ItemIcon/3";
    static constexpr std::string_view kDoublePasswordCardIcon = "UIs/ItemIcon/4";
    static constexpr std::string_view kAdRewardIcon = "UIs/ItemIcon/7001";

    std::vector<int> 物品ID;
    std::vector<std::string> 图标;

    // The sprite name of item `id`'s icon; empty, with the warning "无法找到Icon物品ID = {0}", when none.
    static std::string GetIcon(int id);
    // The colour item `id`'s icon is drawn in: white when it has a picture or the table does not hold it.
    static engine::Color GetIconColor(int id);

    // Makes `image` draw `sprite` in the picture's own colours (white); gives `image` back.
    static const engine::Handle<engine::ui::Image>&
    ShowPicture(const engine::Handle<engine::ui::Image>& image, std::string_view sprite);

private:
    static const UIItemIcon& instance();
    static const std::map<int, std::string>& mIDToSprite();
};
