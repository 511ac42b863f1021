#include "gamedata/ItemCsv.h"

#include "foundation/Csv.h"
#include "foundation/Util.h"
#include "gamedata/TableCells.h"
#include "gamedata/TableState.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <string>

namespace {

struct State {
    Csv<ItemCsv::ItemData> items{ItemCsv::kFileName};
    std::map<ItemCategory, std::vector<int>> idsByCategory; // filled on demand
};

State LoadState() {
    State state;
    // Every hero, weapon and currency is an item: a catalogue without rows is a broken file, not an
    // empty game.
    if (state.items.Count() == 0) {
        throw std::runtime_error("the table \"" + std::string(ItemCsv::kFileName) + "\" holds no items");
    }
    return state;
}

State& GetState() {
    static TableState<State> sState(&LoadState);
    return sState.Get();
}

// The enumeration parse of a category or quality cell; a failure is logged and keeps `value`.
template <typename E, std::size_t N>
void ParseOrLog(const std::array<EnumName<E>, N>& names, const CsvHelper::Cell& cell, E& value) {
    try {
        value = ParseEnumCell(names, cell);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

} // namespace

void ItemCsv::ItemData::Fill(int, std::span<const CsvHelper::Cell> key,
                             std::span<const CsvHelper::Cell> value) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::string label = TableCells::Text(key[i]);
        if (label == "ID") {
            id = TableCells::Int(value[i]);
        } else if (label == "名字") {
            name = TableCells::Text(value[i]);
        } else if (label == "大类") {
            ParseOrLog(kItemCategoryNames, value[i], category);
        } else if (label == "品质") {
            ParseOrLog(kItemQualityNames, value[i], quality);
        } else {
            TableCells::ThrowUnknownLabel(key[i]);
        }
    }
}

const ItemCsv::ItemData* ItemCsv::GetItemData(int id) {
    return GetState().items[id];
}

const ItemCsv::ItemData* ItemCsv::GetItemData(std::string_view name) {
    return GetState().items.Find([name](const ItemData& item) { return item.name == name; });
}

std::vector<const ItemCsv::ItemData*> ItemCsv::GetAllItemData() {
    return GetState().items.Finds([](const ItemData&) { return true; });
}

std::vector<int> ItemCsv::GetItemIdsByCategory(ItemCategory category) {
    State& state = GetState();
    auto found = state.idsByCategory.find(category);
    if (found == state.idsByCategory.end()) {
        std::vector<int> ids;
        for (const ItemData& item : state.items.lines()) {
            if (item.category == category) {
                ids.push_back(item.id);
            }
        }
        found = state.idsByCategory.emplace(category, std::move(ids)).first;
    }
    return found->second;
}
