#pragma once

// PlayerData: the logged-in player's profile record (head icon, level, experience, currencies, cards and
// the two ladder records), carried by ResLogin and the debug command ReqGDModifyPlayerData.
//
// Besides its body form it has a text form, six values joined with ",": head icon, experience, level,
// game currency, diamonds, password cards (the double cards and the ladder records are not in it).

#include "gamedata/LadderLevel.h"
#include "net/messages/BodyCodec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class PlayerData {
public:
    PlayerData() = default;

    Text mHeadIcon;
    std::int32_t mExp = 0;
    std::int32_t mLevel = 0;
    std::int32_t mGameCurrency = 0;
    std::int32_t mDiamond = 0;
    std::int32_t mPasswordCard = 0;
    std::int32_t mDoublePasswordCard = 0;
    std::shared_ptr<LadderLevel> mLadderLevel = std::make_shared<LadderLevel>();
    std::shared_ptr<LadderLevel> mHistoryMaxLevel = std::make_shared<LadderLevel>();

    static BodyFields<PlayerData> Fields();

    // "a,5,2,100,0,3"; a null head icon gives an empty first value.
    std::string SerializationToString() const;
    // The record of a text form: parts missing at the end leave their values 0; parts after the sixth are
    // ignored. A part that is no decimal 32-bit integer (blanks around it allowed) throws
    // std::invalid_argument. A null text gives a record with an empty head icon.
    static std::shared_ptr<PlayerData> DeserializeByString(const std::optional<std::string_view>& value);
};
