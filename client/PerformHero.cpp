/*
 * Shows one hero from two sources: the authoritative hero it is bound to, and a copy of that hero
 * created in the prediction combat. SetCombatUnit does the wiring. The local player's hero takes
 * its position, moves and shots from the copy, while a hero of another player, or a local one
 * without a copy, takes them from the authoritative hero. Moves and positions pass through sample
 * queues that two coroutines play back frame by frame. HP, layer, target and weapon are handed on
 * from the authoritative hero to the copy, and CheckInput turns the player's input into commands
 * for the authoritative and the prediction frame. SetToCache undoes all this before the object
 * serves another hero.
 */
#include "client/PerformHero.h"

#include "client/ChangeColor.h"
#include "client/CombatInput.h"
#include "client/CombatObjectCacher.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PredictedWeaponPerform.h"
#include "client/SmoothRotate.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/WeaponInterface.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Quaternion.h"
#include "engine/Renderer.h"
#include "foundation/Localization.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"

#include <fmt/format.h>

#include <memory>

namespace {

constexpr const char* kSampleMoveDirsRoutine = "SampleMoveDirs";
constexpr const char* kSampleMovePathesRoutine = "SampleMovePathes";
constexpr const char* kDelaySetRoutine = "DelaySetNotMePrePosition";
constexpr std::string_view kCampMaterialA = HeroTemplates::kCampMaterialA;
constexpr std::string_view kCampMaterialB = HeroTemplates::kCampMaterialB;

float FrameTime() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

// Empty as long as the game mode holder, its prediction mode or that mode's combat is absent;
// CreatePreHero then goes without a copy.
CSRef<Combat> PredictionCombat() {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    const CSRef<GameMode> pre = holder ? holder->preGameMode() : CSRef<GameMode>();
    return pre ? pre->combat() : CSRef<Combat>();
}

bool MeEntered() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    return me && me->isMeEntered();
}

} // namespace

PerformHero::PerformHero() = default;

// Only the references set up on the template are copied. The prediction copy, the shown weapon and
// the samples belong to one bound hero and are left out.
PerformHero::PerformHero(const PerformHero& other)
    : PerformCombatUnit(other)
    , m图标(other.m图标)
    , m双手武器挂点(other.m双手武器挂点)
    , m单手武器挂点(other.m单手武器挂点) {}

PerformHero::~PerformHero() = default;

// Derived from the base's unit on each call, so there is no second reference to keep in step. The
// result is empty while nothing is bound, which is why the event handlers test it.
CSRef<Hero> PerformHero::hero() const {
    return Hero::From(combatUnit());
}

bool PerformHero::SetCombatUnit(const CSRef<CombatUnit>& cu) {
    // The type is checked before the base binds anything, so a unit that is no hero, or an empty
    // reference, is refused without leaving traces.
    const CSRef<Hero> h = Hero::From(cu);
    if (!h) {
        Util::LogError(fmt::format("PerformHero: {0} 不是英雄", cu ? cu->name() : std::string()));
        return false;
    }
    if (!PerformCombatUnit::SetCombatUnit(cu)) {
        return false;
    }
    h->onShootWeaponChanged.Add({this, &PerformHero::OnShootWeaponChanged});
    // The listener reports later changes only; a weapon the hero already holds has to be picked up
    // by this direct call.
    OnShootWeaponChanged();
    h->onRevive.Add({this, &PerformHero::OnRevive});
    h->onChangeTarget.Add({this, &PerformHero::OnChangeTarget});
    h->onLostTarget.Add({this, &PerformHero::OnLostTarget});
    h->onShoot.Add({this, &PerformHero::OnAttack});

    // The view is placed here and by the smoothing, never copied from the hero; facing comes from
    // the move samples.
    OrbSyncTransform::ClearSyncTransform(*h, mListenPos, mListenRot, mListenSca);
    // OnMove is reached through OnSampleMove instead, with the queued directions. With the direct
    // listener left in place, each move would drive the movement blend a second time.
    h->onMove.Remove({static_cast<PerformCombatUnit*>(this), &PerformCombatUnit::OnMove});

    mSampleMovePathes.Clear();
    mSampleMoveDirs.Clear();
    mIsMe = MyGamePlayer::IsMe(h);
    const bool hasCopy = CreatePreHero(h);

    // OnCurrentHPChangedHasPre calls OnCurrentHPChanged itself, so the base's listener has to go
    // or one change of HP would be shown twice.
    h->onCurrentHPChanged.Remove(
        {static_cast<PerformCombatUnit*>(this), &PerformCombatUnit::OnCurrentHPChanged});
    h->onCurrentHPChanged.Add({this, &PerformHero::OnCurrentHPChangedHasPre});
    h->onLayerChanged.Add({this, &PerformHero::OnLayerChanged});

    // Both conditions count. A hero of another player stays on the authoritative events even
    // though it has a copy, and a local hero whose copy could not be created does the same.
    mAttackOnCopy = mIsMe && hasCopy;
    if (mAttackOnCopy) {
        h->onPositionChanged.Add({this, &PerformHero::OnPositionChanged});
        mPreHero->onPositionChanged.Add({this, &PerformHero::OnMePrePositionChanged});
        mPreHero->onMove.Add({this, &PerformHero::OnMoveHasPre});
        // The shot is shown when the copy fires. Keeping the listener installed above would set
        // the attack trigger again when the authoritative hero fires the same shot.
        h->onShoot.Remove({this, &PerformHero::OnAttack});
        mPreHero->onShoot.Add({this, &PerformHero::OnAttack});
    } else {
        // Also the local hero when it has no copy: it is then shown from the authoritative state.
        h->onLookAt.Add({this, &PerformHero::OnLookAt});
        h->onPositionChanged.Add({this, &PerformHero::OnNotMePrePositionChanged});
        StartCoroutine(DelaySetNotMePrePosition(), kDelaySetRoutine);
        h->onMove.Add({this, &PerformHero::OnMoveHasPre});
    }
    // Both loops are endless and end only when stopped, so they are started under names by which
    // SetToCache can find them.
    StartCoroutine(SampleMoveDirs(), kSampleMoveDirsRoutine);
    StartCoroutine(SampleMovePathes(), kSampleMovePathesRoutine);
    ShowCamp(h);

    const auto self = engine::HandleCast<PerformHero>(SelfHandle());
    HeroWidgets::CreateTopState(self);
    HeroWidgets::CreateTeammateMark(self);
    return true;
}

// The copy is owned by the prediction player that the player's own presentation holds, so that
// presentation has to exist before the hero's. A false result is no reason to refuse the binding:
// SetCombatUnit goes on with the authoritative hero alone.
bool PerformHero::CreatePreHero(const CSRef<Hero>& h) {
    const CSRef<Combat> preCombat = PredictionCombat();
    const CSRef<CombatPlayer> cplayer = h->combatPlayer();
    const auto playerPerform = cplayer ? PerformOf<PerformCombatPlayer>(*cplayer) : nullptr;
    const CSRef<CombatPlayer> prePlayer =
        playerPerform ? playerPerform->preCombatPlayer() : CSRef<CombatPlayer>();
    if (!preCombat || !prePlayer) {
        Util::LogError(fmt::format("Hero {0} 没有预测副本", h->name()));
        return false;
    }
    mPreHero = h->Instantiate(preCombat, prePlayer, h->campId(), h->name() + "_Perform", h->position(),
                              h->rotation());
    if (!mPreHero) {
        Util::LogError(fmt::format("Hero {0} 没有预测副本", h->name()));
        return false;
    }
    // The copy names the same presentation as the authoritative hero, so a lookup from either of
    // them arrives at this object. DestroyPreHero takes the entry out again.
    mPreHero->userData(SelfHandle());
    mPreHero->ChangeCampId(h->campId());
    mPreHero->position(h->position());
    mPreHero->rotation(h->rotation());
    return true;
}

// Removes the listeners of both branches of SetCombatUnit without asking which one was taken. A
// listener added there needs its counterpart here, or a pooled object would go on reacting to its
// former hero.
void PerformHero::RemoveListeners(const CSRef<Hero>& h) {
    h->onShootWeaponChanged.Remove({this, &PerformHero::OnShootWeaponChanged});
    h->onRevive.Remove({this, &PerformHero::OnRevive});
    h->onChangeTarget.Remove({this, &PerformHero::OnChangeTarget});
    h->onLostTarget.Remove({this, &PerformHero::OnLostTarget});
    h->onShoot.Remove({this, &PerformHero::OnAttack});
    h->onCurrentHPChanged.Remove({this, &PerformHero::OnCurrentHPChangedHasPre});
    h->onLayerChanged.Remove({this, &PerformHero::OnLayerChanged});
    h->onPositionChanged.Remove({this, &PerformHero::OnPositionChanged});
    h->onLookAt.Remove({this, &PerformHero::OnLookAt});
    h->onPositionChanged.Remove({this, &PerformHero::OnNotMePrePositionChanged});
    h->onMove.Remove({this, &PerformHero::OnMoveHasPre});
    if (mPreHero) {
        mPreHero->onPositionChanged.Remove({this, &PerformHero::OnMePrePositionChanged});
        mPreHero->onMove.Remove({this, &PerformHero::OnMoveHasPre});
        mPreHero->onShoot.Remove({this, &PerformHero::OnAttack});
    }
}

void PerformHero::ClearCombatUnit() {
    // This has to happen before the base lets go of the unit, because hero() is derived from it.
    if (const CSRef<Hero> h = hero()) {
        RemoveListeners(h);
    } else if (CombatUnit* gone = combatUnit().get()) {
        // A destroyed hero keeps no listeners worth removing, but lets go of this object.
        UnbindPerform(*gone, SelfHandle());
    }
    PerformCombatUnit::ClearCombatUnit();
}

// The order matters. The routines stop first, since they move the transform and feed the movement
// blend in each frame. The base call then unbinds, and RemoveListeners still needs mPreHero to
// take its listeners off the copy; that is why DestroyPreHero follows later.
void PerformHero::SetToCache() {
    StopCoroutine(std::string_view(kSampleMoveDirsRoutine));
    StopCoroutine(std::string_view(kSampleMovePathesRoutine));
    StopCoroutine(std::string_view(kDelaySetRoutine));
    PerformCombatUnit::SetToCache();
    mPerformShootWeapon = nullptr;
    mSampleMoveDirs.Clear();
    mSampleMovePathes.Clear();
    if (smoothRotate()) {
        smoothRotate()->ResetState();
    }
    // A hero returned while its copy lives (leaving the match, a refused binding) takes the copy along.
    DestroyPreHero();
    ShowDead(false);
    mIsMe = false;
    mAttackOnCopy = false;
    // Times left from an earlier use could block the next one. If the clock passed to CheckInput
    // starts lower again, a stored 100 against a new time of 5 gives -95, which does not exceed
    // the interval, and the pick-up would be ignored.
    lastPickUpTime = 0.0;
    lastChangeMagazineTime = 0.0;
}

void PerformHero::DestroyPreHero() {
    if (mPreHero) {
        mPreHero->Destroy();
    }
    // After Destroy the reference itself may test as empty, so the object is reached through the
    // raw pointer to clear its user data. A second call finds mPreHero null and does nothing,
    // which OnDestroyed relies on, as SetToCache has already been here.
    if (Hero* copy = mPreHero.get()) {
        copy->userData({});
    }
    mPreHero = nullptr;
}

void PerformHero::OnDestroyed() {
    SetToCache();
    DestroyPreHero();
}

void PerformHero::OnShootWeaponChanged() {
    const CSRef<Hero> h = hero();
    const CSRef<IWeapon> weapon = h ? h->shootWeapon() : CSRef<IWeapon>();
    if (!weapon) {
        mPerformShootWeapon = nullptr;
        if (mPreHero) {
            mPreHero->SetShootWeapon(nullptr, mPreHero->position());
        }
        return;
    }
    mPerformShootWeapon = PerformOf<PerformCombatObject>(*weapon);
    // A weapon presentation that supports prediction must build its prediction weapon before the
    // hero copy can be given it. The copy never receives the authoritative weapon: without a
    // predicted one it gets an empty reference.
    auto* predicted = dynamic_cast<PredictedWeaponPerform*>(mPerformShootWeapon.Get());
    if (predicted != nullptr) {
        predicted->CreatePreperform();
    }
    if (mPreHero) {
        mPreHero->SetShootWeapon(predicted != nullptr ? predicted->preShootWeapon() : CSRef<IWeapon>(),
                                 mPreHero->position());
    }
}

void PerformHero::OnAttack() {
    if (animator()) {
        animator()->SetTrigger(kAttack);
    }
}

void PerformHero::OnDead(IHiter* hiter, const Fix64& damage, const Fix64& realDamage,
                         const Fix64Vector3& beAttackPos, const Fix64Vector3& beAttackDir) {
    PerformCombatUnit::OnDead(hiter, damage, realDamage, beAttackPos, beAttackDir);
    ShowDead(true);
    // With both weights at zero neither layer blends over the death animation. OnRevive raises the
    // stand-by layer again.
    AnimatorSetLayerWeight(kStandBy, 0.0f);
    AnimatorSetLayerWeight(kPrepareAttack, 0.0f);
    // The sampling routine keeps running while the hero is dead, so directions still queued would
    // go on moving the legs and turning the body.
    mSampleMoveDirs.Clear();
    if (mPreHero) {
        mPreHero->target(nullptr);
    }
}

void PerformHero::OnRevive(const CSRef<CombatUnit>& /*cu*/) {
    const CSRef<Hero> h = hero();
    if (!h) {
        return;
    }
    // The revived hero may stand far from where it died. The view jumps there and the queued path
    // is dropped, otherwise the smoothing would walk the body across the map along old points.
    GetTransform().SetPosition(OrbUtil::Convert(h->position()));
    mSampleMovePathes.Clear();
    if (mPreHero) {
        mPreHero->position(h->position());
    }
    if (animator()) {
        // A death trigger that the controller has not consumed yet would fire after the revival
        // and lay the hero down again.
        animator()->ResetTrigger(kDie);
        animator()->SetTrigger(kIdel);
    }
    AnimatorSetLayerWeight(kStandBy, 1.0f);
    ShowDead(false);
}

void PerformHero::ShowDead(bool dead) {
    // The tilt is meant for a separate body object. If the body were this object itself, the
    // rotation would overwrite the facing that the smooth turner keeps on it.
    if (const engine::Handle<engine::GameObject>& shown = body(); shown && shown != GetGameObject()) {
        shown->GetTransform().SetLocalRotation(dead ? engine::Quaternion::Euler(kDeadTilt, 0.0f, 0.0f)
                                                    : engine::Quaternion::Identity());
    }
}

void PerformHero::OnChangeTarget() {
    AnimatorSmoothSetLayerWeight(kStandBy, 0.0f, kLayerBlendTime);
    AnimatorSmoothSetLayerWeight(kPrepareAttack, 1.0f, kLayerBlendTime);
    if (!mPreHero) {
        return;
    }
    const CSRef<Hero> h = hero();
    const CSRef<CombatUnit> target = h ? h->target() : CSRef<CombatUnit>();
    const auto targetPerform = target ? PerformOf<PerformHero>(*target) : nullptr;
    // The copy lives in the prediction combat, so it has to aim at the target's own copy and not
    // at the authoritative unit. That copy is found through the target's presentation.
    if (!targetPerform || !targetPerform->preHero()) {
        Util::LogError(fmt::format("Hero {0} 的目标没有英雄表现", h ? h->name() : std::string()));
        return;
    }
    mPreHero->target(targetPerform->preHero());
}

void PerformHero::OnLostTarget() {
    AnimatorSmoothSetLayerWeight(kStandBy, 1.0f, kLayerBlendTime);
    AnimatorSmoothSetLayerWeight(kPrepareAttack, 0.0f, kLayerBlendTime);
    if (mPreHero) {
        mPreHero->target(nullptr);
    }
}

// HP flows one way, from the authoritative hero to the copy. The whole current value is written,
// not the difference, so a deviation in the copy ends with the next change.
void PerformHero::OnCurrentHPChangedHasPre(const Fix64& addHP) {
    OnCurrentHPChanged(addHP);
    const CSRef<Hero> h = hero();
    if (mPreHero && h) {
        mPreHero->SetHP(h->currentHP());
    }
}

void PerformHero::OnLayerChanged() {
    const CSRef<Hero> h = hero();
    if (mPreHero && h) {
        mPreHero->layer(h->layer());
    }
}

// Installed only where the hero is shown from the authoritative state; with attacks on the copy,
// turning comes from the move samples alone.
void PerformHero::OnLookAt(const Fix64Vector2& aim) {
    if (smoothRotate()) {
        smoothRotate()->RotateBySpeed(OrbUtil::Convert(aim), kLookAtTurnSpeed);
    }
}

// The local hero takes the predicted position directly, without the path queue, so the player's
// own movement appears without the delay of smoothing.
void PerformHero::OnMePrePositionChanged() {
    if (mPreHero) {
        GetTransform().SetPosition(OrbUtil::Convert(mPreHero->position()));
    }
}

// Moves are queued with their duration for SampleMoveDirs to play. A direction that Add hands back
// will not be played later, so it is shown at once.
void PerformHero::OnMoveHasPre(const Fix64Vector2& moveDir, const Fix64& moveTime) {
    if (const auto dropped = mSampleMoveDirs.Add(moveDir, moveTime)) {
        OnSampleMove(*dropped);
    }
}

// Shows one sampled direction. Facing has an order of precedence: a hero with a target turns to
// that target, even while walking elsewhere, and only a hero without one turns the way it moves.
void PerformHero::OnSampleMove(Fix64Vector2 moveDir) {
    OnMove(moveDir, Fix64::Zero);
    if (!smoothRotate()) {
        return;
    }
    const CSRef<Hero> h = hero();
    const CSRef<CombatUnit> target = h ? h->target() : CSRef<CombatUnit>();
    if (target) {
        const auto targetPerform = PerformOf<PerformCombatObject>(*target);
        if (!targetPerform) {
            return; // a target without presentation: nothing to turn to
        }
        const engine::Vector3 me = GetTransform().GetPosition();
        const engine::Vector3 at = targetPerform->GetTransform().GetPosition();
        // Height is left out, so a target on higher ground does not shorten the direction. From
        // (1, 0, 1) to (4, 2, 5) the flat offset is (3, 0, 4) with length 5, which gives (0.6,
        // 0.8) for the turner. The length test below leaves the facing alone when both stand on
        // the same spot and there is no direction.
        const engine::Vector3 d = engine::Vector3(at.x - me.x, 0.0f, at.z - me.z).Normalized();
        if (d.Magnitude() > 0.001f) {
            smoothRotate()->RotateBySpeed({d.x, d.z}, kTargetTurnSpeed);
        }
        return;
    }
    smoothRotate()->RotateBySpeed(OrbUtil::Convert(moveDir), kMoveTurnSpeed);
}

void PerformHero::OnNotMePrePositionChanged() {
    const CSRef<Hero> h = hero();
    if (!h) {
        return;
    }
    // Until the local player has entered, the copy is left where it was created;
    // DelaySetNotMePrePosition makes up for the changes skipped here.
    if (mPreHero && MeEntered()) {
        mPreHero->position(h->position());
    }
    // A position that Add hands back is not to be walked to, so the view is put there directly.
    // Other positions wait in the queue for SampleMovePathes.
    if (const auto jump = mSampleMovePathes.Add(OrbUtil::Convert(h->position()))) {
        GetTransform().SetPosition(*jump);
    }
}

// Looks once per frame whether the local player has entered, then sets the copy's position a
// single time. Without it, a hero that stands still after that moment would leave its copy at the
// place of its creation, since OnNotMePrePositionChanged runs only on a change.
engine::Routine PerformHero::DelaySetNotMePrePosition() {
    while (!MeEntered()) {
        co_yield nullptr;
    }
    const CSRef<Hero> h = hero();
    if (mPreHero && h) {
        mPreHero->position(h->position());
    }
}

engine::Routine PerformHero::SampleMoveDirs() {
    while (true) {
        OnSampleMove(mSampleMoveDirs.Play(Fix64::FromFloat(FrameTime())));
        co_yield nullptr;
    }
}

engine::Routine PerformHero::SampleMovePathes() {
    while (true) {
        // The hero is looked up anew in each frame, because it can go away while the routine is
        // still running; such a frame is passed over.
        const CSRef<Hero> h = hero();
        if (h) {
            mSampleMovePathes.Walk(GetTransform(), h->moveSpeed().AsFloat(), FrameTime());
        }
        co_yield nullptr;
    }
}

// Collects the commands of one input step. What goes into both frames is predicted locally as well
// as sent through the authoritative one; what goes into the first alone shows its effect only from
// there.
void PerformHero::CheckInput(Frame& frame, Frame& preFrame, double time, float deltaTime) {
    // The weapon is asked before the early returns below, so its commands depend neither on a
    // CombatInput instance nor on whether moving is possible.
    if (auto* weapon = dynamic_cast<HeroCommandSource*>(mPerformShootWeapon.Get())) {
        weapon->CheckInput(frame, preFrame, time, deltaTime);
    }
    const engine::Handle<CombatInput> input = CombatInput::instance();
    if (!input) {
        return;
    }
    // A held button gives at most one command per interval, as the time is stored only when a
    // command is made.
    if (input->拾取武器() && time - lastPickUpTime > kPickUpInterval) {
        lastPickUpTime = time;
        // Picking up is not predicted: the command goes into the authoritative frame alone, unlike
        // the reload and the move below.
        frame.AddCommand(std::make_shared<CCPickUpWeapon>());
    }
    if (input->换弹匣() && time - lastChangeMagazineTime > kChangeMagazineInterval) {
        lastChangeMagazineTime = time;
        const auto reload = std::make_shared<CCChangeMagazine>();
        frame.AddCommand(reload);
        preFrame.AddCommand(reload);
    }
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    // While enableAnyMove() is true, no CCMove is made here. Pick-up and reload are already
    // handled by then, so they are not affected.
    if (me && me->enableAnyMove()) {
        return;
    }
    engine::Vector2 dir = input->移动方向();
    // The squared length is compared, so kMinMoveInput is a squared limit too: an input of (0.3,
    // 0.4) counts as 0.09 + 0.16 = 0.25, not as its length 0.5.
    if (dir.x * dir.x + dir.y * dir.y <= kMinMoveInput) {
        return;
    }
    // Both axes are negated, which is a half turn and not a mirror image: (0.6, 0.8) becomes
    // (-0.6, -0.8).
    if (me && me->GetOppositeZ()) {
        dir = engine::Vector2(-dir.x, -dir.y);
    }
    // The floats become fixed-point numbers once, and both frames share the one command, so
    // prediction and authority work with identical values.
    const auto move = std::make_shared<CCMove>(Fix64Vector2(Fix64::FromFloat(dir.x), Fix64::FromFloat(dir.y)),
                                               Fix64::FromFloat(deltaTime));
    frame.AddCommand(move);
    preFrame.AddCommand(move);
}

void PerformHero::ShowCamp(const CSRef<Hero>& h) {
    const engine::Handle<engine::GameObject> shown = body();
    const auto renderer = shown ? shown->GetComponentInChildren<engine::Renderer>() : nullptr;
    if (!renderer) {
        return;
    }
    std::string_view path;
    switch (h->campId()) {
    case CampId::CampA:
        path = kCampMaterialA;
        break;
    case CampId::CampB:
        path = kCampMaterialB;
        break;
    default:
        // A hero of neither camp keeps the material it already has.
        return;
    }
    if (auto material = engine::Engine::Current().GetResources().Load<engine::Material>(path)) {
        renderer->SetSharedMaterial(std::move(material));
        if (changeColor()) {
            // This has to follow the swap, so that what the flasher reads again is the new
            // material.
            changeColor()->ReGet();
        }
    } else {
        Util::LogError(fmt::format("非法resPath {0}", path));
    }
}

void PerformHero::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatUnit::VisitReferences(visit);
    visit(m图标);
    visit(m双手武器挂点);
    visit(m单手武器挂点);
    visit(mPerformShootWeapon);
}

// --- templates and texts ------------------------------------------------------------------------------

engine::Handle<PerformHero> PerformHero::LoadPerformHeroByHeroType(std::string_view heroType) {
    const std::string path = std::string(kTemplateFolder) + std::string(heroType);
    const engine::Handle<engine::GameObject> root = engine::Engine::Current().GetResources().LoadPrefab(path);
    const engine::Handle<PerformHero> tmpl = root ? root->GetComponent<PerformHero>() : nullptr;
    // One test covers a missing prefab and a prefab without a PerformHero component; both are
    // logged and give an empty handle.
    if (!tmpl) {
        Util::LogError(fmt::format("非法resPath {0}", path));
    }
    return tmpl;
}

engine::Handle<PerformHero> PerformHero::LoadPerformHeroByHeroType(HeroType heroType) {
    return LoadPerformHeroByHeroType(HeroTypeName(heroType));
}

// Returns a bound copy or nothing. Without a template no pool is touched, and a copy whose binding
// fails has already been handed back when the caller sees the empty result.
engine::Handle<PerformHero> PerformHero::CreatePerformHero(const CSRef<Hero>& h) {
    const engine::Handle<PerformHero> tmpl = LoadPerformHeroByHeroType(h->heroType());
    if (!tmpl) {
        return nullptr;
    }
    const auto perform = engine::HandleCast<PerformHero>(CombatObjectCacher::GetCacher(tmpl)->GetFromCache());
    if (!perform) {
        return nullptr;
    }
    if (!perform->SetCombatUnit(h)) {
        // The copy taken from the pool goes back rather than staying active at the origin.
        perform->SetToCache();
        return nullptr;
    }
    return perform;
}

void PerformHero::InitResources() {
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        const CSRef<Hero> h = CSDynamicCast<Hero>(cobj);
        if (!h) {
            return false;
        }
        // A hero of type None is still claimed by the true below, but gets no presentation. False
        // is kept for objects that are not heroes.
        if (h->heroType() != HeroType::None) {
            CreatePerformHero(h);
        }
        return true;
    });
    // Types missing from this list are not preloaded, but still work, because CreatePerformHero
    // loads the template when the first such hero appears.
    PerformCombat::RegisterCreateCache([] {
        for (const HeroType type :
             {HeroType::FireWaterfall, HeroType::KillerX, HeroType::PinkHairLoli, HeroType::GhostSword}) {
            PerformCombat::PreCacheTemplate(LoadPerformHeroByHeroType(type), kCopies);
        }
    });
}

std::string PerformHero::GetHeroName(std::string_view type) {
    return Localization::GetTranslation(fmt::format("Hero/{0}", type));
}
std::string PerformHero::GetHeroName(HeroType type) {
    return GetHeroName(HeroTypeName(type));
}
// The suffix follows the type without a separator, so the type "KillerX" is looked up as
// "Hero/KillerX介绍". The translation table has to use exactly these keys.
std::string PerformHero::GetHeroIntroduction(std::string_view type) {
    return Localization::GetTranslation(fmt::format("Hero/{0}介绍", type));
}
std::string PerformHero::GetHeroIntroduction(HeroType type) {
    return GetHeroIntroduction(HeroTypeName(type));
}
std::string PerformHero::GetHeroSpecial(std::string_view type) {
    return Localization::GetTranslation(fmt::format("Hero/{0}特殊", type));
}
// The value name is appended directly to the type as well, so a value name equal to one of the
// fixed suffixes above would read the same entry.
std::string PerformHero::GetHeroValueName(std::string_view type, std::string_view valueName) {
    return Localization::GetTranslation(fmt::format("Hero/{0}{1}", type, valueName));
}
std::string PerformHero::GetHeroValueName(HeroType type, std::string_view valueName) {
    return GetHeroValueName(HeroTypeName(type), valueName);
}

// Callers get CampId::None while no hero is bound, so they need no check of their own before
// asking.
CampId PerformHero::holderCampId() const {
    const CSRef<Hero> h = hero();
    return h ? h->campId() : CampId::None;
}
