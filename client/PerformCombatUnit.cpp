/*
 * Shows a combat unit through animator parameters, sounds and a colour flash, all driven by the
 * unit's events. Awake finds or adds the parts once and records the template's objects and layer
 * weights; GetFromCache uses that record to restore the look before SetCombatUnit binds the next
 * unit. While bound, OnMove picks a walking direction, FaceRoutine blends towards it, and
 * LateUpdate falls back to standing when no movement was reported. SetToCache unbinds first, then
 * stops the routines and removes attached objects, so that the parked copy carries nothing of its
 * last unit.
 */
#include "client/PerformCombatUnit.h"

#include "client/AudioCacher.h"
#include "client/ChangeColor.h"
#include "client/SmoothRotate.h"
#include "combat/CombatUnit.h"
#include "combat/GameUtil.h"
#include "engine/Engine.h"
#include "foundation/Util.h"
#include "math/Fix64Quaternion.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace {

// FaceRoutine is started under this name, so OnMove and SetToCache can stop it without keeping a
// routine handle.
constexpr std::string_view kFaceRoutine = "Face";
constexpr float kSameGoal = 0.001f;

float FrameTime() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

// The movement `moveDir` seen from a unit that aims along `aim`: y forwards, x to the right.
engine::Vector2 MoveInAimFrame(const Fix64Vector2& aim, const Fix64Vector2& moveDir) {
    // Only the angle between the two directions counts. Moving straight along the aim gives an
    // angle of 0 and the result (0, 1); backing straight away from it gives half a turn and (0,
    // -1).
    const Fix64 theta = GameUtil::Vector2ToAngle(aim) - GameUtil::Vector2ToAngle(moveDir);
    const Fix64Vector3 turned =
        Fix64Quaternion::AngleAxis(theta, Fix64Vector3(0, 1, 0)) * Fix64Vector3(0, 0, 1);
    const Fix64Vector2 g = Util::V3ConvertV2(turned);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

} // namespace

void CombatUnitAnimatorEvents::WalkOnGround() {
    const float now = engine::Engine::Current().GetTime().GetTime();
    // The interval runs from the last step that passed, not from the last event, so a dense row of
    // events still sounds at a steady pace instead of being silenced.
    if (now - mLastPlayWalkTime < kMinStepInterval) {
        return;
    }
    mLastPlayWalkTime = now;
    if (mWalkAudioCacher) {
        mWalkAudioCacher->Play(GetTransform().GetPosition());
    }
}

bool CombatUnitAnimatorEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.function != "WalkOnGround") {
        return false;
    }
    WalkOnGround();
    return true;
}

void CombatUnitAnimatorEvents::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(mWalkAudioCacher);
}

PerformCombatUnit::PerformCombatUnit() {
    noCacherDestroy(true);
}

// A copy takes the template's values only; what the creation step finds or makes is its own.
PerformCombatUnit::PerformCombatUnit(const PerformCombatUnit& other)
    : PerformCombatObject(other)
    , m身体(other.m身体)
    , m被攻击音效(other.m被攻击音效)
    , m死亡音效(other.m死亡音效)
    , m走路音效(other.m走路音效) {}

PerformCombatUnit::~PerformCombatUnit() = default;

// Typed as the base handle because PerformOf and UnbindPerform look for exactly that type in the
// user data; a handle to PerformCombatUnit stored there would not be found.
PerformHandle PerformCombatUnit::SelfHandle() {
    return PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this()));
}

void PerformCombatUnit::Awake() {
    // Everything below works on the body, so a template without one falls back to its own root
    // object. The animator may still be missing, and its users test for that.
    if (!m身体) {
        Util::LogError(GetName() + " 没有身体");
        m身体 = GetGameObject();
    }
    mAnimator = m身体->GetComponent<engine::AnimationController>();
    mChangeColor = m身体->AddComponent<ChangeColor>();
    mAnimatorEvents = m身体->AddComponent<CombatUnitAnimatorEvents>();
    mAnimatorEvents->SetWalkAudioCacher(AudioCacher::GetCacher(m走路音效));
    mSmoothRotate = GetGameObject()->AddComponent<SmoothRotate>();
    mBeAttackedAudioCacher = AudioCacher::GetCacher(m被攻击音效);
    mDeadAudioCacher = AudioCacher::GetCacher(m死亡音效);
    // Recorded at creation, before a unit is bound. Whatever is found in the hierarchy later and
    // is not in this list counts as foreign and is removed by ReleaseForeignChildren.
    mTemplateObjects.clear();
    RecordTemplateObjects(GetGameObject());
    if (mAnimator) {
        mTemplateLayerWeights.clear();
        for (std::size_t i = 0; i < mAnimator->GetLayerCount(); ++i) {
            mTemplateLayerWeights.push_back(mAnimator->GetLayerWeight(static_cast<int>(i)));
        }
    }
}

// PreCacheTemplate calls this once per planned copy, so the sound pools grow with the number of
// units, up to the maximum given as the second argument.
void PerformCombatUnit::_CreateCombatCache() {
    // Runs on the template, whose creation step never ran: the pools are found by its sounds.
    AudioCacher::GetCacher(m被攻击音效)->AddCache(kBeAttackedAudioAdd, kBeAttackedAudioMax);
    AudioCacher::GetCacher(m死亡音效)->AddCache(kDeadAudioAdd, kDeadAudioMax);
    AudioCacher::GetCacher(m走路音效)->AddCache(kWalkAudioAdd, kWalkAudioMax);
}

void PerformCombatUnit::SetToCache() {
    // Unbinding comes first, so no event of the unit can start a flash, a sound or a blend while
    // the rest is being taken down.
    ClearCombatUnit();
    if (mChangeColor) {
        mChangeColor->StopAndRecover();
    }
    for (auto& [name, routine] : mAnimatorSmoothSetLayer) {
        if (routine) {
            StopCoroutine(routine);
        }
    }
    mAnimatorSmoothSetLayer.clear();
    StopCoroutine(kFaceRoutine);
    ReleaseForeignChildren();
    PerformCombatObject::SetToCache();
}

void PerformCombatUnit::GetFromCache() {
    // Current, start and goal are all zero, the standing pose, so a reused copy does not blend out
    // of its former unit's walk.
    mCurrentFaceDir = {};
    mFromFaceDir = {};
    mToFaceDir = {};
    mMoved = false;
    ResetToTemplate();
}

bool PerformCombatUnit::SetCombatUnit(const CSRef<CombatUnit>& cu) {
    if (!cu) {
        Util::LogError("SetCombatUnit: 没有战斗单位");
        return false;
    }
    if (cu->userData().has_value()) {
        Util::LogError(fmt::format("CombatUnit {0} 已经被关联", cu->name()));
        return false;
    }
    mCombatUnit = cu;
    // Written directly instead of through BindPerform, as the test above has shown that the user
    // data is empty.
    cu->userData(SelfHandle());
    cu->onDestroyed.Add({this, &PerformCombatUnit::OnDestroyed});
    OrbSyncTransform::SyncTransform(GetGameObject(), *cu, mListenPos, mListenRot, mListenSca);
    // Facing is shown by the body's blend and by the smooth turner, never copied from the unit.
    cu->onRotationChanged.Remove(mListenRot);
    cu->onMove.Add({this, &PerformCombatUnit::OnMove});
    cu->onCurrentHPChanged.Add({this, &PerformCombatUnit::OnCurrentHPChanged});
    // The event reports later changes only, so the handler is called once by hand, with a change
    // of zero, for the starting value.
    OnCurrentHPChanged(Fix64::Zero);
    cu->onBeAttacked.Add({this, &PerformCombatUnit::OnBeAttacked});
    cu->onDead.Add({this, &PerformCombatUnit::OnDead});
    cu->onKill.Add({this, &PerformCombatUnit::OnKill});
    return true;
}

void PerformCombatUnit::ClearCombatUnit() {
    // False for a null or destroyed unit: there is nothing to unsubscribe from, so the reference
    // is just dropped. This also makes a second call harmless, as when OnDestroy follows
    // SetToCache.
    if (!mCombatUnit) {
        mCombatUnit = nullptr;
        return;
    }
    CombatUnit& cu = *mCombatUnit;
    cu.onMove.Remove({this, &PerformCombatUnit::OnMove});
    cu.onCurrentHPChanged.Remove({this, &PerformCombatUnit::OnCurrentHPChanged});
    cu.onBeAttacked.Remove({this, &PerformCombatUnit::OnBeAttacked});
    cu.onDead.Remove({this, &PerformCombatUnit::OnDead});
    cu.onKill.Remove({this, &PerformCombatUnit::OnKill});
    OrbSyncTransform::ClearSyncTransform(cu, mListenPos, mListenRot, mListenSca);
    cu.onDestroyed.Remove({this, &PerformCombatUnit::OnDestroyed});
    UnbindPerform(cu, SelfHandle());
    mCombatUnit = nullptr;
}

void PerformCombatUnit::OnDestroyed() {
    SetToCache();
}

void PerformCombatUnit::OnMove(const Fix64Vector2& moveDir, const Fix64& /*moveTime*/) {
    // Starts as (0, 0), standing, and keeps that for a zero moveDir. Without a target a moving
    // unit walks forwards, (0, 1); with one, the direction is taken relative to the line to the
    // target, so a retreating unit walks backwards.
    engine::Vector2 goal;
    if (moveDir != Fix64Vector2::zero()) {
        mMoved = true;
        const CombatUnit* unit = mCombatUnit.live();
        const CSRef<CombatUnit> target = unit != nullptr ? unit->target() : nullptr;
        if (!target) {
            goal = {0.0f, 1.0f};
        } else {
            const Fix64Vector2 d = Util::V3ConvertV2(target->position() - unit->position()).normalized();
            goal = MoveInAimFrame(d, moveDir);
        }
    }
    // A repeated goal leaves the running blend alone. This matters because LateUpdate sends the
    // standing goal again in each frame in which a living unit did not move.
    if ((mToFaceDir - goal).Magnitude() <= kSameGoal) {
        return;
    }
    // The blend starts from the direction last written, not from the old goal, so a change halfway
    // through a blend shows no jump.
    mFromFaceDir = mCurrentFaceDir;
    mToFaceDir = goal;
    StopCoroutine(kFaceRoutine);
    if (const engine::Handle<engine::GameObject> go = GetGameObject(); go && go->IsActiveInHierarchy()) {
        StartCoroutine(FaceRoutine(), std::string(kFaceRoutine));
    }
}

engine::Routine PerformCombatUnit::FaceRoutine() {
    // The time follows the distance, so the blend has a constant speed: from (0, 1) to (0, -1) the
    // distance is 2 and the time 2 / kFaceSpeed, twice that from standing to forwards. When start
    // and goal coincide the time is 0 and the loop ends before it divides.
    const float totalTime = (mToFaceDir - mFromFaceDir).Magnitude() / kFaceSpeed;
    float st = 0.0f;
    while (true) {
        st += FrameTime();
        if (st >= totalTime) {
            break;
        }
        mCurrentFaceDir = engine::Vector2::Lerp(mFromFaceDir, mToFaceDir, st / totalTime);
        WriteFaceDir(mCurrentFaceDir);
        co_yield nullptr;
    }
    mCurrentFaceDir = mToFaceDir;
    WriteFaceDir(mCurrentFaceDir);
}

void PerformCombatUnit::WriteFaceDir(engine::Vector2 value) {
    if (mAnimator) {
        mAnimator->SetFloat(kDirX, value.x);
        mAnimator->SetFloat(kDirY, value.y);
        // Judged by the blended value rather than the goal, so the moving flag stays set while the
        // direction fades out and drops when its length is no longer above kMovingAbove.
        mAnimator->SetBool(kMoving, value.Magnitude() > kMovingAbove);
    }
}

void PerformCombatUnit::LateUpdate() {
    // mMoved is set by a non-zero OnMove alone, so it tells whether the unit moved since the
    // previous LateUpdate. A dead or destroyed unit is not sent the standing goal.
    if (!mMoved) {
        if (const CombatUnit* unit = mCombatUnit.live(); unit != nullptr && !unit->isDead()) {
            OnMove(Fix64Vector2::zero(), Fix64::Zero);
        }
    }
    mMoved = false;
}

void PerformCombatUnit::OnCurrentHPChanged(const Fix64& /*addHP*/) {}

void PerformCombatUnit::OnBeAttacked(IHiter* /*hiter*/, const Fix64& /*damage*/, const Fix64& /*realDamage*/,
                                     const Fix64Vector3& /*beAttackPos*/,
                                     const Fix64Vector3& /*beAttackDir*/) {
    if (mAnimator) {
        mAnimator->SetTrigger(kDamage);
    }
    if (mBeAttackedAudioCacher) {
        mBeAttackedAudioCacher->Play(GetTransform().GetPosition());
    }
    if (mChangeColor) {
        mChangeColor->ColorToWhite(kFlashTime);
    }
}

// Death leaves the unit bound and the object in place, so the animation can be seen; the return to
// the pool comes with OnDestroyed.
void PerformCombatUnit::OnDead(IHiter* /*hiter*/, const Fix64& /*damage*/, const Fix64& /*realDamage*/,
                               const Fix64Vector3& /*beAttackPos*/, const Fix64Vector3& /*beAttackDir*/) {
    if (mAnimator) {
        mAnimator->SetTrigger(kDie);
    }
    if (mDeadAudioCacher) {
        mDeadAudioCacher->Play(GetTransform().GetPosition());
    }
    if (mChangeColor) {
        mChangeColor->ColorToWhite(kFlashTime);
    }
}

void PerformCombatUnit::OnKill(const CSRef<CombatUnit>& /*beAttackedCU*/, IHiter* /*hiter*/,
                               const Fix64& /*damage*/, const Fix64Vector3& /*attackPos*/,
                               const Fix64Vector3& /*attackDir*/) {}

void PerformCombatUnit::AnimatorSetLayerWeight(std::string_view layerName, float weight) {
    if (!mAnimator) {
        return;
    }
    const int index = mAnimator->GetLayerIndex(layerName);
    // An unknown layer name gives a negative index and is ignored.
    if (index >= 0) {
        mAnimator->SetLayerWeight(index, weight);
    }
}

void PerformCombatUnit::AnimatorSmoothSetLayerWeight(std::string_view layerName, float weight, float time) {
    // One routine per layer name: the older one is stopped first, or both would write the same
    // weight in turn. A finished routine keeps its entry until the next call for that layer or
    // until SetToCache.
    if (const auto found = mAnimatorSmoothSetLayer.find(layerName); found != mAnimatorSmoothSetLayer.end()) {
        if (found->second) {
            StopCoroutine(found->second);
        }
        mAnimatorSmoothSetLayer.erase(found);
    }
    const engine::Handle<engine::GameObject> go = GetGameObject();
    if (!go || !go->IsActiveInHierarchy()) {
        // Nothing runs on a parked object: the weight is set at once.
        AnimatorSetLayerWeight(layerName, weight);
        return;
    }
    // An owned copy, because the routine and the map outlive the caller's string_view.
    std::string name(layerName);
    auto routine = StartCoroutine(SmoothLayerRoutine(name, weight, time));
    mAnimatorSmoothSetLayer.emplace(std::move(name), std::move(routine));
}

engine::Routine PerformCombatUnit::SmoothLayerRoutine(std::string layerName, float weight, float time) {
    if (!mAnimator) {
        co_return;
    }
    const int index = mAnimator->GetLayerIndex(layerName);
    if (index < 0) {
        co_return;
    }
    const float startWeight = mAnimator->GetLayerWeight(index);
    float st = 0.0f;
    while (true) {
        st += FrameTime();
        // A time of 0 leaves here at the first step, before the division, and sets the final
        // weight at once. From 0 to 1 in 0.5 seconds, the weight after 0.2 seconds is 0.4.
        if (st >= time) {
            break;
        }
        mAnimator->SetLayerWeight(index,
                                  std::clamp(startWeight + (weight - startWeight) * (st / time), 0.0f, 1.0f));
        co_yield nullptr;
    }
    mAnimator->SetLayerWeight(index, weight);
}

void PerformCombatUnit::ResetToTemplate() {
    // Foreign objects go first, so the steps below deal with the template's own parts.
    ReleaseForeignChildren();
    if (mChangeColor) {
        mChangeColor->StopAndRecover();
    }
    // The template's hidden flags.
    for (const OwnObject& own : mTemplateObjects) {
        // Parts that no longer exist are skipped, and so is the root, whose active flag is not
        // restored here.
        if (const engine::Handle<engine::GameObject> go(own.object.lock()); go && go != GetGameObject()) {
            go->SetActive(own.activeSelf);
        }
    }
    if (mAnimator && mAnimator->GetSetup()) {
        // Parameters at their defaults, no pending trigger, each layer in its first clip.
        mAnimator->SetSetup(mAnimator->GetSetup());
        // Comes after SetSetup, so the recorded weights are the last ones written. Both counts
        // bound the loop in case the layers differ from those recorded.
        for (std::size_t i = 0; i < mTemplateLayerWeights.size() && i < mAnimator->GetLayerCount(); ++i) {
            mAnimator->SetLayerWeight(static_cast<int>(i), mTemplateLayerWeights[i]);
        }
    }
}

void PerformCombatUnit::RecordTemplateObjects(const engine::Handle<engine::GameObject>& root) {
    // The root is recorded along with its descendants, so an object attached directly to it is
    // found too. The references are weak and keep no part alive.
    mTemplateObjects.push_back(OwnObject{root.Shared(), root->IsActiveSelf()});
    for (const engine::Handle<engine::GameObject>& child : root->GetChildren()) {
        RecordTemplateObjects(child);
    }
}

bool PerformCombatUnit::IsTemplateObject(const engine::GameObject& object) const {
    return std::any_of(mTemplateObjects.begin(), mTemplateObjects.end(),
                       [&object](const OwnObject& own) { return own.object.lock().get() == &object; });
}

void PerformCombatUnit::ReleaseForeignChildren() {
    if (mTemplateObjects.empty()) {
        return;
    }
    for (const OwnObject& own : mTemplateObjects) {
        const engine::Handle<engine::GameObject> go(own.object.lock());
        if (!go) {
            continue;
        }
        for (const engine::Handle<engine::GameObject>& child : go->GetChildren()) {
            if (IsTemplateObject(*child)) {
                continue;
            }
            // Something attached while bound (a stuck arrow, an effect): a pooled object goes back to
            // its pool, anything else is dropped.
            if (const auto pooled = child->GetComponent<PerformCombatObject>()) {
                pooled->SetToCache();
            }
            // Tested again because SetToCache may have moved or destroyed the child. One that has
            // left this parent is not touched; one that still hangs here is detached and
            // destroyed.
            if (child && child->GetParent() == go) {
                child->SetParent(nullptr, true);
                child->Destroy();
            }
        }
    }
}

void PerformCombatUnit::OnDestroy() {
    // Covers an object destroyed while still bound, without passing through SetToCache: the unit's
    // events must not go on calling into it.
    ClearCombatUnit();
}

void PerformCombatUnit::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
    visit(mAnimator);
    visit(m身体);
    visit(m被攻击音效);
    visit(m死亡音效);
    visit(m走路音效);
    visit(mChangeColor);
    visit(mAnimatorEvents);
    visit(mSmoothRotate);
    visit(mBeAttackedAudioCacher);
    visit(mDeadAudioCacher);
}
