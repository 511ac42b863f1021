#pragma once

// PerformShootWeapon: the presentation of a shooting weapon. It hangs the weapon in its holder's hand,
// shows each shot (muzzle effect, shot sound, the holder's attack trigger, one ammunition presentation
// per ammunition, ejected cases) and each reload, and answers the fire part of the local player's
// input poll. For the local player's weapon it shows the shots of the weapon's prediction copy and
// keeps the copy's ammunition and shot clock in line with the real weapon.
//
// Muzzle effects and cases show only within 35 units of the followed object; ammunition is always
// shown (it carries the hit effects). Presentation randomness is the engine's generator.
//
// BulletCasings is the pooled case thrown by the engine's physics.

#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/MyGamePlayer.h"
#include "client/PerformWeapon.h"
#include "client/PredictedWeaponPerform.h"
#include "engine/Physics.h"
#include "engine/SoundSource.h"
#include "engine/Vector3.h"

#include <cstdint>

class Ammo;
class PerformAmmo;
class ShootWeapon;

enum class 射击效果触发 : std::int32_t { 无 = 0, 射击开始 = 1, 每发弹药 = 2, 射击完毕 = 3 };
enum class 弹壳效果触发 : std::int32_t { 无 = 0, 每发弹药 = 1, 换弹匣 = 2 };
enum class 弹壳数量 : std::int32_t { 一个 = 0, 弹匣数量 = 1 };

class BulletCasings final : public PerformCombatObject {
public:
    BulletCasings() = default;
    BulletCasings(const BulletCasings&) = default;

    // Throws the case from `position` along `shootDir` (turned back and up by a random amount).
    void Go(engine::Vector3 position, engine::Vector3 shootDir);
    void SetToCache() override;

    float 生存时间 = 4.0f;
    float 弹壳高度随机小 = 2.0f;
    float 弹壳高度随机大 = 3.0f;
    float 弹壳力量随机小 = 2200.0f;
    float 弹壳力量随机大 = 2700.0f;
    engine::Vector3 弹壳力量位置{0.1f, 0.15f, 0.0f};
    engine::Handle<engine::Rigidbody> mRigidbody;

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mLiving = false;
    float mElapsed = 0.0f;
};

class PerformShootWeapon : public PerformWeapon, public HeroCommandSource, public PredictedWeaponPerform {
public:
    static constexpr float kEffectDistance = 35.0f;
    static constexpr float kChangeMagazineAudioInterval = 0.3f;
    // "ChangeMagazineSpeed" for a reload time that is not above 0 (what a 0.1 s reload gives).
    static constexpr int kMaxChangeMagazineSpeed = 100;
    static constexpr float kCheckMagazineDelay = 0.1f;
    static constexpr float kCheckMagazineMaxWait = 2.0f;

    PerformShootWeapon() = default;
    PerformShootWeapon(const PerformShootWeapon&) = default;
    ~PerformShootWeapon() override;

    void _CreateCombatCache() override;
    void SetWeapon(const CSRef<Weapon>& weapon) override;
    void ClearWeapon() override;
    void OnEquip() override;
    void CreatePreperform() override;
    void DestroyPreperform() override;
    virtual void CreateBulletCasings();
    void CheckInput(Frame& frame, Frame& preFrame, double time, float deltaTime) override;

    void OnShootStart();
    void OnShootAmmo(const CSRef<Ammo>& ammo);
    void OnShootFinish();
    void OnChangeMagazine();
    void ResetValue();
    engine::Handle<EffectCacher> GetShootEffectCacher() const;

    CSRef<ShootWeapon> shootWeapon() const;
    // The prediction copy, as the hero presentation asks for it.
    CSRef<IWeapon> preShootWeapon() const override;
    CSRef<ShootWeapon> preShootWeaponCopy() const;
    // The weapon whose shots are shown: the prediction copy for the local player's hero.
    CSRef<ShootWeapon> shownWeapon() const;
    // The holder is of the other camp than the local player.
    bool IsOtherCamp() const;
    bool checkingMagazine() const { return mCheckPhase != CheckPhase::Idle; }
    // "ChangeMagazineSpeed" for a reload time (seconds).
    int ChangeMagazineSpeed(Fix64 changeMagazineCD);

    // Template values.
    engine::Handle<PerformAmmo> 我方弹药;
    engine::Handle<PerformAmmo> 敌方弹药;
    engine::Handle<engine::GameObject> 我方射击光效;
    engine::Handle<engine::GameObject> 敌方射击光效;
    float 射击光效时间 = 0.5f;
    engine::Handle<engine::SoundSource> 射击音效;
    engine::Handle<engine::SoundSource> 换弹匣音效;
    engine::Handle<BulletCasings> 弹壳;
    射击效果触发 光效效果 = 射击效果触发::射击开始;
    射击效果触发 音效效果 = 射击效果触发::射击开始;
    弹壳效果触发 弹壳效果 = 弹壳效果触发::每发弹药;
    弹壳数量 换弹匣时弹壳数量 = 弹壳数量::一个;
    射击效果触发 攻击动作 = 射击效果触发::射击开始;

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    enum class CheckPhase { Idle, Delay, WhileReloading, WhileDiffering };

    void ShotEffects(射击效果触发 trigger);
    void SetAttackTrigger();
    void ListenShots(const CSRef<ShootWeapon>& source);
    void StopListeningShots();
    void StartCheckChangeMagazine();
    void StepCheckChangeMagazine(float deltaTime);
    engine::Handle<CombatObjectCacher> AmmoCacher(bool otherCamp) const;

    float mLastPlayChangeMagazineAudioTime = 0.0f;
    engine::Handle<CombatObjectCacher> mPerformOurSideAmmoCacher;
    engine::Handle<CombatObjectCacher> mPerformEnemySideAmmoCacher;
    engine::Handle<CombatObjectCacher> mBulletCasingsCacher;
    engine::Handle<EffectCacher> mPerformOurSideShootEffectCacher;
    engine::Handle<EffectCacher> mPerformEnemySideShootEffectCacher;
    engine::Handle<AudioCacher> mShootAudioCacher;
    engine::Handle<AudioCacher> mChangeMagazineAudioCacher;

    // The weapon whose four shot events this presentation listens to (the copy or the real one).
    CSWeakRef<ShootWeapon> mShotSource;
    CheckPhase mCheckPhase = CheckPhase::Idle;
    float mCheckElapsed = 0.0f;
    bool mLoggedSpeed = false;
};
