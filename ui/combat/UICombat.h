#pragma once

// UICombat: the root of a match scene's heads-up display. When the engine creates it, it takes the
// camera that renders its canvas, makes the touch source the active combat input (on every platform)
// and switches the keyboard source off. It holds the style the panels of one match share: the ally and
// enemy colours (also as rich-text hex), the health-bar pictures of the local player, allies and
// enemies, and the timing of the health-loss animation.
//
// Panels of the display need no caller: CombatReady() tells them when the local player agent and the
// match holder with its mode exist, so that they may subscribe.

#include "combat/CampId.h"
#include "engine/Camera.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

class StandaloneCombatInput;
class TouchCombatInput;

namespace engine::ui {
class RectTransform;
} // namespace engine::ui

class UICombat final : public engine::Component {
public:
    static constexpr engine::Color kAllyColor{16.0f / 255.0f, 193.0f / 255.0f, 222.0f / 255.0f, 1.0f};
    static constexpr engine::Color kEnemyColor{1.0f, 54.0f / 255.0f, 54.0f / 255.0f, 1.0f};

    ~UICombat() override;

    static engine::Handle<UICombat> instance();

    engine::Handle<StandaloneCombatInput> 独立输入;
    engine::Handle<TouchCombatInput> 触摸输入;
    engine::Color 我方颜色 = kAllyColor;
    engine::Color 敌方颜色 = kEnemyColor;
    std::string 我方颜色16 = "10C1DEFF";
    std::string 敌方颜色16 = "FF3636FF";
    // Sprite names of the health-bar fills.
    std::string 我的颜色图;
    std::string 我方颜色图;
    std::string 敌方颜色图;
    float 扣血等待时间 = 0.5f;
    float 连续扣血等待时间 = 0.05f;
    float 扣血速度 = 0.5f;

    // The camera that renders the canvas (empty for an overlay canvas, which converts without one).
    const engine::Handle<engine::Camera>& renderCamera() const { return m渲染摄像机; }
    // The root's own rectangle, in which the overhead widgets and the marks are placed.
    engine::Handle<engine::ui::RectTransform> rectTransform() const;

    // The colour of a name of `campId` as the local player sees it.
    engine::Color CampColor(CampId campId) const;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<engine::Camera> m渲染摄像机;
};

// The local player agent with its GamePlayer and the match holder with its mode all exist.
bool CombatReady();
// The local player agent has a combat player with a hero.
bool LocalHeroReady();
// The local GamePlayer's camp; None when there is no local player.
CampId LocalCampId();
