#include "combat/match/CCHeroCommands.h"

#include "combat/CombatPlayer.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/MoveInfo.h"
#include "combat/match/CommandBytes.h"
#include "combat/match/DecodedArena.h"

#include <stdexcept>

namespace {

using namespace CommandBytes;

const Fix64 kThousand(1000);

// The whole 1/256 turns of the angle, low 8 bits.
std::uint8_t AngleToByte(Fix64 degrees) {
    const Fix64 turns = degrees / CCMove::Fix64_360 * CCMove::Fix64_256;
    return static_cast<std::uint8_t>(turns.RawValue() >> 32);
}

Fix64 ByteToAngle(std::uint8_t b) {
    return Fix64(static_cast<int>(b)) / CCMove::Fix64_256 * CCMove::Fix64_360;
}

// The whole thousandths of the value (towards minus infinity).
std::int64_t Thousandths(Fix64 value) {
    return (value * kThousand).RawValue() >> 32;
}

Fix64 FromThousandths(std::int32_t v) {
    return Fix64(v) * Fix64::EN3;
}

// The live hero of a live combat player, or null.
CSRef<Hero> LiveHero(const CSRef<CombatPlayer>& cplayer) {
    if (!cplayer) {
        return nullptr;
    }
    const CSRef<Hero>& hero = cplayer->hero();
    return hero ? hero : CSRef<Hero>();
}

} // namespace

// --- CCMove -----------------------------------------------------------------------------------------

CCMove::CCMove(Fix64Vector2 dir, Fix64 time) {
    moveAngleF(GameUtil::Vector2ToAngle(dir));
    const std::int64_t ms = Thousandths(time);
    moveTime = ms > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(ms);
}

Fix64 CCMove::moveAngleF() const {
    return ByteToAngle(moveAngle);
}
void CCMove::moveAngleF(Fix64 degrees) {
    moveAngle = AngleToByte(degrees);
}
Fix64 CCMove::moveTimeF() const {
    return Fix64(static_cast<int>(moveTime)) * Fix64::EN3;
}
void CCMove::moveTimeF(Fix64 seconds) {
    moveTime = static_cast<std::uint8_t>(Thousandths(seconds));
}
Fix64Vector2 CCMove::moveDir() const {
    return GameUtil::AngleToVector2(moveAngleF());
}

void CCMove::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, moveAngle);
    WriteU8(stream, moveTime);
}

std::shared_ptr<CCMove> CCMove::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCMove>();
    cc->ReadPlayerId(stream);
    cc->moveAngle = ReadU8(stream);
    cc->moveTime = ReadU8(stream);
    return cc;
}

void CCMove::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->Move(moveDir(), moveTimeF());
    }
}

// --- CCMoveToPosition -------------------------------------------------------------------------------

Fix64 CCMoveToPosition::_MoveInfo::positionXF() const {
    return FromThousandths(positionX);
}
void CCMoveToPosition::_MoveInfo::positionXF(Fix64 value) {
    positionX = static_cast<std::int32_t>(Thousandths(value));
}
Fix64 CCMoveToPosition::_MoveInfo::positionYF() const {
    return FromThousandths(positionY);
}
void CCMoveToPosition::_MoveInfo::positionYF(Fix64 value) {
    positionY = static_cast<std::int32_t>(Thousandths(value));
}
Fix64 CCMoveToPosition::_MoveInfo::moveTimeF() const {
    return Fix64(static_cast<int>(moveTime)) * Fix64::EN3;
}
void CCMoveToPosition::_MoveInfo::moveTimeF(Fix64 seconds) {
    moveTime = static_cast<std::uint8_t>(Thousandths(seconds));
}

CCMoveToPosition::CCMoveToPosition(Fix64Vector2 position, Fix64 time) {
    _MoveInfo info;
    info.positionXF(position.x);
    info.positionYF(position.y);
    info.moveTimeF(time);
    moveInfo.push_back(info);
}

void CCMoveToPosition::SerializeThis(ByteWriter& stream) const {
    if (moveInfo.size() > 255) {
        throw std::length_error("CCMoveToPosition: a path of " + std::to_string(moveInfo.size()) +
                                " steps; a command carries at most 255");
    }
    WritePlayerId(stream);
    WriteU8(stream, static_cast<std::uint8_t>(moveInfo.size()));
    for (const _MoveInfo& info : moveInfo) {
        WriteI32(stream, info.positionX);
        WriteI32(stream, info.positionY);
        WriteU8(stream, info.moveTime);
    }
}

std::shared_ptr<CCMoveToPosition> CCMoveToPosition::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCMoveToPosition>();
    cc->ReadPlayerId(stream);
    const std::uint8_t count = ReadU8(stream);
    for (int i = 0; i < count; ++i) {
        _MoveInfo info;
        info.positionX = ReadI32(stream);
        info.positionY = ReadI32(stream);
        info.moveTime = ReadU8(stream);
        cc->moveInfo.push_back(info);
    }
    return cc;
}

void CCMoveToPosition::Go(const CSRef<CombatPlayer>& cplayer) {
    const CSRef<Hero> hero = LiveHero(cplayer);
    if (!hero) {
        return;
    }
    std::vector<MoveInfo> path;
    path.reserve(moveInfo.size());
    for (const _MoveInfo& info : moveInfo) {
        path.push_back(MoveInfo{Fix64Vector2(info.positionXF(), info.positionYF()), info.moveTimeF()});
    }
    hero->MoveToPosition(std::span<const MoveInfo>(path));
}

// --- CCLookAt ---------------------------------------------------------------------------------------

CCLookAt::CCLookAt(Fix64Vector2 dir) {
    lookAtAngleF(GameUtil::Vector2ToAngle(dir));
}

Fix64 CCLookAt::lookAtAngleF() const {
    return ByteToAngle(lookAtAngle);
}
void CCLookAt::lookAtAngleF(Fix64 degrees) {
    lookAtAngle = AngleToByte(degrees);
}
Fix64Vector2 CCLookAt::lookAtDir() const {
    return GameUtil::AngleToVector2(lookAtAngleF());
}

void CCLookAt::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteU8(stream, lookAtAngle);
}

std::shared_ptr<CCLookAt> CCLookAt::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCLookAt>();
    cc->ReadPlayerId(stream);
    cc->lookAtAngle = ReadU8(stream);
    return cc;
}

void CCLookAt::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->LookAt(lookAtDir());
    }
}

// --- CCShoot, CCShootToPosition ---------------------------------------------------------------------

void CCShoot::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
}

std::shared_ptr<CCShoot> CCShoot::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCShoot>();
    cc->ReadPlayerId(stream);
    return cc;
}

void CCShoot::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->Shoot();
    }
}

void CCShootToPosition::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
    WriteI64(stream, shootToPosition.x.RawValue());
    WriteI64(stream, shootToPosition.y.RawValue());
}

std::shared_ptr<CCShootToPosition> CCShootToPosition::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCShootToPosition>();
    cc->ReadPlayerId(stream);
    const std::int64_t x = ReadI64(stream);
    const std::int64_t y = ReadI64(stream);
    cc->shootToPosition = Fix64Vector2(Fix64::FromRaw(x), Fix64::FromRaw(y));
    return cc;
}

void CCShootToPosition::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->ShootToPosition(shootToPosition);
    }
}

// --- CCPickUpWeapon, CCChangeMagazine ---------------------------------------------------------------

void CCPickUpWeapon::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
}

std::shared_ptr<CCPickUpWeapon> CCPickUpWeapon::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCPickUpWeapon>();
    cc->ReadPlayerId(stream);
    return cc;
}

void CCPickUpWeapon::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->PickUpWeapon();
    }
}

void CCChangeMagazine::SerializeThis(ByteWriter& stream) const {
    WritePlayerId(stream);
}

std::shared_ptr<CCChangeMagazine> CCChangeMagazine::DeserializeThis(Stream& stream) {
    auto cc = MakeDecoded<CCChangeMagazine>();
    cc->ReadPlayerId(stream);
    return cc;
}

void CCChangeMagazine::Go(const CSRef<CombatPlayer>& cplayer) {
    if (const CSRef<Hero> hero = LiveHero(cplayer); hero) {
        hero->ChangeMagazine();
    }
}
