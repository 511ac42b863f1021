/*
 * Turns the events of a shooting weapon into what the player sees and hears: flying ammo, muzzle
 * effects, sounds, animator triggers and ejected casings, nearly all drawn from shared pools.
 * CreatePreperform picks the one weapon whose events are followed, the prediction copy for the
 * local player and the weapon itself for other heroes, and DestroyPreperform or ClearWeapon
 * unsubscribes again. After a local reload, Update steps a small state machine that compares the
 * copy's ammo count with the real weapon's and realigns the copy if they stay apart. CheckInput
 * works in the other direction and puts a shoot command into the real and the prediction frame.
 */
#include "client/PerformShootWeapon.h"

#include "client/CombatInput.h"
#include "client/PerformAmmo.h"
#include "client/WeaponHolderPerform.h"
#include "combat/Ammo.h"
#include "combat/Combat.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"

#include <fmt/format.h>

namespace {

// One preload of the weapon repeats the ammo templates' own preload this many times, while the
// pools holding the ammo objects get a single AddCache call each.
constexpr int kAmmoCacheCalls = 40;
constexpr int kAmmoAdd = 40;
constexpr int kAmmoMax = 100;
constexpr int kShootEffectAdd = 2;
constexpr int kShootEffectMax = 40;
constexpr int kShootAudioAdd = 2;
constexpr int kShootAudioMax = 20;
constexpr int kChangeMagazineAudioAdd = 10;
constexpr int kChangeMagazineAudioMax = 10;
constexpr int kCasingsAdd = 10;
constexpr int kCasingsMax = 100;
constexpr int kCasingsCacheCalls = 20;

// Whole degrees of turn about the up axis. With the upper bound left out, the yaw runs from 90 to
// 179, so a casing leaves sideways to backwards relative to the shot.
constexpr int kCaseYawMin = 90;
constexpr int kCaseYawMaxExclusive = 180;
constexpr float kCasePitch = -45.0f;

const engine::Time& EngineTime() {
    return engine::Engine::Current().GetTime();
}

// Pools are keyed by the base handle type, so the ammo handle is converted here before each
// lookup.
engine::Handle<PerformCombatObject> AsTemplate(const engine::Handle<PerformAmmo>& ammo) {
    return ammo;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// BulletCasings

void BulletCasings::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
    visit(mRigidbody);
}

// Casings are reused, so the living flag, the age and the position are all set anew for each
// flight.
void BulletCasings::Go(engine::Vector3 position, engine::Vector3 shootDir) {
    mLiving = true;
    mElapsed = 0.0f;
    GetTransform().SetPosition(position);
    engine::Random& random = engine::Engine::Current().GetRandom();
    const int yaw = random.Range(kCaseYawMin, kCaseYawMaxExclusive);
    const engine::Quaternion q =
        engine::Quaternion::AngleAxis(static_cast<float>(yaw), engine::Vector3::Up()) *
        engine::Quaternion::AngleAxis(kCasePitch, engine::Vector3::Right());
    // The pitch is applied first, then the yaw. For a shot along (0, 0, 1) the pitch leaves a
    // horizontal length of about 0.71, which the yaw then swings round.
    engine::Vector3 v = q * shootDir;
    // Replaces the height that the pitch produced, so the pitch matters just for how much
    // horizontal length is weighed against this random height before normalizing.
    v.y = random.Range(弹壳高度随机小, 弹壳高度随机大);
    v = v.Normalized();
    if (mRigidbody) {
        // A reused body could still carry the speed of its previous flight, which would add to the
        // new push.
        mRigidbody->SetVelocity(engine::Vector3::Zero());
        mRigidbody->AddForceAtPosition(v * random.Range(弹壳力量随机小, 弹壳力量随机大), 弹壳力量位置,
                                       engine::ForceMode::Acceleration);
    }
}

void BulletCasings::Update() {
    if (!mLiving) {
        return;
    }
    mElapsed += EngineTime().GetDeltaTime();
    if (mElapsed >= 生存时间) {
        SetToCache();
    }
}

void BulletCasings::SetToCache() {
    // Cleared before the casing goes back, so that an Update on a pooled casing returns early
    // instead of handing it to the pool a second time.
    mLiving = false;
    PerformCombatObject::SetToCache();
}

// ---------------------------------------------------------------------------------------------------
// PerformShootWeapon

PerformShootWeapon::~PerformShootWeapon() = default;

// Looks the pools up once per instance. The keys are the same as in _CreateCombatCache, including
// the effect duration, so the weapon draws on the pools that were preloaded; a different key on
// either side would separate the two.
void PerformShootWeapon::Awake() {
    PerformWeapon::Awake();
    mPerformOurSideAmmoCacher = CombatObjectCacher::GetCacher(AsTemplate(我方弹药));
    mPerformEnemySideAmmoCacher = CombatObjectCacher::GetCacher(AsTemplate(敌方弹药));
    mBulletCasingsCacher = CombatObjectCacher::GetCacher(engine::Handle<PerformCombatObject>(弹壳));
    mPerformOurSideShootEffectCacher = EffectCacher::GetCacher(我方射击光效, 射击光效时间);
    mPerformEnemySideShootEffectCacher = EffectCacher::GetCacher(敌方射击光效, 射击光效时间);
    mShootAudioCacher = AudioCacher::GetCacher(射击音效);
    mChangeMagazineAudioCacher = AudioCacher::GetCacher(换弹匣音效);
}

// A handle field added to this class has to be visited here as well, or a walk over the object's
// references will miss it.
void PerformShootWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformWeapon::VisitReferences(visit);
    visit(我方弹药);
    visit(敌方弹药);
    visit(我方射击光效);
    visit(敌方射击光效);
    visit(射击音效);
    visit(换弹匣音效);
    visit(弹壳);
    visit(mPerformOurSideAmmoCacher);
    visit(mPerformEnemySideAmmoCacher);
    visit(mBulletCasingsCacher);
    visit(mPerformOurSideShootEffectCacher);
    visit(mPerformEnemySideShootEffectCacher);
    visit(mShootAudioCacher);
    visit(mChangeMagazineAudioCacher);
}

// Preloading runs on the template, whose creation step never ran: every pool is looked up by template.
void PerformShootWeapon::_CreateCombatCache() {
    PerformWeapon::_CreateCombatCache();
    for (int i = 0; i < kAmmoCacheCalls; ++i) {
        if (我方弹药) {
            我方弹药->_CreateCombatCache();
        }
        if (敌方弹药) {
            敌方弹药->_CreateCombatCache();
        }
    }
    CombatObjectCacher::GetCacher(AsTemplate(我方弹药))->AddCache(kAmmoAdd, kAmmoMax);
    CombatObjectCacher::GetCacher(AsTemplate(敌方弹药))->AddCache(kAmmoAdd, kAmmoMax);
    EffectCacher::GetCacher(我方射击光效, 射击光效时间)->AddCache(kShootEffectAdd, kShootEffectMax);
    EffectCacher::GetCacher(敌方射击光效, 射击光效时间)->AddCache(kShootEffectAdd, kShootEffectMax);
    AudioCacher::GetCacher(射击音效)->AddCache(kShootAudioAdd, kShootAudioMax);
    AudioCacher::GetCacher(换弹匣音效)->AddCache(kChangeMagazineAudioAdd, kChangeMagazineAudioMax);
    CombatObjectCacher::GetCacher(engine::Handle<PerformCombatObject>(弹壳))
        ->AddCache(kCasingsAdd, kCasingsMax);
    if (弹壳) {
        for (int i = 0; i < kCasingsCacheCalls; ++i) {
            弹壳->_CreateCombatCache();
        }
    }
}

// The cast gives null for a weapon of another kind, so callers test the result before use.
CSRef<ShootWeapon> PerformShootWeapon::shootWeapon() const {
    return CSDynamicCast<ShootWeapon>(mWeapon);
}

CSRef<ShootWeapon> PerformShootWeapon::preShootWeaponCopy() const {
    return CSDynamicCast<ShootWeapon>(mPreWeapon);
}

CSRef<IWeapon> PerformShootWeapon::preShootWeapon() const {
    return preShootWeaponCopy();
}

// Has to make the same choice as CreatePreperform, so that muzzle position and rotation come from
// the weapon whose event is being shown. For the local player there is no fallback to the real
// weapon: without a copy the result is null and ShotEffects plays nothing.
CSRef<ShootWeapon> PerformShootWeapon::shownWeapon() const {
    if (MyGamePlayer::instance() && MyGamePlayer::IsMe(hero())) {
        return preShootWeaponCopy();
    }
    return shootWeapon();
}

// While the local player or the holder is unknown, the weapon counts as our side.
bool PerformShootWeapon::IsOtherCamp() const {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const CSRef<Hero> holder = hero();
    if (!me || !me->gamePlayer() || !holder) {
        return false;
    }
    return holder->campId() != me->gamePlayer()->campId();
}

// The pool kept by Awake is preferred; if it is unset, the lookup by template takes its place.
// AmmoCacher follows the same pattern.
engine::Handle<EffectCacher> PerformShootWeapon::GetShootEffectCacher() const {
    if (IsOtherCamp()) {
        return mPerformEnemySideShootEffectCacher ? mPerformEnemySideShootEffectCacher
                                                  : EffectCacher::GetCacher(敌方射击光效, 射击光效时间);
    }
    return mPerformOurSideShootEffectCacher ? mPerformOurSideShootEffectCacher
                                            : EffectCacher::GetCacher(我方射击光效, 射击光效时间);
}

engine::Handle<CombatObjectCacher> PerformShootWeapon::AmmoCacher(bool otherCamp) const {
    if (otherCamp) {
        return mPerformEnemySideAmmoCacher ? mPerformEnemySideAmmoCacher
                                           : CombatObjectCacher::GetCacher(AsTemplate(敌方弹药));
    }
    return mPerformOurSideAmmoCacher ? mPerformOurSideAmmoCacher
                                     : CombatObjectCacher::GetCacher(AsTemplate(我方弹药));
}

// Null is ignored and leaves the current weapon bound; ClearWeapon is the way to release it.
void PerformShootWeapon::SetWeapon(const CSRef<Weapon>& weapon) {
    if (!weapon) {
        return;
    }
    PerformWeapon::SetWeapon(weapon);
}

void PerformShootWeapon::ClearWeapon() {
    // Unsubscribing comes first, so no shot event arrives while the base class is letting go of
    // the weapon.
    StopListeningShots();
    PerformWeapon::ClearWeapon();
}

// A different source replaces the previous one, and null just ends the listening. Subscribing
// twice to the same weapon would show each shot twice.
void PerformShootWeapon::ListenShots(const CSRef<ShootWeapon>& source) {
    // One set of listeners per binding, whatever number of times the holder asks.
    if (source.get() != nullptr && mShotSource.get() == source.get()) {
        return;
    }
    StopListeningShots();
    if (!source) {
        return;
    }
    source->onShootStart.Add({this, &PerformShootWeapon::OnShootStart});
    source->onShootAmmo.Add({this, &PerformShootWeapon::OnShootAmmo});
    source->onShootFinish.Add({this, &PerformShootWeapon::OnShootFinish});
    source->onChangeMagazine.Add({this, &PerformShootWeapon::OnChangeMagazine});
    mShotSource = source;
}

// Removes the listeners from the remembered source rather than from the current weapon, which may
// have been exchanged since they were added.
void PerformShootWeapon::StopListeningShots() {
    if (ShootWeapon* source = mShotSource.get()) {
        source->onShootStart.Remove({this, &PerformShootWeapon::OnShootStart});
        source->onShootAmmo.Remove({this, &PerformShootWeapon::OnShootAmmo});
        source->onShootFinish.Remove({this, &PerformShootWeapon::OnShootFinish});
        source->onChangeMagazine.Remove({this, &PerformShootWeapon::OnChangeMagazine});
    }
    mShotSource = nullptr;
}

void PerformShootWeapon::CreatePreperform() {
    if (!mWeapon) {
        return;
    }
    if (MyGamePlayer::instance() && MyGamePlayer::IsMe(hero())) {
        // The order matters: the base call comes before the copy is used, ResetValue then aligns
        // it with the real weapon, and listening starts last, so that on a fresh binding a reload
        // begun by ResetValue is not presented.
        PerformWeapon::CreatePreperform();
        ResetValue();
        ListenShots(preShootWeaponCopy());
        return;
    }
    ListenShots(shootWeapon());
}

void PerformShootWeapon::DestroyPreperform() {
    StopListeningShots();
    // Drops a pending ammo comparison, which must not carry over to a later copy.
    mCheckPhase = CheckPhase::Idle;
    PerformWeapon::DestroyPreperform();
}

// Converts the reload time to a whole animator value, 10 divided by the time, rounded half up: 2 s
// gives 5, 3 s gives 3 (3.33 + 0.5, floored) and 4 s gives 3 (2.5 + 0.5). Zero or negative times
// would break the division, so they take the maximum, and the error is logged once instead of at
// each equip.
int PerformShootWeapon::ChangeMagazineSpeed(Fix64 changeMagazineCD) {
    if (changeMagazineCD <= Fix64::Zero) {
        if (!mLoggedSpeed) {
            mLoggedSpeed = true;
            Util::LogError(fmt::format("换弹匣CD {0} 不大于0, ChangeMagazineSpeed 取 {1}",
                                       changeMagazineCD.AsFloat(), kMaxChangeMagazineSpeed));
        }
        return kMaxChangeMagazineSpeed;
    }
    const Fix64 speed = Fix64::Floor(Fix64::Ten / changeMagazineCD + Fix64::Half);
    return Fix64::ToInt(speed);
}

void PerformShootWeapon::OnEquip() {
    PerformWeapon::OnEquip();
    const CSRef<ShootWeapon> weapon = shootWeapon();
    WeaponHolderPerform* holder = performHero();
    if (!weapon || holder == nullptr) {
        return;
    }
    const engine::Handle<engine::AnimationController> animator = holder->weaponAnimator();
    engine::Handle<engine::GameObject> mount;
    // The hold type decides both the animator flag, true for one hand, and the mount. Another hold
    // type leaves flag and parent as they are, yet the reload speed below is still set.
    switch (weapon->holdType()) {
    case HoldType::双手:
        if (animator) {
            animator->SetBool("OneOrTowHands", false);
        }
        mount = holder->twoHandsMount();
        break;
    case HoldType::单手:
        if (animator) {
            animator->SetBool("OneOrTowHands", true);
        }
        mount = holder->oneHandMount();
        break;
    default:
        break;
    }
    if (mount) {
        OrbUtil::AttachAndCleanLocal(*mount, *GetGameObject());
    }
    if (animator) {
        animator->SetInteger("ChangeMagazineSpeed", ChangeMagazineSpeed(weapon->changeMagazineCD()));
    }
    if (模型 && 手持挂点) {
        OrbUtil::AttachAndKeepLocal(*手持挂点, *模型);
    }
}

void PerformShootWeapon::SetAttackTrigger() {
    if (WeaponHolderPerform* holder = performHero()) {
        if (const auto animator = holder->weaponAnimator()) {
            animator->SetTrigger("Attack");
        }
    }
}

// Effect, sound and attack motion each have their own configured moment, and those matching the
// given one run. With the effect set to 射击开始 and the sound to 射击完毕, OnShootStart shows the effect
// and OnShootFinish plays the sound. The per-ammo moment is handled in OnShootAmmo, which also
// knows the ammo.
void PerformShootWeapon::ShotEffects(射击效果触发 trigger) {
    const CSRef<ShootWeapon> w = shownWeapon();
    if (!w || !hero()) {
        return;
    }
    if (光效效果 == trigger) {
        GetShootEffectCacher()->PlayWithCheck(OrbUtil::Convert(w->GetShootPosition()),
                                              OrbUtil::Convert(w->GetShootRotation()), nullptr,
                                              kEffectDistance);
    }
    if (音效效果 == trigger) {
        AudioCacher::GetCacher(射击音效)->Play(OrbUtil::Convert(w->GetShootPosition()));
    }
    if (攻击动作 == trigger) {
        SetAttackTrigger();
    }
}

void PerformShootWeapon::OnShootStart() {
    ShotEffects(射击效果触发::射击开始);
}

void PerformShootWeapon::OnShootFinish() {
    ShotEffects(射击效果触发::射击完毕);
}

void PerformShootWeapon::OnShootAmmo(const CSRef<Ammo>& ammo) {
    if (!hero() || ammo.get() == nullptr) {
        return;
    }
    // The pool may yield nothing or an object of another type; the ammo then stays unseen, but
    // effect, sound, casing and motion still follow.
    const engine::Handle<PerformAmmo> perform =
        engine::HandleCast<PerformAmmo>(AmmoCacher(IsOtherCamp())->GetFromCache());
    if (perform) {
        perform->SetAmmo(ammo);
        perform->ShootAmmoImpl();
    }
    const CSRef<ShootWeapon> w = shownWeapon();
    if (!w) {
        return;
    }
    if (光效效果 == 射击效果触发::每发弹药) {
        // Uses the ammo's own position and rotation, so when one shot releases several, each flash
        // lines up with its ammo.
        GetShootEffectCacher()->PlayWithCheck(OrbUtil::Convert(ammo->position()),
                                              OrbUtil::Convert(ammo->rotation()), nullptr, kEffectDistance);
    }
    if (音效效果 == 射击效果触发::每发弹药) {
        AudioCacher::GetCacher(射击音效)->Play(OrbUtil::Convert(w->GetShootPosition()));
    }
    if (弹壳效果 == 弹壳效果触发::每发弹药) {
        CreateBulletCasings();
    }
    if (攻击动作 == 射击效果触发::每发弹药) {
        SetAttackTrigger();
    }
}

void PerformShootWeapon::OnChangeMagazine() {
    const float now = EngineTime().GetTime();
    if (now > mLastPlayChangeMagazineAudioTime) {
        // Holds the earliest time for the next sound, not the time of the last one: reloads
        // reported before now plus the interval stay silent, though their animation still
        // triggers.
        mLastPlayChangeMagazineAudioTime = now + kChangeMagazineAudioInterval;
        AudioCacher::GetCacher(换弹匣音效)->Play(GetTransform().GetPosition());
    }
    if (WeaponHolderPerform* holder = performHero()) {
        if (const auto animator = holder->weaponAnimator()) {
            animator->SetTrigger("ChangeMagazine");
        }
    }
    // Just the local player's weapon is shown from a copy, so this is where the counts can drift
    // apart.
    if (MyGamePlayer::instance() && MyGamePlayer::IsMe(hero())) {
        StartCheckChangeMagazine();
    }
    if (弹壳效果 == 弹壳效果触发::换弹匣) {
        int n = 1;
        if (换弹匣时弹壳数量 == 弹壳数量::弹匣数量) {
            const CSRef<ShootWeapon> w = shootWeapon();
            // Ejects a whole magazine at once, for example 30 casings for a magazine of 30, and
            // none if the weapon is gone.
            n = w ? w->magazineAmmoNumber() : 0;
        }
        for (int i = 0; i < n; ++i) {
            CreateBulletCasings();
        }
    }
}

// Overwrites the copy's ammo count and next shooting time with the real weapon's state; the real
// weapon is left untouched.
void PerformShootWeapon::ResetValue() {
    const CSRef<ShootWeapon> w = shootWeapon();
    const CSRef<ShootWeapon> p = preShootWeaponCopy();
    if (!w || !p) {
        return;
    }
    p->currentAmmoNumber(w->currentAmmoNumber());
    const CSRef<Combat> pCombat = p->combat();
    const CSRef<Combat> wCombat = w->combat();
    const Fix64 pTime = pCombat ? pCombat->time() : Fix64::Zero;
    const Fix64 wTime = wCombat ? wCombat->time() : Fix64::Zero;
    // The two combats run on separate clocks, so the remaining wait is carried over, not the
    // absolute time. With the real clock at 100, its next shot at 100.5 and the prediction clock
    // at 103, the copy may shoot at 103.5.
    p->nextShootTime(pTime + w->nextShootTime() - wTime);
    // The count just copied may itself call for a reload, which the copy then starts at once.
    if (p->CouldAutoChangeMagazine()) {
        p->ChangeMagazine();
    }
}

// A reload during a running check starts the check over from the delay.
void PerformShootWeapon::StartCheckChangeMagazine() {
    mCheckPhase = CheckPhase::Delay;
    mCheckElapsed = 0.0f;
}

void PerformShootWeapon::Update() {
    PerformWeapon::Update();
    if (mCheckPhase != CheckPhase::Idle) {
        StepCheckChangeMagazine(EngineTime().GetDeltaTime());
    }
}

// A copy whose reload did not end with the real weapon's count is corrected at most about 2.1 s after
// the reload finished.
void PerformShootWeapon::StepCheckChangeMagazine(float deltaTime) {
    const CSRef<ShootWeapon> w = shootWeapon();
    const CSRef<ShootWeapon> p = preShootWeaponCopy();
    // If either weapon has gone there is nothing left to compare, so the check ends.
    if (!w || !p) {
        mCheckPhase = CheckPhase::Idle;
        return;
    }
    mCheckElapsed += deltaTime;
    // The phases fall through, so one call can pass several of them. Delay waits a fixed time,
    // WhileReloading waits for the copy to finish, and WhileDiffering gives the real weapon time
    // to catch up.
    if (mCheckPhase == CheckPhase::Delay) {
        if (mCheckElapsed < kCheckMagazineDelay) {
            return;
        }
        mCheckPhase = CheckPhase::WhileReloading;
    }
    if (mCheckPhase == CheckPhase::WhileReloading) {
        if (p->changingMagazine()) {
            return;
        }
        mCheckPhase = CheckPhase::WhileDiffering;
        // Restarted here so that the maximum wait counts from the end of the copy's reload,
        // however long that took.
        mCheckElapsed = 0.0f;
        if (p->currentAmmoNumber() != w->currentAmmoNumber()) {
            return;
        }
    }
    // Waits until the counts agree or time runs out. If the copy holds 30 and the real weapon 0,
    // and the latter reaches 30 in time, nothing is changed; if it is still 0 at the limit, the
    // copy takes over the 0.
    if (p->currentAmmoNumber() != w->currentAmmoNumber() && mCheckElapsed < kCheckMagazineMaxWait) {
        return;
    }
    // Set before ResetValue, because that can start a reload whose event begins a new check; going
    // idle afterwards would cancel it.
    mCheckPhase = CheckPhase::Idle;
    if (p->currentAmmoNumber() != w->currentAmmoNumber()) {
        ResetValue();
    }
}

void PerformShootWeapon::CreateBulletCasings() {
    const engine::Handle<CombatObjectCacher> pool =
        mBulletCasingsCacher ? mBulletCasingsCacher
                             : CombatObjectCacher::GetCacher(engine::Handle<PerformCombatObject>(弹壳));
    engine::Transform& transform = GetTransform();
    // The pool is given the place and a distance and may hand out nothing, in which case this
    // casing is simply left out.
    const engine::Handle<PerformCombatObject> copy =
        pool->GetFromCacheWithCheck(transform.GetPosition(), kEffectDistance);
    if (!copy) {
        return;
    }
    const engine::Handle<BulletCasings> casing = engine::HandleCast<BulletCasings>(copy);
    if (!casing) {
        // Not a case: it goes straight back to its pool.
        copy->SetToCache();
        return;
    }
    // The casing starts at the weapon object's own position, and the object's forward axis stands
    // for the shooting direction.
    casing->Go(transform.GetPosition(), transform.GetRotation() * engine::Vector3::Forward());
}

// Runs per input poll, so as long as the input reports shooting and both heroes may shoot, each
// poll adds another command.
void PerformShootWeapon::CheckInput(Frame& frame, Frame& preFrame, double /*time*/, float /*deltaTime*/) {
    const engine::Handle<CombatInput> input = CombatInput::instance();
    if (!input || !input->射击()) {
        return;
    }
    WeaponHolderPerform* holder = performHero();
    const CSRef<Hero> real = hero();
    const CSRef<Hero> pre = holder != nullptr ? holder->holderPreHero() : nullptr;
    if (!pre || !real) {
        return;
    }
    // Both sides have to agree: if the copy may shoot but the real hero may not, or the reverse,
    // no command is issued and the two stay in step.
    if (!pre->IsCouldShoot() || !real->IsCouldShoot()) {
        return;
    }
    // Both frames are given the same command object, so it should be treated as fixed once added.
    const auto command = std::make_shared<CCShoot>();
    frame.AddCommand(command);
    preFrame.AddCommand(command);
}
