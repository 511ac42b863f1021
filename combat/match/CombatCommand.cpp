#include "combat/match/CombatCommand.h"

#include "combat/CombatPlayer.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/CommandBytes.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "foundation/Util.h"

#include <array>
#include <exception>

namespace {

using Reader = std::shared_ptr<CombatCommand> (*)(Stream&);

template <typename T>
std::shared_ptr<CombatCommand> Read(Stream& stream) {
    return T::DeserializeThis(stream);
}

// Indexed by the type byte, after it was checked against the table's size.
constexpr std::array<Reader, CombatCommand::CCTypeCount> kReaders{
    &Read<CCEnter>,
    &Read<CCLeave>,
    &Read<CCChangeHero>,
    &Read<CCBuyWeapon>,
    &Read<CCSelectInitialWeapon>,
    &Read<CCMove>,
    &Read<CCMoveToPosition>,
    &Read<CCLookAt>,
    &Read<CCShoot>,
    &Read<CCShootToPosition>,
    &Read<CCPickUpWeapon>,
    &Read<CCChangeMagazine>,
    &Read<CCAddMoney>,
    &Read<CCAddRobot>,
};

constexpr std::array<const char*, CombatCommand::CCTypeCount> kNames{
    "Enter",  "Leave", "ChangeHero",      "BuyWeapon",    "SelectInitialWeapon", "Move",     "MoveToPosition",
    "LookAt", "Shoot", "ShootToPosition", "PickUpWeapon", "ChangeMagazine",      "AddMoney", "AddRobot",
};

} // namespace

std::string ToString(CombatCommand::CCType type) {
    const auto value = static_cast<std::int32_t>(type);
    if (value >= 0 && value < CombatCommand::CCTypeCount) {
        return kNames[static_cast<std::size_t>(value)];
    }
    return std::to_string(value);
}

void CombatCommand::Go(const CSRef<CombatPlayer>& /*cplayer*/) {
    throw std::logic_error("not implemented: the command " + ToString(GetCCType()) +
                           " does not act on a combat player");
}

void CombatCommand::Go(const CSRef<GamePlayer>& gplayer) {
    if (!gplayer) {
        return;
    }
    Go(gplayer->combatPlayer());
}

void CombatCommand::Go(IMatchRules& gameMode) {
    const CSRef<GamePlayer> gplayer = gameMode.GetGamePlayerById(mPlayerId);
    if (!gplayer) {
        Util::LogWarning("无法找到PlayerId " + std::to_string(mPlayerId.id()));
        return;
    }
    Go(gplayer);
}

void CombatCommand::Serialize(Stream& stream, const CombatCommand& cc) {
    try {
        // Encoded aside first, so that a command that cannot be encoded leaves nothing behind.
        std::vector<std::uint8_t> bytes;
        ByteWriter out(bytes);
        out.U8(static_cast<std::uint8_t>(static_cast<std::int32_t>(cc.GetCCType())));
        cc.SerializeThis(out);
        stream.Write(bytes);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

std::shared_ptr<CombatCommand> CombatCommand::Deserialize(Stream& stream) {
    bool truncated = false;
    return Deserialize(stream, truncated);
}

std::shared_ptr<CombatCommand> CombatCommand::Deserialize(Stream& stream, bool& truncated) {
    truncated = false;
    std::array<std::uint8_t, 1> type{};
    if (stream.Read(type) < type.size()) {
        truncated = true;
        Util::LogError("非法指令类型 -1");
        return nullptr;
    }
    if (type[0] >= kReaders.size()) {
        Util::LogError("非法指令类型 " + std::to_string(type[0]));
        return nullptr;
    }
    try {
        return kReaders[type[0]](stream);
    } catch (const TruncatedCommand& e) {
        truncated = true;
        Util::LogException(e);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    return nullptr;
}

void CombatCommand::ReadPlayerId(Stream& stream) {
    mPlayerId = PlayerId(CommandBytes::ReadU8(stream));
}

void CombatCommand::WritePlayerId(ByteWriter& out) const {
    out.U8(mPlayerId.id());
}
