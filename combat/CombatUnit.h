#pragma once

// CombatUnit: the abstract base of everything that fights. It has a camp, hit points, a height, a
// move speed, a collision shape, a target and the unit that hit it last.
//
// Life. Hit points stay in [0, maxHP]; a unit is dead while they are 0 or less. A hit runs the
// shooter's AttackTo first and the target's BeAttacked second, with the HP change asked for
// (negative for damage):
//   BeAttacked: nothing on a dead unit (0); else lastAttacker, AddHP (onCurrentHPChanged),
//   onBeAttacked, Combat::onCombatUnitBeAttacked, then onDead and Dead() when it killed, else
//   BeAttackedNoDead. Dead(): no target, layer None, Combat::onCombatUnitDead.
//   Revive(t, ...): ReviveImpl after the first k ticks with k * deltaTime >= t (k >= 1): full hit
//   points, the camp's layer, the given pose, no last attacker, onRevive, onCombatUnitRevive.
//
// Movement and targeting. Move turns the body dynamic for the coming physics step with the speed
// that covers moveSpeed * moveTime in one tick; MoveToPosition places the unit at once. Every second
// tick (the CheckTarget routine) a unit keeps its target while it is alive, hostile, in range and in
// sight, or else takes the nearest hostile unit in range and in sight (ties: the first in the camp
// table's order). Sight is a ray through the physics world that only Layer::SceneObstacle blocks.
//
// Where the unit keeps a sound state that plain formulas would break (every peer must do the same):
// - a zero direction never turns a unit: a MoveToPosition step onto the spot where it stands, and
//   Hero::ShootToPosition at the hero's own ground point, keep the facing. LookRotation of the zero
//   vector is the quaternion (0.5, 0, 0, 0), which is no rotation.
// - the current target is kept only while it is still hostile: a unit that changed over to this
//   unit's camp is dropped at the next choice.
//
// Templates read "最大HP", "高度", "移动速度" and one collision shape element, in that order.

#include "combat/CampId.h"
#include "combat/CombatObject.h"
#include "combat/IBeAttacker.h"
#include "combat/MoveInfo.h"
#include "combat/physics/PhyShape.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include <span>

class Hero;

class CombatUnit : public CombatObject, public IAttacker, public IBeAttacker {
public:
    // A template: no scene.
    CombatUnit() = default;
    // Registered in the combat under CampId::None until its camp is set.
    explicit CombatUnit(const CSRef<Scene>& scene);

    CampId campId() const { return mCampId; }
    Fix64 maxHP() const { return mMaxHP; }
    Fix64 height() const { return mHeight; }
    Fix64 currentHP() const { return mCurrentHP; }
    CSRef<CombatUnit> lastAttacker() const { return mLastAttacker.lock(); }
    const CSRef<PhyShape>& phyShape() const { return mPhyShape; }
    // The shape's bounding radius (0 without a shape).
    Fix64 radius() const;

    virtual bool isDead() const { return mCurrentHP <= Fix64::Zero; }
    // This unit as a Hero without a search of the type tree; nullptr for other kinds.
    virtual Hero* AsHero() { return nullptr; }
    virtual const Hero* AsHero() const { return nullptr; }
    virtual Fix64 moveSpeed() const { return mMoveSpeed; }
    // The range of the automatic target choice.
    virtual Fix64 trackTargetDistance() const = 0;
    // The bucket of the camp tables (0 to 4).
    virtual int beSelectedPriority() const { return 0; }

    // Full hit points (no event) and the body from the shape, static, density 0.0001.
    virtual void InitRuntimeData();
    virtual b2BodyType DefaultPhyType() const { return b2_staticBody; }
    // SetHP(currentHP + hp).
    virtual Fix64 AddHP(Fix64 hp);
    // Stores hp clamped to [0, maxHP], raises onCurrentHPChanged(delta) (also for 0) and returns delta.
    virtual Fix64 SetHP(Fix64 hp);

    // Direction moves (false, and nothing raised, under 0.001 or when dead) and position paths
    // (false for an empty list; a dead unit is placed too).
    virtual bool Move(Fix64Vector2 dir, Fix64 moveTime);
    virtual bool MoveToPosition(Fix64Vector2 pos, Fix64 moveTime);
    virtual bool MoveToPosition(std::span<const MoveInfo> moveInfos);
    // Leaves the combat's tables under the old camp and joins them under the new one (the unit keeps
    // its place in the combat-wide unit set); the layer becomes the camp's.
    virtual void ChangeCampId(CampId campId);

    // IBeAttacker: the damage actually dealt (the hit points lost).
    Fix64 BeAttacked(IAttacker* attacker, IHiter* hiter, Fix64 damage, Fix64Vector3 beAttackPos,
                     Fix64Vector3 beAttackDir) override;
    virtual void BeAttackedNoDead(Fix64Vector3 beAttackPos, Fix64Vector3 beAttackDir, IHiter* hiter);
    virtual void Dead();
    // Refused with the warning "还没死，无法复活!" while alive.
    virtual void Revive(Fix64 reviveTime, Fix64Vector3 revivePosition, Fix64Quaternion reviveRotation);
    // IAttacker: raises onKill when the unit hit is already dead (this runs before its BeAttacked).
    void AttackTo(IBeAttacker* beAttacker, IHiter* hiter, Fix64 damage, Fix64Vector3 attackPos,
                  Fix64Vector3 attackDir) override;

    // Routines of the unit, owned by it; Hero::InitRuntimeData starts them.
    virtual CSRoutine CheckTarget();
    virtual CSRoutine LookAtTarget();
    virtual CSRef<CombatUnit> AutoSelectTarget(Fix64 maxDis, const CSRef<CombatUnit>& currentTarget);

    CSRef<CombatUnit> target() const { return mTarget.lock(); }
    // Nothing for the current value (a destroyed unit counts as null); else stores it and raises
    // onChangeTarget for a live unit, onLostTarget otherwise.
    void target(const CSRef<CombatUnit>& value);
    // Turns to the point on the ground; a point straight above or below changes nothing.
    void LookAtPosition(Fix64Vector3 aim);
    // Alive, within sqrt(maxSqrDis) (inclusive) and no Layer::SceneObstacle on the ray between them.
    bool CouldSelect(const CombatUnit& target, Fix64 maxSqrDis);
    // Turns the automatic target choice off (and drops the target); the robot chooses itself.
    void DontCheckTarget();

    void Destroy() override;
    // "最大HP", "高度", "移动速度", then the collision shape.
    void ReadXml(platform::XmlReader& reader) override;

    ListenEvent<Fix64> onCurrentHPChanged;
    ListenEvent<> onMaxHPChanged;
    ListenEvent<IHiter*, Fix64, Fix64, Fix64Vector3, Fix64Vector3> onBeAttacked; // damage, realDamage
    ListenEvent<IHiter*, Fix64, Fix64, Fix64Vector3, Fix64Vector3> onDead;
    ListenEvent<CSRef<CombatUnit>, IHiter*, Fix64, Fix64Vector3, Fix64Vector3> onKill;
    ListenEvent<CSRef<CombatUnit>> onRevive;
    ListenEvent<Fix64Vector2, Fix64> onMove; // direction, moveTime
    ListenEvent<> onChangeTarget;
    ListenEvent<> onLostTarget;

protected:
    void _OnCreated() override;
    // The life copy of a template into a fresh unit: the scene-object part, then maxHP, height,
    // move speed and the (shared) shape.
    void CloneTo(CombatUnit& cu) const;
    virtual void ReviveImpl(Fix64Vector3 revivePosition, Fix64Quaternion reviveRotation);

    CampId mCampId = CampId::None;
    Fix64 mMaxHP;
    Fix64 mHeight;
    Fix64 mCurrentHP;
    Fix64 mMoveSpeed;
    CSWeakRef<CombatUnit> mTarget;
    bool mCheckTarget = true;
    CSWeakRef<CombatUnit> mLastAttacker;
    CSRef<PhyShape> mPhyShape;

    // Scratch of the last sight test, read by the target choice right after it.
    b2Vec2 sStartPos{0.0f, 0.0f};
    b2Vec2 sEndPos{0.0f, 0.0f};
    bool sHasObs = false;
    Fix64 sToTargetSqrDis;

private:
    CSRoutine WaitRevive(Fix64 reviveTime, Fix64Vector3 revivePosition, Fix64Quaternion reviveRotation);
    // Faces a direction on the ground; a zero direction keeps the rotation (see the top of the file).
    void FaceDirection(Fix64Vector2 direction);
    // The rotation facing a plane direction.
    static Fix64Quaternion Facing(Fix64Vector2 direction);
};
