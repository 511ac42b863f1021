#pragma once

// The commands that act on the match or on a match player: entering and leaving, changing hero,
// buying and choosing weapons, and the two test actions (money, robots).

#include "combat/CampId.h"
#include "combat/IGamePlayer.h"
#include "combat/match/CombatCommand.h"
#include "combat/match/HeroRobotDifficulty.h"
#include "gamedata/HeroType.h"
#include "gamedata/WeaponType.h"

#include <memory>
#include <string>

// A player joins: the match makes a GamePlayer with the stamped id and these values. The level maps
// keep insertion order, the order they are written in.
class CCEnter final : public CombatCommand {
public:
    CCEnter() = default;
    CCEnter(std::string playerAccount, std::string playerName, CampId campId, HeroDatas heroDatas,
            WeaponDatas weaponDatas);

    CCType GetCCType() const override { return CCType::Enter; }
    // Refuses (std::length_error) maps of more than 255 entries and texts of more than 65535 bytes.
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCEnter> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(IMatchRules& gameMode) override;

    std::string playerAccount;
    std::string playerName;
    CampId campId = CampId::None;
    HeroDatas heroDatas;
    WeaponDatas weaponDatas;
};

// The player leaves; nothing (and no message) when no live player has the id.
class CCLeave final : public CombatCommand {
public:
    CCType GetCCType() const override { return CCType::Leave; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCLeave> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(IMatchRules& gameMode) override;
};

class CCChangeHero final : public CombatCommand {
public:
    CCChangeHero() = default;
    explicit CCChangeHero(HeroType type)
        : heroType(type) {}

    CCType GetCCType() const override { return CCType::ChangeHero; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCChangeHero> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<GamePlayer>& gplayer) override;

    HeroType heroType = HeroType::None;
};

class CCBuyWeapon final : public CombatCommand {
public:
    CCBuyWeapon() = default;
    explicit CCBuyWeapon(WeaponType type)
        : weaponType(type) {}

    CCType GetCCType() const override { return CCType::BuyWeapon; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCBuyWeapon> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<GamePlayer>& gplayer) override;

    WeaponType weaponType = WeaponType::None;
};

class CCSelectInitialWeapon final : public CombatCommand {
public:
    CCSelectInitialWeapon() = default;
    explicit CCSelectInitialWeapon(WeaponType type)
        : weaponType(type) {}

    CCType GetCCType() const override { return CCType::SelectInitialWeapon; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCSelectInitialWeapon> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<GamePlayer>& gplayer) override;

    WeaponType weaponType = WeaponType::None;
};

// The test grant of money; nothing when no live player has the id.
class CCAddMoney final : public CombatCommand {
public:
    CCType GetCCType() const override { return CCType::AddMoney; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCAddMoney> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(IMatchRules& gameMode) override;
};

// A robot joins the camp (the player id is not used).
class CCAddRobot final : public CombatCommand {
public:
    CCAddRobot() = default;
    CCAddRobot(HeroRobotDifficulty d, CampId camp)
        : difficulty(d)
        , campId(camp) {}

    CCType GetCCType() const override { return CCType::AddRobot; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCAddRobot> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(IMatchRules& gameMode) override;

    HeroRobotDifficulty difficulty = HeroRobotDifficulty::无AI;
    CampId campId = CampId::None;
};
