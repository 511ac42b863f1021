// CombatUnit, its movement and targeting: camp changes, moves, facing, sight and the automatic
// target choice.

#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatUnit.h"
#include "combat/GameUtil.h"
#include "combat/physics/PhyUtil.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Util.h"

void CombatUnit::ChangeCampId(CampId campId) {
    // A destroyed unit stays out of the registries: it must not come back as a ghost member.
    const CSRef<Combat> c = isDestroyed() ? nullptr : combat();
    if (c) {
        c->_RemoveCombatUnit(this);
    }
    mCampId = campId;
    layer(CombatCamp::GetCampLayer(campId));
    if (c) {
        c->_AddCombatUnit(SelfAs<CombatUnit>());
    }
}

void CombatUnit::FaceDirection(Fix64Vector2 direction) {
    // LookRotation of a zero direction is (0.5, 0, 0, 0), no rotation at all: the unit keeps its
    // facing instead (a zero-length MoveToPosition step).
    if (direction == Fix64Vector2::zero()) {
        return;
    }
    rotation(Facing(direction));
}

Fix64Quaternion CombatUnit::Facing(Fix64Vector2 direction) {
    return Fix64Quaternion::LookRotation(Util::V2ConvertV3(direction, Fix64::Zero));
}

bool CombatUnit::Move(Fix64Vector2 dir, Fix64 moveTime) {
    const Fix64 length = dir.magnitude();
    if (length < Fix64::EN3 || isDead()) {
        return false;
    }
    const Fix64Vector2 direction = Fix64Vector2::NormalizeByLength(dir, length);
    const Fix64 speed = mMoveSpeed * moveTime / Combat::deltaTime;
    GameUtil::BorderMove(*this, direction, speed);
    if (!target()) {
        FaceDirection(direction);
    }
    onMove.Fire(direction, moveTime);
    return true;
}

bool CombatUnit::MoveToPosition(Fix64Vector2 pos, Fix64 moveTime) {
    const MoveInfo one{pos, moveTime};
    return MoveToPosition(std::span<const MoveInfo>(&one, 1));
}

bool CombatUnit::MoveToPosition(std::span<const MoveInfo> moveInfos) {
    if (moveInfos.empty()) {
        return false;
    }
    Fix64Vector2 from = Util::V3ConvertV2(position());
    for (const MoveInfo& item : moveInfos) {
        const Fix64Vector2 direction = (item.position - from).normalized();
        const Fix64Vector3 placed(item.position.x, position().y, item.position.y);
        // Without a target the unit faces the way of the step right after it. When nothing can see
        // the unit in between, its target is the same before the step as after it, and both are
        // one change.
        const bool turnedAtOnce =
            direction != Fix64Vector2::zero() && !target() && MoveAndTurnUnseen(placed, Facing(direction));
        if (!turnedAtOnce) {
            position(placed);
            if (!target()) {
                FaceDirection(direction);
            }
        }
        onMove.Fire(direction, item.moveTime);
        from = item.position;
    }
    return true;
}

void CombatUnit::LookAtPosition(Fix64Vector3 aim) {
    const Fix64Vector3 flat = Fix64Vector3(aim.x, position().y, aim.z) - position();
    const Fix64Vector3 n = flat.normalized();
    if (n.magnitude() > Fix64::EN3) {
        rotation(Fix64Quaternion::LookRotation(n));
    }
}

void CombatUnit::target(const CSRef<CombatUnit>& value) {
    if (CSObject::Equal(value.get(), mTarget.get())) {
        return;
    }
    mTarget = value;
    if (value) {
        onChangeTarget.Fire();
    } else {
        onLostTarget.Fire();
    }
}

void CombatUnit::DontCheckTarget() {
    if (mCheckTarget) {
        mCheckTarget = false;
        target(nullptr);
    }
}

bool CombatUnit::CouldSelect(const CombatUnit& targetUnit, Fix64 maxSqrDis) {
    if (targetUnit.isDead()) {
        return false;
    }
    sStartPos = PhyUtil::V3ConvertV2(position());
    sEndPos = PhyUtil::V3ConvertV2(targetUnit.position());
    sToTargetSqrDis = Fix64((sEndPos - sStartPos).LengthSquared());
    if (sToTargetSqrDis > maxSqrDis) {
        return false;
    }
    sHasObs = false;
    if (const CSRef<Scene> s = scene(); s && s->phyWorld()) {
        GameUtil::sStartPos = sStartPos;
        GameUtil::sEndPos = sEndPos;
        sHasObs = GameUtil::_HasObstacle(*s->phyWorld());
    }
    return !sHasObs;
}

CSRef<CombatUnit> CombatUnit::AutoSelectTarget(Fix64 maxDis, const CSRef<CombatUnit>& currentTarget) {
    const CSRef<Combat> c = combat();
    if (!c) {
        return nullptr;
    }
    if (maxDis <= Fix64::EN3) {
        return nullptr;
    }
    const Fix64 maxSqrDis = maxDis * maxDis;
    const Combat::CombatUnitSet& hostiles = c->GetHostilityCombatUnitsByCamp(mCampId);
    // The current target stays while it is still one this camp may target: a unit that changed over
    // to this unit's camp is dropped.
    if (currentTarget && hostiles.Contains(currentTarget) && CouldSelect(*currentTarget, maxSqrDis)) {
        return currentTarget;
    }
    CSRef<CombatUnit> best;
    Fix64 bestSqrDis;
    for (const CSRef<CombatUnit>& u : hostiles) {
        if (CouldSelect(*u, maxSqrDis) && (!best || bestSqrDis > sToTargetSqrDis)) {
            best = u;
            bestSqrDis = sToTargetSqrDis;
        }
    }
    return best;
}

CSRoutine CombatUnit::CheckTarget() {
    for (;;) {
        if (!isDead() && mCheckTarget) {
            target(AutoSelectTarget(trackTargetDistance(), target()));
        }
        co_yield nullptr;
        co_yield nullptr;
    }
}

CSRoutine CombatUnit::LookAtTarget() {
    for (;;) {
        if (!isDead()) {
            if (const CSRef<CombatUnit> t = target(); t) {
                LookAtPosition(t->position());
            }
        }
        co_yield nullptr;
    }
}
