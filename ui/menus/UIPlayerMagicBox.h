#pragma once

// UIPlayerMagicBox: one slot of the reward-box row on the player tab. The widgets stand in slot order
// under one parent; widget i shows slot i + 1 of PlayerMagicBoxSequenceData in one of four looks
// (closed by level, queued box, unlocking box, box ready to open), read anew every frame so that the
// countdown and the diamond price run down by themselves. A tap gives a hint, opens a ready box for
// password cards, or offers to finish a running unlock at once for diamonds. The checks are the
// client's only; the server decides. One open or unlock request is in flight at a time for the row.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <array>

class UIPlayerMagicBox final : public engine::Component {
public:
    static constexpr float kConfirmFadeTime = 0.1f;

    // The widget's slot position, from 0: its position among its siblings.
    int 索引 = 0;
    engine::Handle<engine::GameObject> 未解锁槽;
    engine::Handle<engine::ui::Text> 解锁槽等级;
    engine::Handle<engine::GameObject> 待解锁;
    engine::Handle<engine::ui::Image> 待解锁宝箱图标;
    engine::Handle<engine::ui::Text> 待解锁时间;
    engine::Handle<engine::ui::Text> 待解锁密码卡数量;
    engine::Handle<engine::GameObject> 正在解锁;
    engine::Handle<engine::ui::Image> 正在解锁宝箱图标;
    engine::Handle<engine::ui::Text> 正在解锁剩余时间;
    engine::Handle<engine::ui::Text> 正在解锁打开花费钻石;
    engine::Handle<engine::ui::Text> 正在解锁密码卡数量;
    engine::Handle<engine::GameObject> 解锁完毕;
    engine::Handle<engine::ui::Image> 解锁完毕宝箱图标;
    engine::Handle<engine::ui::Text> 解锁密码卡数量;

    // Bound to the widget's button.
    void OnClick();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Refresh();

    // The box whose icon each of the three box looks shows (0: none yet).
    std::array<int, 3> mIconIds{};
};
