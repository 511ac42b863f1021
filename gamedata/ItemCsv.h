#pragma once

// ItemCsv: the catalogue of every item the game knows, "PlayerData/Item.csv". An item id is the
// identity of a thing everywhere: currencies, heroes, weapons, gift boxes, fragments, reward boxes,
// password cards and ad items. The names of heroes and weapons equal their HeroType and WeaponType
// names, by which level tables and match statistics find them.
//
// Loaded on first use and never changed. A table that does not load (a missing or empty file
// included: the catalogue must hold items) leaves the class unusable: every use throws the load failure. An
// unknown category or quality name only costs the row its default (logged); any other bad cell or label fails
// the whole table.

#include "foundation/ICsvLine.h"
#include "gamedata/ItemCategory.h"
#include "gamedata/ItemQuality.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class ItemCsv {
public:
    ItemCsv() = delete;

    class ItemData final : public ICsvLine {
    public:
        int id = 0;
        std::string name;
        ItemCategory category = ItemCategory::游戏币;
        ItemQuality quality = ItemQuality::无;

        // Labels "ID", "名字", "大类", "品质", in any order.
        void Fill(int lineNum, std::span<const CsvHelper::Cell> key,
                  std::span<const CsvHelper::Cell> value) override;
        int MainKeyInt() const override { return id; }
    };

    static constexpr std::string_view kFileName = "PlayerData/Item.csv";

    // The first row with that id, or nullptr.
    static const ItemData* GetItemData(int id);
    // The first row with exactly that name (letter case counts), or nullptr.
    static const ItemData* GetItemData(std::string_view name);
    // Every row, in file order.
    static std::vector<const ItemData*> GetAllItemData();
    // The ids of the rows of that category, in file order; a list of the caller's own.
    static std::vector<int> GetItemIdsByCategory(ItemCategory category);
};
