#pragma once

// RewardFly: collected rewards flying into the main screen's counters, as the mail window and the
// daily-task tab send them: game currency and diamonds count up from (balance - count) on their counters,
// fragments fly to the fragment target. A counter that is not in the scene shows nothing. Also the item
// table's category of an item, none (logged) for an item the table does not hold.

#include "engine/Vector2.h"
#include "gamedata/ItemCategory.h"

#include <optional>

namespace RewardFly {

std::optional<ItemCategory> CategoryOf(int itemId);

void GameCurrency(int count, engine::Vector2 start);
void Diamond(int count, engine::Vector2 start);
void Fragment(int itemId, int count, engine::Vector2 start);

} // namespace RewardFly
