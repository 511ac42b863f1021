#pragma once

// CombatCommand: one action of one match player for one logic tick, the only input of the
// deterministic simulation. A frame carries an ordered list of them; every client decodes the same
// bytes and applies the same commands in the same order.
//
// Encoding of one command: the type byte, the player id byte, then the kind's own fields
// (little-endian, no padding). Applying happens at one of three levels; a kind overrides the level it
// acts on:
//   Go(IMatchRules&)            finds the command's player by id (warning "无法找到PlayerId {0}" when
//                               there is none) and calls Go(GamePlayer);
//   Go(CSRef<GamePlayer>)       calls Go(CombatPlayer) with the player's combat player;
//   Go(CSRef<CombatPlayer>)     throws std::logic_error (the kind has no effect at this level).
// The frame drivers catch and log what a command throws and go on with the next one.
//
// A command is not changed once built, except that a server stamps the submitter's id into it; the
// same object may sit in several frames. Go(CombatPlayer) never reads the player id.

#include "combat/match/PlayerId.h"
#include "foundation/ByteWriter.h"
#include "foundation/CSRef.h"
#include "foundation/Stream.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class CombatPlayer;
class GamePlayer;
class IMatchRules;

class CombatCommand {
public:
    enum class CCType : std::int32_t {
        Enter = 0,
        Leave = 1,
        ChangeHero = 2,
        BuyWeapon = 3,
        SelectInitialWeapon = 4,
        Move = 5,
        MoveToPosition = 6,
        LookAt = 7,
        Shoot = 8,
        ShootToPosition = 9,
        PickUpWeapon = 10,
        ChangeMagazine = 11,
        AddMoney = 12,
        AddRobot = 13,
    };
    static constexpr int CCTypeCount = 14;

    virtual ~CombatCommand() = default;

    PlayerId playerId() const { return mPlayerId; }
    void playerId(PlayerId value) { mPlayerId = value; }

    virtual CCType GetCCType() const = 0;
    // The player id byte and the kind's fields. Throws when the command cannot be encoded; it checks
    // before writing anything.
    virtual void SerializeThis(ByteWriter& out) const = 0;

    virtual void Go(const CSRef<CombatPlayer>& cplayer);
    virtual void Go(const CSRef<GamePlayer>& gplayer);
    virtual void Go(IMatchRules& gameMode);

    // Writes the type byte and the command. A command that cannot be encoded is logged and nothing of
    // it is written.
    static void Serialize(Stream& stream, const CombatCommand& cc);
    // Reads one command; null after logging when the type byte is unknown ("非法指令类型 {0}", -1 at the
    // end of the data: the stream stays after the type byte), when the body is short (the stream stays
    // where the data ended) or when it repeats a map key (the stream stays after the command).
    // Enumeration bytes are taken as they come: a kind that a command cannot apply is refused by its Go.
    static std::shared_ptr<CombatCommand> Deserialize(Stream& stream);
    // As Deserialize; `truncated` tells whether the data ended inside (or before) the command.
    static std::shared_ptr<CombatCommand> Deserialize(Stream& stream, bool& truncated);

protected:
    CombatCommand() = default;
    CombatCommand(const CombatCommand&) = default;
    CombatCommand& operator=(const CombatCommand&) = default;

    // For the kinds' readers: the player id byte.
    void ReadPlayerId(Stream& stream);
    void WritePlayerId(ByteWriter& out) const;

private:
    PlayerId mPlayerId;
};

// The member's name ("Move"); the number as text for a value without a name.
std::string ToString(CombatCommand::CCType type);

// Thrown by a reader for a command that cannot be used (a repeated key), after the whole command was
// read; and by a kind's Go for a field that holds no value of its kind (enumeration bytes are read as
// they come, so that decoding always consumes exactly the command's bytes).
class BadCommand : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
