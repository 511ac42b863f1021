#include "combat/match/CCMatchCommands.h"

#include "combat/match/CommandBytes.h"
#include "combat/match/DecodedArena.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using namespace CommandBytes;

template <typename E>
std::uint8_t LowByte(E value) {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value) & 0xFF);
}

// Enumeration fields travel as their low 8 bits and are read as such, whatever the value: what a
// command cannot apply is refused when it is applied (ThrowIfOutside), never by leaving the rest of its
// bytes unread.
template <typename E>
E ReadEnum(Stream& stream) {
    return static_cast<E>(ReadU8(stream));
}

// An enumeration value is one of its kind only from 0 up to `bound`, which is not a value.
template <typename E>
void ThrowIfOutside(E value, E bound, const char* what, const char* command) {
    const auto v = static_cast<std::int32_t>(value);
    if (v < 0 || v >= static_cast<std::int32_t>(bound)) {
        throw BadCommand(std::string("bad command: ") + command + " with " + what + " " + std::to_string(v) +
                         ", which is out of range; the command is skipped");
    }
}

constexpr auto kDifficultyBound = static_cast<HeroRobotDifficulty>(4);

template <typename Map>
void CheckCount(const Map& map, const char* what) {
    if (map.Count() > 255) {
        throw std::length_error(std::string("CCEnter: ") + what + " has " + std::to_string(map.Count()) +
                                " entries; a command carries at most 255");
    }
}

void CheckText(const std::string& text, const char* what) {
    if (text.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::length_error(std::string("CCEnter: ") + what + " is longer than 65535 bytes");
    }
}

// The whole map is read before a repeated kind refuses the command, so that the stream stands after it.
template <typename Map, typename K>
void ReadLevels(Stream& stream, Map& map, const char* what, std::string& repeated) {
    const std::uint8_t count = ReadU8(stream);
    for (int i = 0; i < count; ++i) {
        const K kind = ReadEnum<K>(stream);
        const std::uint8_t level = ReadU8(stream);
        if (!map.Add(kind, level) && repeated.empty()) {
            repeated = std::string("bad command: ") + what + " " +
                       std::to_string(static_cast<std::int32_t>(kind)) + " appears twice";
        }
    }
}

template <typename Map>
void WriteLevels(ByteWriter& stream, const Map& map) {
    WriteU8(stream, static_cast<std::uint8_t>(map.Count()));
    for (const auto& [kind, level] : map) {
        WriteU8(stream, LowByte(kind));
        WriteU8(stream, level);
    }
}

} // namespace

// --- CCEnter ----------------------------------------------------------------------------------------

CCEnter::CCEnter(std::string account, std::string name, CampId camp, HeroDatas heroes, WeaponDatas weapons)
    : playerAccount(std::move(account))
    , playerName(std::move(name))
    , campId(camp)
    , heroDatas(std::move(heroes))
    , weaponDatas(std::move(weapons)) {}

void CCEnter::SerializeThis(ByteWriter& stream) const {
    CheckText(playerAccount, "the account");
    CheckText(playerName, "the name");
    CheckCount(heroDatas, "the hero map");
    CheckCount(weaponDatas, "the weapon map");
    WritePlayerId(stream);
    WriteString(stream, playerAccount);
    WriteString(stream, playerName);
    WriteU8(stream, LowByte(campId));
    WriteLevels(stream, heroDatas);
    WriteLevels(stream, weaponDatas);
}

std::shared_ptr<CCEnter> CCEnter::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCEnter>();
    cc->ReadPlayerId(stream);
    cc->playerAccount = ReadString(stream);
    cc->playerName = ReadString(stream);
    cc->campId = ReadEnum<CampId>(stream);
    std::string repeated;
    ReadLevels<HeroDatas, HeroType>(stream, cc->heroDatas, "hero kind", repeated);
    ReadLevels<WeaponDatas, WeaponType>(stream, cc->weaponDatas, "weapon kind", repeated);
    if (!repeated.empty()) {
        throw BadCommand(repeated);
    }
    return cc;
}

void CCEnter::Go(IMatchRules& gameMode) {
    ThrowIfOutside(campId, CampId::CampMax, "camp", "CCEnter");
    GamePlayer::Create(gameMode, playerId(), playerAccount, playerName, campId, heroDatas, weaponDatas);
}

// --- CCLeave ----------------------------------------------------------------------------------------

void CCLeave::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
}

std::shared_ptr<CCLeave> CCLeave::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCLeave>();
    cc->ReadPlayerId(stream);
    return cc;
}

void CCLeave::Go(IMatchRules& gameMode) {
    if (const CSRef<GamePlayer> gplayer = gameMode.GetGamePlayerById(playerId()); gplayer) {
        gplayer->Destroy();
    }
}

// --- CCChangeHero, CCBuyWeapon, CCSelectInitialWeapon ------------------------------------------------

void CCChangeHero::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, LowByte(heroType));
}

std::shared_ptr<CCChangeHero> CCChangeHero::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCChangeHero>();
    cc->ReadPlayerId(stream);
    cc->heroType = ReadEnum<HeroType>(stream);
    return cc;
}

void CCChangeHero::Go(const CSRef<GamePlayer>& gplayer) {
    ThrowIfOutside(heroType, HeroType::Max, "hero kind", "CCChangeHero");
    if (!gplayer) {
        return;
    }
    if (const CSRef<IMatchRules> gm = gplayer->gameMode(); gm) {
        gm->ChangeHero(gplayer, heroType);
    }
}

void CCBuyWeapon::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, LowByte(weaponType));
}

std::shared_ptr<CCBuyWeapon> CCBuyWeapon::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCBuyWeapon>();
    cc->ReadPlayerId(stream);
    cc->weaponType = ReadEnum<WeaponType>(stream);
    return cc;
}

void CCBuyWeapon::Go(const CSRef<GamePlayer>& gplayer) {
    ThrowIfOutside(weaponType, WeaponType::Max, "weapon kind", "CCBuyWeapon");
    if (!gplayer) {
        return;
    }
    if (const CSRef<IMatchRules> gm = gplayer->gameMode(); gm) {
        gm->BuyWeapon(gplayer, weaponType);
    }
}

void CCSelectInitialWeapon::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, LowByte(weaponType));
}

std::shared_ptr<CCSelectInitialWeapon> CCSelectInitialWeapon::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCSelectInitialWeapon>();
    cc->ReadPlayerId(stream);
    cc->weaponType = ReadEnum<WeaponType>(stream);
    return cc;
}

void CCSelectInitialWeapon::Go(const CSRef<GamePlayer>& gplayer) {
    ThrowIfOutside(weaponType, WeaponType::Max, "weapon kind", "CCSelectInitialWeapon");
    if (!gplayer) {
        return;
    }
    if (const CSRef<IMatchRules> gm = gplayer->gameMode(); gm) {
        gm->SelectInitialWeapon(gplayer, weaponType);
    }
}

// --- CCAddMoney, CCAddRobot -------------------------------------------------------------------------

void CCAddMoney::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
}

std::shared_ptr<CCAddMoney> CCAddMoney::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCAddMoney>();
    cc->ReadPlayerId(stream);
    return cc;
}

void CCAddMoney::Go(IMatchRules& gameMode) {
    if (const CSRef<GamePlayer> gplayer = gameMode.GetGamePlayerById(playerId()); gplayer) {
        gameMode.AddMoney(gplayer);
    }
}

void CCAddRobot::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, LowByte(difficulty));
    WriteU8(stream, LowByte(campId));
}

std::shared_ptr<CCAddRobot> CCAddRobot::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCAddRobot>();
    cc->ReadPlayerId(stream);
    cc->difficulty = ReadEnum<HeroRobotDifficulty>(stream);
    cc->campId = ReadEnum<CampId>(stream);
    return cc;
}

void CCAddRobot::Go(IMatchRules& gameMode) {
    ThrowIfOutside(difficulty, kDifficultyBound, "difficulty", "CCAddRobot");
    ThrowIfOutside(campId, CampId::CampMax, "camp", "CCAddRobot");
    gameMode.AddRobot(difficulty, campId);
}
