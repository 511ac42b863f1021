#pragma once

// UIPasswordCard: the main menu's counter of password cards: the number held, the cap for the player's
// level and a bar of the one against the other. The cards a match earned are noted by two handlers of
// its own when the team match's result (CmdGVGResult) or the tutorial's (ResGuideCombatFinish) arrives;
// the next time the counter refreshes in the main menu, card icons fly from the button of the mode that
// was played to the counter while the number counts up. The note lives for the process, so it survives
// the loading of the main scene; a gain of 0 or less is never shown and a second gain replaces the first.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/menus/UIGetItemFly.h"

#include <memory>
#include <string>

class Msg;

class UIPasswordCard final : public engine::Component {
public:
    static engine::Handle<UIPasswordCard> instance();

    engine::Handle<engine::ui::Text> 密码卡;
    engine::Handle<engine::ui::Text> 密码卡总量;
    engine::Handle<engine::ui::Slider> 密码卡进度条;
    engine::Handle<UIGetItemFly> 获取密码卡;
    // Where the icons start for a gain from a quick match, a ranked match or the tutorial; moved under
    // the fly effect when the component is created.
    engine::Handle<engine::ui::RectTransform> 快速游戏;
    engine::Handle<engine::ui::RectTransform> 排位赛;
    engine::Handle<engine::ui::RectTransform> 新手引导;

    // A gain is waiting to be shown, of sAddNumber cards, from the start position named by s起点.
    static bool sIsAdd;
    static int sAddNumber;
    static std::string s起点;

    // Shows 开始数量 and flies the icons of 增加的数量 cards from 开始位置 (local to the fly effect), the
    // number and the bar counting up as they arrive; false when the icons are refused.
    bool ShowGetFly(int 开始数量, int 增加的数量, engine::Vector2 开始位置);

    // Binds the two result handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleCmdGVGResult(const std::shared_ptr<Msg>& msg);
    static void HandleResGuideCombatFinish(const std::shared_ptr<Msg>& msg);

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Refresh();
    engine::Handle<engine::ui::RectTransform> StartOf(const std::string& name) const;
    void ShowCount(double value, int cap);
};
