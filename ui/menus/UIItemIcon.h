#pragma once

// UIItemIcon: the item icons, the data asset "UIs/UIItemIcon" made on first use and kept for the process:
// two lists in the same order, item ids and their pictures (sprite names), and the dictionary built from
// them. An id missing from the asset has no icon: an empty name, logged. Every item of the item table has
// an icon here (a hero's is its icon of the roster); an icon is drawn in white, in its picture's own
// colours, or, while its picture is missing, in a colour that stands in for it (the currencies'
// colours, else the item's quality colour).

#include "engine/Color.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIItemIcon {
public:
    static constexpr std::string_view kResource = "UIs/UIItemIcon";

    std::vector<int> 物品ID;
    std::vector<std::string> 图标;

    // The sprite name of item `id`'s icon; empty, with the warning "无法找到Icon物品ID = {0}", when none.
    static std::string GetIcon(int id);
    // The colour item `id`'s icon is drawn in: white when it has a picture or the table does not hold it.
    static engine::Color GetIconColor(int id);

private:
    static const UIItemIcon& instance();
    static const std::map<int, std::string>& mIDToSprite();
};
