#pragma once

// UIKillTip: the match-wide kill feed. Each time a hero is killed by a hero of the opposing camp, a line
// comes in at the top: the killer's name, the icon of the killer's weapon and the victim's name, each
// name in the colour of its side as the local player sees it. Older lines glide down a line height to
// make room; each line stays `停留时间`, then fades and sinks away. Lines are pooled copies of the
// template line; the pool grows when a kill finds it empty and never shrinks.
//
// The line's parts are laid out from their left edges (pivot x 0) inside `信息`; the background grows
// from its left edge to fit the texts.
//
// Main thread only; the death event comes from the simulation's tick.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "foundation/CSRef.h"
#include "ui/combat/HeroKillWatch.h"

#include <memory>
#include <vector>

class Combat;
class CombatUnit;
class GamePlayer;
namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

class UIKillTipItem final : public engine::Component {
public:
    static constexpr float kBackgroundSeconds = 0.15f;
    static constexpr float kPartSeconds = 0.1f;
    static constexpr float kIconDelay = 0.03f;
    static constexpr float kKillerDelay = 0.06f;
    static constexpr float kFadeOutSeconds = 0.3f;
    static constexpr float kSink = 10.0f;

    // Where the parts come in from and settle, and the background's x scale, from the names' preferred
    // widths, the icon's width and the background's own width.
    struct Layout {
        float killerStart = 0;
        float killerEnd = 0;
        float iconStart = 0;
        float iconEnd = 0;
        float victimStart = 0;
        float victimEnd = 0;
        float backgroundScale = 0;
    };
    static Layout LayOut(float killerWidth, float iconWidth, float victimWidth, float backgroundWidth);

    ~UIKillTipItem() override;

    float 停留时间 = 3.0f;
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::GameObject> 信息;
    engine::Handle<engine::ui::Text> 击杀名字;
    engine::Handle<engine::ui::Image> 武器图标;
    engine::Handle<engine::ui::Text> 被击杀名字;

    // Fills and animates the line; false (nothing shown) without both players or a local player.
    bool Show(const CSRef<GamePlayer>& killer, const CSRef<GamePlayer>& beKiller);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Animation(engine::Handle<engine::ui::RectTransform> trans, float startx, float endx,
                              float delay);
    engine::Routine DelayEnd();
};

class UIKillTip final : public engine::Component {
public:
    static constexpr int kInitialCount = 10;
    static constexpr float kGlideSpeed = 300.0f;

    ~UIKillTip() override;
    static engine::Handle<UIKillTip> instance();

    engine::Handle<UIKillTipItem> 模板;
    std::vector<engine::Handle<UIKillTipItem>> mKillTipItems;
    std::vector<std::shared_ptr<engine::Coroutine>> mMoveDown;
    std::vector<engine::Handle<UIKillTipItem>> 缓存;

    // A hero killed by a hero of the other camp.
    void OnHeroKill(const CSRef<Hero>& attacker, const CSRef<Hero>& victim);
    // Glides the lines on show down a slot and shows the kill on top.
    void AddKill(const CSRef<GamePlayer>& killer, const CSRef<GamePlayer>& beKiller);

    void CreateCache();
    engine::Handle<UIKillTipItem> GetCache();
    void SetCache(const engine::Handle<UIKillTipItem>& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Subscribe();

    HeroKillWatch mKills;
};
