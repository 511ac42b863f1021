#pragma once

// PerformCombatUnit: the visible side of one combat unit, and the base of the hero presentation. It
// binds itself to the unit through the unit's user data, follows the unit's position and scale (never
// its rotation: facing is shown by the body's movement blend and by the smooth turner), turns the
// unit's moves into the body's two-dimensional movement value relative to its aim ("DirX", "DirY"),
// plays the hit, death and footstep sounds from the audio pools, flashes the body white when hit and
// blends named layers of the body's animation controller. It never changes the simulation.
//
// Every listener installed on the unit calls a virtual operation, so a subclass's override gets the
// event. A copy handed out by its pool starts from the template's state (see GetFromCache).

#include "client/OrbSyncTransform.h"
#include "client/PerformCombatObject.h"
#include "engine/AnimationController.h"
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/SoundSource.h"
#include "engine/Vector2.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioCacher;
class ChangeColor;
class CombatUnit;
class IHiter;
class SmoothRotate;

// Receives the animation events of the body's walk clips and plays the footsteps, one per 0.2 s of
// engine time at most.
class CombatUnitAnimatorEvents : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr float kMinStepInterval = 0.2f;

    void SetWalkAudioCacher(const engine::Handle<AudioCacher>& cacher) { mWalkAudioCacher = cacher; }
    const engine::Handle<AudioCacher>& walkAudioCacher() const { return mWalkAudioCacher; }
    void WalkOnGround();
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<AudioCacher> mWalkAudioCacher;
    float mLastPlayWalkTime = 0.0f;
};

class PerformCombatUnit : public PerformCombatObject {
public:
    // Names the body's animation controller is driven with.
    static constexpr std::string_view kDirX = "DirX";
    static constexpr std::string_view kDirY = "DirY";
    static constexpr std::string_view kDamage = "Damage";
    static constexpr std::string_view kDie = "Die";
    // Whether the movement value is off standing: what lets the body's controller, which has no
    // blend by values, choose between its standing and walking clips.
    static constexpr std::string_view kMoving = "Moving";
    static constexpr float kMovingAbove = 0.1f;
    // Copies of the sounds planned per planned copy of a unit, and the most of each.
    static constexpr int kBeAttackedAudioAdd = 5, kBeAttackedAudioMax = 50;
    static constexpr int kDeadAudioAdd = 1, kDeadAudioMax = 20;
    static constexpr int kWalkAudioAdd = 4, kWalkAudioMax = 40;
    // The hit flash, and the speed of the facing blend (units of the 2D value per second).
    static constexpr float kFlashTime = 0.1f;
    static constexpr float kFaceSpeed = 10.0f;

    PerformCombatUnit();
    PerformCombatUnit(const PerformCombatUnit& other);
    ~PerformCombatUnit() override;

    // Preloading, on the template: raises the targets of the three sound pools, looked up by the
    // template's own sounds.
    void _CreateCombatCache() override;
    // Unbinds, restores the colour, stops the layer blends, and goes back to the pool.
    void SetToCache() override;
    // The copy starts from its template's state and with zero facing values.
    void GetFromCache() override;

    // Binds this object to `cu`; refused (logged) when the unit already has a presentation, and the
    // object then stays unbound (the caller returns it).
    virtual bool SetCombatUnit(const CSRef<CombatUnit>& cu);
    virtual void ClearCombatUnit();
    virtual void OnDestroyed();
    virtual void OnMove(const Fix64Vector2& moveDir, const Fix64& moveTime);
    virtual void OnCurrentHPChanged(const Fix64& addHP);
    virtual void OnBeAttacked(IHiter* hiter, const Fix64& damage, const Fix64& realDamage,
                              const Fix64Vector3& beAttackPos, const Fix64Vector3& beAttackDir);
    virtual void OnDead(IHiter* hiter, const Fix64& damage, const Fix64& realDamage,
                        const Fix64Vector3& beAttackPos, const Fix64Vector3& beAttackDir);
    virtual void OnKill(const CSRef<CombatUnit>& beAttackedCU, IHiter* hiter, const Fix64& damage,
                        const Fix64Vector3& attackPos, const Fix64Vector3& attackDir);

    void AnimatorSetLayerWeight(std::string_view layerName, float weight);
    void AnimatorSmoothSetLayerWeight(std::string_view layerName, float weight, float time);

    const CSRef<CombatUnit>& combatUnit() const { return mCombatUnit; }
    const engine::Handle<engine::AnimationController>& animator() const { return mAnimator; }
    const engine::Handle<engine::GameObject>& body() const { return m身体; }
    const engine::Handle<engine::SoundSource>& beAttackedAudio() const { return m被攻击音效; }
    const engine::Handle<engine::SoundSource>& deadAudio() const { return m死亡音效; }
    const engine::Handle<engine::SoundSource>& walkAudio() const { return m走路音效; }
    const engine::Handle<ChangeColor>& changeColor() const { return mChangeColor; }
    const engine::Handle<SmoothRotate>& smoothRotate() const { return mSmoothRotate; }
    const engine::Handle<CombatUnitAnimatorEvents>& animatorEvents() const { return mAnimatorEvents; }
    engine::Vector2 currentFaceDir() const { return mCurrentFaceDir; }

    // Template values, set by the template's builder.
    void body(const engine::Handle<engine::GameObject>& value) { m身体 = value; }
    void beAttackedAudio(const engine::Handle<engine::SoundSource>& value) { m被攻击音效 = value; }
    void deadAudio(const engine::Handle<engine::SoundSource>& value) { m死亡音效 = value; }
    void walkAudio(const engine::Handle<engine::SoundSource>& value) { m走路音效 = value; }

protected:
    // The creation step: the body's controller, the colour flasher and the animation-event receiver on
    // the body, the smooth turner on this object, and the sound pools.
    void Awake() override;
    // The end-of-frame idle check of the facing blend.
    void LateUpdate() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

    // Position, rotation and scale listeners installed on the unit.
    OrbSyncTransform::Listen mListenPos;
    OrbSyncTransform::Listen mListenRot;
    OrbSyncTransform::Listen mListenSca;

    // A handle to this component as the user data of a simulation object holds it.
    PerformHandle SelfHandle();

private:
    engine::Routine FaceRoutine();
    engine::Routine SmoothLayerRoutine(std::string layerName, float weight, float time);
    void WriteFaceDir(engine::Vector2 value);
    // Puts the object back in the template's state: colour, hidden flags, the controller's parameters,
    // triggers, clips and layer weights, and no foreign children.
    void ResetToTemplate();
    void RecordTemplateObjects(const engine::Handle<engine::GameObject>& root);
    bool IsTemplateObject(const engine::GameObject& object) const;
    void ReleaseForeignChildren();

    struct OwnObject {
        std::weak_ptr<engine::GameObject> object;
        bool activeSelf = true;
    };

    CSRef<CombatUnit> mCombatUnit;
    engine::Handle<engine::AnimationController> mAnimator;
    engine::Handle<engine::GameObject> m身体;
    engine::Handle<engine::SoundSource> m被攻击音效;
    engine::Handle<engine::SoundSource> m死亡音效;
    engine::Handle<engine::SoundSource> m走路音效;
    bool mMoved = false;
    engine::Vector2 mCurrentFaceDir;
    engine::Vector2 mFromFaceDir;
    engine::Vector2 mToFaceDir;
    engine::Handle<ChangeColor> mChangeColor;
    engine::Handle<CombatUnitAnimatorEvents> mAnimatorEvents;
    std::map<std::string, std::shared_ptr<engine::Coroutine>, std::less<>> mAnimatorSmoothSetLayer;
    engine::Handle<SmoothRotate> mSmoothRotate;
    engine::Handle<AudioCacher> mBeAttackedAudioCacher;
    engine::Handle<AudioCacher> mDeadAudioCacher;
    // The copy's own objects and layer weights as the creation step found them.
    std::vector<OwnObject> mTemplateObjects;
    std::vector<float> mTemplateLayerWeights;
};
