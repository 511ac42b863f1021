#pragma once

// UIKillBeKillTip: the local player's own short feed: "击倒" and the victim's name when the local hero
// knocks down an enemy hero, "被" the killer's name "击倒" when it is knocked down by one; the other
// player's name is in the enemy colour. At most `最大显示数量` lines stay in view, newest at the top:
// a new line glides the older ones down a slot and sends the oldest away at the limit. Each line fades
// in while dropping into place, stays `停留时间`, then fades out while sinking. Lines are pooled copies of
// the template. Names come from outside and are escaped before they enter the rich text.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "foundation/CSRef.h"
#include "ui/combat/HeroKillWatch.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Combat;
class CombatUnit;
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIKillBeKillTipItem final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kRise = 10.0f;

    ~UIKillBeKillTipItem() override;

    float 停留时间 = 3.0f;
    engine::Handle<engine::ui::Text> 文字;
    bool mHide = false;

    void Show(const std::string& tip);
    void Hide();

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine DelayHide();
};

class UIKillBeKillTip final : public engine::Component {
public:
    static constexpr int kInitialCount = 10;
    static constexpr float kGlideSpeed = 200.0f;

    ~UIKillBeKillTip() override;
    static engine::Handle<UIKillBeKillTip> instance();

    int 最大显示数量 = 3;
    engine::Handle<UIKillBeKillTipItem> 模板;
    std::vector<engine::Handle<UIKillBeKillTipItem>> 缓存;
    std::vector<engine::Handle<UIKillBeKillTipItem>> mKillTipItems;
    std::vector<std::shared_ptr<engine::Coroutine>> mMoveDown;

    // The line's text: `mine` for a knock-down by the local hero, else for the local hero knocked down;
    // `name` is the other player's, `colorHex` the enemy colour.
    static std::string TipText(bool mine, std::string_view name, std::string_view colorHex);

    // A hero killed by a hero of the other camp.
    void OnHeroKill(const CSRef<Hero>& attacker, const CSRef<Hero>& victim);
    // Glides the lines on show down a slot, sends the oldest away at the limit and shows `tip` on top.
    void AddTip(const std::string& tip);

    void CreateCache();
    engine::Handle<UIKillBeKillTipItem> GetCache();
    void SetCache(const engine::Handle<UIKillBeKillTipItem>& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Subscribe();

    HeroKillWatch mKills;
};
