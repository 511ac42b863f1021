#pragma once
// The record a team-match client reports to the game server when its match is decided: what the
// player won (password cards, experience) worked out from the common team-match settings and the
// player's match statistics. The server answers with the authoritative record.
#include "combat/CampId.h"
#include "combat/match/GVG.h"
#include "foundation/CSRef.h"
#include "net/messages/MatchMsgs.h"

#include <memory>
#include <string>

class GamePlayer;
class PlayerRTData;

struct GVGResultInputs {
    std::string playerName;
    CampId myCamp = CampId::None;
    CampId winCamp = CampId::None;
    CampId loseCamp = CampId::None;
    // My index in the kill ranking (0 for the first); -1 when I am missing from it.
    int rankIndex = -1;
    // The match's player limit: the place given to a player missing from the ranking.
    int playerLimit = 0;
};

// The record, filled from the settings, the inputs and my statistics. A player missing from the
// ranking is logged and given the last place; a place beyond the settings' list of places is logged
// and earns no cards for its place.
std::shared_ptr<Msgs::GVGResult> BuildGVGResult(const GVG::GVGCommon& common, const GVGResultInputs& inputs,
                                                const PlayerRTData& record);

// The record of `me` in `gvg`, with the signed-in player's name; null (logged) when `me` has no
// statistics in that match.
std::shared_ptr<Msgs::GVGResult> BuildGVGResult(const GVG& gvg, const CSRef<GamePlayer>& me,
                                                const std::string& playerName);
