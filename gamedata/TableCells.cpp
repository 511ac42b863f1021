#include "gamedata/TableCells.h"

#include "foundation/TextSplit.h"
#include "platform/NumberText.h"

#include <limits>
#include <stdexcept>

int TableCells::Int(const CsvHelper::Cell& cell) {
    if (!cell) {
        throw std::invalid_argument("Value cannot be null.");
    }
    return platform::ParseInt32(*cell);
}

int TableCells::Int(std::string_view text) {
    return platform::ParseInt32(text);
}

std::vector<std::string_view> TableCells::Split(std::string_view text, char separator) {
    return SplitText(text, separator);
}

std::vector<ItemCount> TableCells::IntPairs(const CsvHelper::Cell& cell) {
    std::vector<ItemCount> pairs;
    for (const CsvHelper::Pair& pair : CsvHelper::ToPairList(cell)) {
        pairs.emplace_back(Int(pair.key), Int(pair.val));
    }
    return pairs;
}

void TableCells::RequireCount(const std::vector<int>& values, std::size_t count, std::string_view what) {
    if (values.size() < count) {
        throw std::invalid_argument(std::string(what) + "必须有" + std::to_string(count) + "个数");
    }
}

int TableCells::HoursToSeconds(int hours) {
    constexpr long long kSecondsPerHour = 3600;
    const long long seconds = static_cast<long long>(hours) * kSecondsPerHour;
    if (seconds > std::numeric_limits<int>::max() || seconds < std::numeric_limits<int>::min()) {
        throw std::out_of_range(std::to_string(hours) + "小时超出范围");
    }
    return static_cast<int>(seconds);
}

void TableCells::ThrowUnknownLabel(const CsvHelper::Cell& label) {
    throw std::invalid_argument("未知标签 " + Text(label));
}

void TableCells::ThrowDuplicateKey(std::string_view key) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + std::string(key));
}
