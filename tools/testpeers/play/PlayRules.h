#pragma once

// The play server's economy, as plain rules over the player's data: experience into levels by the
// experience table, and what a decided team match gives.

#include "combat/match/GVG.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/PlayerData.h"

namespace testpeers::play_rules {

// Adds `exp` (nothing when not above 0), leaving levels while the table's experience for the level
// is reached; the top level keeps what it has.
void AddExp(PlayerData& data, int exp);

// What a decided team match gives. The record's level fields take `data` as it was, its experience
// is the rules' for a win or for a loss or draw, and its double-card fields say nothing changed; then
// `data` gains that experience and the record's password cards, up to the cap of the level reached
// (cards already above the cap are kept).
void ApplyMatchResult(PlayerData& data, Msgs::GVGResult& result, const GVG::GVGCommon& rules);

} // namespace testpeers::play_rules
