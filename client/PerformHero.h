#pragma once

// PerformHero: the presentation of a hero. Besides showing the hero it keeps the hero's copy in the
// prediction match:
// - the local player's hero is shown from its copy, which the player's prediction frames move at once,
//   so the hero answers input without waiting for the server; the copy's shots trigger the attack;
// - every other hero's copy follows the authoritative position, health, layer, camp and target, and
//   its view walks the queued authoritative positions (HeroMovePath).
// Move samples of either kind drive the movement blend and the turning (HeroMoveSamples, SmoothRotate).
// It also answers the local player's per-frame input poll for move, pick-up and reload, and gives the
// hero texts. The four hero kinds are the components of the templates "Heros/{HeroType}".

#include "client/HeroMotion.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombatUnit.h"
#include "client/WeaponHolderPerform.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"
#include "gamedata/HeroType.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <string>
#include <string_view>

class Hero;

class PerformHero : public PerformCombatUnit, public HeroCommandSource, public WeaponHolderPerform {
public:
    static constexpr std::string_view kTemplateFolder = "Heros/";
    static constexpr int MaxSampleCount = HeroMoveSamples::MaxSampleCount;
    static constexpr int kCopies = 10;
    static constexpr std::string_view kAttack = "Attack";
    static constexpr std::string_view kIdel = "Idel";
    static constexpr std::string_view kStandBy = "StandBy";
    static constexpr std::string_view kPrepareAttack = "PrepareAttack";
    static constexpr float kLayerBlendTime = 0.1f;
    static constexpr double kPickUpInterval = 1.0;
    static constexpr double kChangeMagazineInterval = 0.5;
    static constexpr float kMinMoveInput = 0.001f;
    // Turning speeds, degrees per second.
    static constexpr float kTargetTurnSpeed = 1800.0f;
    static constexpr float kMoveTurnSpeed = 720.0f;
    static constexpr float kLookAtTurnSpeed = 1800.0f;
    // A dead hero's body lies on the ground, tipped forwards by this many degrees.
    static constexpr float kDeadTilt = 90.0f;

    PerformHero();
    PerformHero(const PerformHero& other);
    ~PerformHero() override;

    bool SetCombatUnit(const CSRef<CombatUnit>& cu) override;
    void ClearCombatUnit() override;
    void SetToCache() override;
    void OnDestroyed() override;
    void OnDead(IHiter* hiter, const Fix64& damage, const Fix64& realDamage, const Fix64Vector3& beAttackPos,
                const Fix64Vector3& beAttackDir) override;

    virtual void OnChangeTarget();
    virtual void OnLostTarget();
    virtual void OnCurrentHPChangedHasPre(const Fix64& addHP);
    virtual void OnLayerChanged();
    virtual void OnLookAt(const Fix64Vector2& aim);

    void OnShootWeaponChanged();
    void OnAttack();
    void OnRevive(const CSRef<CombatUnit>& cu);
    void OnMePrePositionChanged();
    void OnPositionChanged() {}
    void OnMoveHasPre(const Fix64Vector2& moveDir, const Fix64& moveTime);
    void OnNotMePrePositionChanged();
    void OnSampleMove(Fix64Vector2 moveDir);

    // The hero part of the local player's input poll.
    void CheckInput(Frame& frame, Frame& preFrame, double time, float deltaTime) override;

    CSRef<Hero> hero() const;

    // What the held weapon's presentation needs: the controller, the two mounts, the prediction hero and
    // the camp.
    engine::Handle<engine::AnimationController> weaponAnimator() const override { return animator(); }
    engine::Handle<engine::GameObject> oneHandMount() const override { return oneHandAttach(); }
    engine::Handle<engine::GameObject> twoHandsMount() const override { return twoHandsAttach(); }
    CSRef<Hero> holderPreHero() const override { return preHero(); }
    CampId holderCampId() const override;
    const CSRef<Hero>& preHero() const { return mPreHero; }
    bool isMe() const { return mIsMe; }
    // The object whose (disabled) sprite renderer holds the hero's icon.
    const engine::Handle<engine::GameObject>& icon() const { return m图标; }
    const engine::Handle<engine::GameObject>& twoHandsAttach() const { return m双手武器挂点; }
    const engine::Handle<engine::GameObject>& oneHandAttach() const { return m单手武器挂点; }
    const engine::Handle<PerformCombatObject>& performShootWeapon() const { return mPerformShootWeapon; }
    const HeroMoveSamples& sampleMoveDirs() const { return mSampleMoveDirs; }
    const HeroMovePath& sampleMovePathes() const { return mSampleMovePathes; }

    // Template values, set by the template's builder.
    void icon(const engine::Handle<engine::GameObject>& value) { m图标 = value; }
    void twoHandsAttach(const engine::Handle<engine::GameObject>& value) { m双手武器挂点 = value; }
    void oneHandAttach(const engine::Handle<engine::GameObject>& value) { m单手武器挂点 = value; }

    static engine::Handle<PerformHero> LoadPerformHeroByHeroType(std::string_view heroType);
    static engine::Handle<PerformHero> LoadPerformHeroByHeroType(HeroType heroType);
    static engine::Handle<PerformHero> CreatePerformHero(const CSRef<Hero>& hero);
    static void InitResources();

    static std::string GetHeroName(std::string_view type);
    static std::string GetHeroName(HeroType type);
    static std::string GetHeroIntroduction(std::string_view type);
    static std::string GetHeroIntroduction(HeroType type);
    static std::string GetHeroSpecial(std::string_view type);
    static std::string GetHeroValueName(std::string_view type, std::string_view valueName);
    static std::string GetHeroValueName(HeroType type, std::string_view valueName);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine SampleMoveDirs();
    engine::Routine SampleMovePathes();
    engine::Routine DelaySetNotMePrePosition();
    bool CreatePreHero(const CSRef<Hero>& hero);
    void RemoveListeners(const CSRef<Hero>& hero);
    void DestroyPreHero();
    // Paints the body in the colour of the hero's camp.
    void ShowCamp(const CSRef<Hero>& hero);
    // The body lying down (dead) or standing.
    void ShowDead(bool dead);

    CSRef<Hero> mPreHero;
    HeroMovePath mSampleMovePathes;
    HeroMoveSamples mSampleMoveDirs;
    engine::Handle<engine::GameObject> m图标;
    engine::Handle<engine::GameObject> m双手武器挂点;
    engine::Handle<engine::GameObject> m单手武器挂点;
    engine::Handle<PerformCombatObject> mPerformShootWeapon;
    double lastPickUpTime = 0.0;
    double lastChangeMagazineTime = 0.0;
    bool mIsMe = false;
    bool mAttackOnCopy = false;
};

// The four hero kinds: the components of their templates; they add nothing.
class PerformFireWaterfall final : public PerformHero {};
class PerformGhostSword final : public PerformHero {};
class PerformKillerX final : public PerformHero {};
class PerformPinkHairLoli final : public PerformHero {};
