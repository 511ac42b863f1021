#include "gamedata/ItemCsv.h"

#include "foundation/Csv.h"
#include "foundation/Util.h"
#include "gamedata/TableCells.h"
#include "gamedata/TableState.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

struct State {
    Csv<ItemCsv::ItemData> items{ItemCsv::kFileName};
    // The row of the first item with each id and each name, by position in `items`.
    std::unordered_map<int, std::size_t> rowById;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> rowByName;
    std::map<ItemCategory, std::vector<int>> idsByCategory; // filled on demand

    const ItemCsv::ItemData* Row(std::size_t index) const { return &items.lines()[index]; }
};

State LoadState() {
    State state;
    // Every hero, weapon and currency is an item: a catalogue without rows is a broken file, not an
    // empty game.
    if (state.items.Count() == 0) {
        throw std::runtime_error("the table \"" + std::string(ItemCsv::kFileName) + "\" holds no items");
    }
    const std::vector<ItemCsv::ItemData>& lines = state.items.lines();
    state.rowById.reserve(lines.size());
    state.rowByName.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        state.rowById.try_emplace(lines[i].id, i);
        state.rowByName.try_emplace(lines[i].name, i);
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
    const State& state = GetState();
    const auto found = state.rowById.find(id);
    return found == state.rowById.end() ? nullptr : state.Row(found->second);
}

const ItemCsv::ItemData* ItemCsv::GetItemData(std::string_view name) {
    const State& state = GetState();
    const auto found = state.rowByName.find(name);
    return found == state.rowByName.end() ? nullptr : state.Row(found->second);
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
