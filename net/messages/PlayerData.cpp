/*
 * Gives a player's profile record its two external forms: the tagged field table that the body
 * codec works from, and a comma-joined text line. SerializationToString writes the line and
 * DeserializeByString splits it again, passing each number through ParseInt32. The two must agree
 * on the order of the values.
 */
#include "net/messages/PlayerData.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

BodyFields<PlayerData> PlayerData::Fields() {
    static constexpr FieldEntry<PlayerData> fields[] = {
        Field<&PlayerData::mHeadIcon>(1, "mHeadIcon"),
        Field<&PlayerData::mExp>(2, "mExp"),
        Field<&PlayerData::mLevel>(3, "mLevel"),
        Field<&PlayerData::mGameCurrency>(4, "mGameCurrency"),
        Field<&PlayerData::mDiamond>(5, "mDiamond"),
        Field<&PlayerData::mPasswordCard>(6, "mPasswordCard"),
        Field<&PlayerData::mDoublePasswordCard>(7, "mDoublePasswordCard"),
        Field<&PlayerData::mLadderLevel>(8, "mLadderLevel"),
        Field<&PlayerData::mHistoryMaxLevel>(9, "mHistoryMaxLevel"),
    };
    return CompiledFields<fields>();
}

// Experience comes before level here, and the numbers array in DeserializeByString repeats that
// order; changing one alone would put values into the wrong fields.
std::string PlayerData::SerializationToString() const {
    return mHeadIcon.value_or("") + "," + std::to_string(mExp) + "," + std::to_string(mLevel) + "," +
           std::to_string(mGameCurrency) + "," + std::to_string(mDiamond) + "," +
           std::to_string(mPasswordCard);
}

namespace {

std::int32_t ParseInt32(std::string_view part) {
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) {
        part.remove_prefix(1);
    }
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) {
        part.remove_suffix(1);
    }
    // One optional sign: from_chars takes a '-' itself, so a '+' is taken off only when a digit follows.
    std::string_view digits = part;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.front()))) {
            throw std::invalid_argument("PlayerData: \"" + std::string(part) + "\" is no 32-bit integer");
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects leftovers such as "5x", and the error check rejects 2147483648, which
    // is one above the 32-bit maximum.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("PlayerData: \"" + std::string(part) + "\" is no 32-bit integer");
    }
    return value;
}

} // namespace

std::shared_ptr<PlayerData> PlayerData::DeserializeByString(const std::optional<std::string_view>& value) {
    auto data = std::make_shared<PlayerData>();
    std::vector<std::string_view> parts;
    if (value) {
        std::string_view rest = *value;
        for (;;) {
            const std::size_t comma = rest.find(',');
            // Without a comma, substr takes the whole remainder. An empty text gives one empty
            // part, while "a," gives two, and the empty second one makes ParseInt32 throw.
            parts.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    data->mHeadIcon = parts.empty() ? std::string() : std::string(parts[0]);
    std::int32_t* const numbers[] = {&data->mExp, &data->mLevel, &data->mGameCurrency, &data->mDiamond,
                                     &data->mPasswordCard};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        // Part 0 is the icon, so number i sits in part i + 1: "a,5" has two parts, sets mExp and
        // leaves the rest.
        if (i + 1 < parts.size()) {
            *numbers[i] = ParseInt32(parts[i + 1]);
        }
    }
    return data;
}
