#pragma once

// UITopState: the pool of overhead widgets of the running match, one per hero presentation: the
// player's name (with a flame while the player is on a streak of five kills or more) and the health
// bar, 0.3 scene units above the unit, placed after every rendered frame. The bar's picture and the
// name's colour follow the unit's relation to the local player (UICombat's style); an enemy's bar is
// hidden and shows for 2 s after each change of its health, then fades out over 0.3 s.
//
// A widget taken from the pool starts as a newly made one: visible bar, no show-and-hide, last health
// 0, flame hidden. It goes back to the back of the pool in the first frame its presentation is unbound.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"

#include <deque>
#include <memory>
#include <string>

class GameMode;
class GamePlayer;
class PerformCombatUnit;
class UIBuckleHP;
class UISlider;

namespace engine {
class ParticleEffect;
} // namespace engine

namespace engine::ui {
class Text;
} // namespace engine::ui

class UITopName final : public engine::Component {
public:
    static constexpr int kFlameKills = 4; // shown above this many kills in a row
    static constexpr float kFlameRadiusPad = 0.1f;
    static constexpr const char* kFlameLayer = "UI3D";

    ~UITopName() override;

    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::GameObject> 名字燃烧位置;
    engine::Handle<engine::GameObject> 名字燃烧;
    float 名字与长度的比 = 0.01f;
    engine::Handle<PerformCombatUnit> mPerformCombatUnit;
    engine::Handle<engine::ParticleEffect> 名字燃烧粒子;

    void SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCU);
    void SetToCache();
    void OnContinuousKillChanged(const CSRef<GamePlayer>& gplayer, const int& count);

    bool flameShown() const;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine WaitForMatch();
    void Unlisten();
    CSWeakRef<GameMode> mListenedMode;
    std::shared_ptr<engine::Coroutine> mWaitCoro;
};

class UITopHP final : public engine::Component {
public:
    static constexpr float kRiseSeconds = 0.2f;
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.3f;

    ~UITopHP() override;

    engine::Handle<UISlider> HP;
    engine::Handle<UIBuckleHP> 扣HP;
    engine::Handle<PerformCombatUnit> mPerformCombatUnit;
    Fix64 mLastHPValue;
    std::shared_ptr<engine::Coroutine> mSetHPCoro;
    std::shared_ptr<engine::Coroutine> mHPShowCoro;
    std::shared_ptr<engine::Coroutine> mHPHideCoro;
    bool mHPCouldShowHide = false;

    void SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCombatUnit);
    void OnCurrentHPChanged(const Fix64& hp);
    void OnMaxHPChanged();
    void SetToCache();
    void Show();
    void Hide();

    // The opacity of the bar's elements (the first drawable under HP).
    float barAlpha() const;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void StopRoutine(std::shared_ptr<engine::Coroutine>& routine);
    void ShowHealth(Fix64 health);
    engine::Routine SetHP(Fix64 from, Fix64 to);
    engine::Routine ShowThenHide();
    engine::Routine WaitForRelation();
};

class UITopStateItem final : public engine::Component {
public:
    static constexpr float kAboveHeight = 0.3f;

    ~UITopStateItem() override;

    engine::Handle<UITopName> 名字;
    engine::Handle<UITopHP> HP;
    engine::Handle<PerformCombatUnit> mPerformCombatUnit;

    void SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCU);
    void SetCache();

protected:
    void LateUpdate() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UITopState final : public engine::Component {
public:
    static constexpr int kInitialCount = 10;

    ~UITopState() override;

    static engine::Handle<UITopState> instance();

    engine::Handle<UITopStateItem> 模板;
    std::deque<engine::Handle<UITopStateItem>> 缓存;

    engine::Handle<UITopStateItem> CreateUITopState(const engine::Handle<PerformCombatUnit>& performCU);
    engine::Handle<UITopStateItem> GetCache();
    void SetCache(const engine::Handle<UITopStateItem>& t);
    void CreateCache();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
