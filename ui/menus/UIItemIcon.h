#pragma once

// UIItemIcon: the item icons, the data asset "UIs/UIItemIcon" made on first use and kept for the process:
// 物品ID and 图标 (sprite names, same order), and the dictionary built from them. Every item of the item
// table has the icon "UIs/ItemIcon/{id}".

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIItemIcon {
public:
    static constexpr std::string_view kResource = "UIs/UIItemIcon";

    std::vector<int> 物品ID;
    std::vector<std::string> 图标;
    std::map<int, std::string> mIDToSprite;

    // The sprite name of the item's icon; empty, with the warning "无法找到Icon物品ID = {0}", when the
    // asset has none for it.
    static std::string GetIcon(int id);

private:
    static const UIItemIcon& instance();
};
