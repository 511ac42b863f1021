#pragma once

// The tutorial's windows. UIGuideCombat shows the control that ends the tutorial once the match has
// loaded and, in a tutorial match, hides the combat menu's button and the kill ranking.
// UIGuideCombatTip is the banner of instructions: each ShowNext lifts and fades the old text away,
// swaps in the next one of its list and drops it back in; past the end of the list it logs and keeps
// the last text. UIGuideCombatGameOver is the tutorial's result: the cards won and the experience
// gained revealed step by step, or straight back to the main menu when the tutorial earned nothing.
// Its leave is one action: the first press disables it.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Msgs {
class ResGuideCombatFinish;
} // namespace Msgs

namespace engine::ui {
class Button;
class Slider;
class Text;
} // namespace engine::ui

class UIGuideCombat final : public engine::Component {
public:
    // The kill ranking panel, which a later part of the display provides; empty while there is none.
    static std::function<engine::Handle<engine::GameObject>()>& killRankObject();

    ~UIGuideCombat() override;

    engine::Handle<engine::GameObject> 结束引导;

    void FinishGuide();

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine WaitForMatch();
};

class UIGuideCombatTip final : public engine::Component {
public:
    static constexpr float kLift = 50.0f;
    static constexpr float kLiftSeconds = 0.2f;
    static constexpr float kDropSeconds = 0.6f;

    ~UIGuideCombatTip() override;

    static engine::Handle<UIGuideCombatTip> instance();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 引导;
    std::vector<std::string> 引导Tip;
    int 引导Tip索引 = 0;

    void ShowNext();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIGuideCombatGameOver final : public engine::Component {
public:
    ~UIGuideCombatGameOver() override;

    static engine::Handle<UIGuideCombatGameOver> instance();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::GameObject> 背景;
    engine::Handle<engine::ui::Text> 胜负;
    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::GameObject> 总获得;
    engine::Handle<engine::ui::Text> 获得密码卡;
    engine::Handle<engine::GameObject> 等级;
    engine::Handle<engine::ui::Text> 等级数字;
    engine::Handle<engine::ui::Slider> 等级进度条;
    // The leave control, disabled by its first press.
    engine::Handle<engine::ui::Button> 离开;

    void Show(const std::shared_ptr<Msgs::ResGuideCombatFinish>& result);
    void OnLeave();

    bool isLeaving() const { return mLeaving; }

    static engine::Routine AddPasswordCard(engine::Handle<engine::ui::Text> text, int from, int num,
                                           float time);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine _Show(std::shared_ptr<Msgs::ResGuideCombatFinish> result);
    void FillExperience(int lastLevel, int lastEXP, int addEXP);
    bool mLeaving = false;
};

// Start-up: the tutorial script's banner and result screen (the scene gets the windows with the combat
// screen).
void InstallGuideCombatWindows();
