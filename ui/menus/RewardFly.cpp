/*
 * Starts the reward animations, looking up the target and, for the two currencies, the player anew
 * on each call; when one is missing, nothing happens.
 */
#include "ui/menus/RewardFly.h"

#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "services/MyPlayer.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIGetFragment.h"

#include <exception>
#include <string>

namespace RewardFly {

std::optional<ItemCategory> CategoryOf(int itemId) {
    try {
        if (const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId)) {
            return item->category;
        }
        Util::LogWarning("物品表中没有物品 " + std::to_string(itemId));
    } catch (const std::exception& e) {
        Util::LogError(std::string("物品表无法读取: ") + e.what());
    }
    // Reached both when the item is missing and when the lookup throws, so a caller cannot tell
    // the two apart.
    return std::nullopt;
}

void GameCurrency(int count, engine::Vector2 start) {
    const auto counter = UIGameCurrency::instance();
    const auto& player = MyPlayer::instance();
    if (counter && player) {
        // The balance must already include the reward: with 500 after a gain of 120, the count
        // starts at 380.
        counter->ShowGetFly(player->gameCurrency() - count, count, start);
    }
}

void Diamond(int count, engine::Vector2 start) {
    const auto counter = UIDiamond::instance();
    const auto& player = MyPlayer::instance();
    if (counter && player) {
        counter->ShowGetFly(player->diamond() - count, count, start);
    }
}

void Fragment(int itemId, int count, engine::Vector2 start) {
    if (const auto fly = UIGetFragment::instance()) {
        fly->ShowGetFly(itemId, count, start);
    }
}

} // namespace RewardFly
