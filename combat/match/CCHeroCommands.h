#pragma once

// The commands that act on a combat player's hero: moving, aiming, firing, picking up a weapon and
// reloading. Each does nothing while the combat player has no live hero, and never reads the player
// id (the prediction copy applies them to the local combat player directly).
//
// Quantisation: angles travel as one byte of 1/256 turns (steps of 1.40625 degrees), times as one
// byte of milliseconds, positions as signed 32-bit thousandths of a unit; an aimed point travels as
// its two raw fixed-point values, without loss.

#include "combat/match/CombatCommand.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCMove final : public CombatCommand {
public:
    static constexpr Fix64 Fix64_256 = Fix64::FromRaw(std::int64_t{256} << 32);
    static constexpr Fix64 Fix64_360 = Fix64::FromRaw(std::int64_t{360} << 32);

    CCMove() = default;
    // The direction's angle, and the time in milliseconds clamped to at most 255 (0.255 s).
    CCMove(Fix64Vector2 moveDir, Fix64 moveTime);

    // Degrees in steps of 1.40625; the setter keeps the whole 1/256 turns (towards minus infinity).
    Fix64 moveAngleF() const;
    void moveAngleF(Fix64 degrees);
    // Seconds in steps of 0.001; the setter keeps the low 8 bits of the whole milliseconds.
    Fix64 moveTimeF() const;
    void moveTimeF(Fix64 seconds);
    Fix64Vector2 moveDir() const;

    CCType GetCCType() const override { return CCType::Move; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCMove> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;

    std::uint8_t moveAngle = 0;
    std::uint8_t moveTime = 0;
};

class CCMoveToPosition final : public CombatCommand {
public:
    // One step of the path, in thousandths of a unit and milliseconds.
    struct _MoveInfo {
        std::int32_t positionX = 0;
        std::int32_t positionY = 0;
        std::uint8_t moveTime = 0;

        Fix64 positionXF() const;
        void positionXF(Fix64 value);
        Fix64 positionYF() const;
        void positionYF(Fix64 value);
        Fix64 moveTimeF() const;
        // The low 8 bits of the whole milliseconds (no clamping).
        void moveTimeF(Fix64 seconds);
    };

    CCMoveToPosition() = default;
    // A path of one step.
    CCMoveToPosition(Fix64Vector2 position, Fix64 moveTime);

    CCType GetCCType() const override { return CCType::MoveToPosition; }
    // Refuses (std::length_error) a path of more than 255 steps: its count is one byte.
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCMoveToPosition> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;

    std::vector<_MoveInfo> moveInfo;
};

class CCLookAt final : public CombatCommand {
public:
    static constexpr Fix64 Fix64_256 = CCMove::Fix64_256;
    static constexpr Fix64 Fix64_360 = CCMove::Fix64_360;

    CCLookAt() = default;
    explicit CCLookAt(Fix64Vector2 lookAtDir);

    Fix64 lookAtAngleF() const;
    void lookAtAngleF(Fix64 degrees);
    Fix64Vector2 lookAtDir() const;

    CCType GetCCType() const override { return CCType::LookAt; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCLookAt> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;

    std::uint8_t lookAtAngle = 0;
};

class CCShoot final : public CombatCommand {
public:
    CCType GetCCType() const override { return CCType::Shoot; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCShoot> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;
};

class CCShootToPosition final : public CombatCommand {
public:
    CCShootToPosition() = default;
    explicit CCShootToPosition(Fix64Vector2 toPos)
        : shootToPosition(toPos) {}

    CCType GetCCType() const override { return CCType::ShootToPosition; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCShootToPosition> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;

    Fix64Vector2 shootToPosition;
};

class CCPickUpWeapon final : public CombatCommand {
public:
    CCType GetCCType() const override { return CCType::PickUpWeapon; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCPickUpWeapon> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;
};

class CCChangeMagazine final : public CombatCommand {
public:
    CCType GetCCType() const override { return CCType::ChangeMagazine; }
    void SerializeThis(ByteWriter& stream) const override;
    static std::shared_ptr<CCChangeMagazine> DeserializeThis(Stream& stream);

    using CombatCommand::Go;
    void Go(const CSRef<CombatPlayer>& cplayer) override;
};
