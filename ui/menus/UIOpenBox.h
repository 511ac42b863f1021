#pragma once

// UIOpenBox: the window of the scene "Main" that reveals an opened reward box or gift box: the box's
// icon and a grid of one cell per item received, in the server's order, appearing one after another
// (the first 0.3 s after the window opens, then one every 0.4 s). Closing is allowed once every cell
// has appeared; it sends the game currency and diamonds won flying into the top-bar counters. A new
// Show, also during a reveal, replaces what the window shows and its reveal. Cells are made from two
// templates on demand and reused in order.
//
// The player record's box-opening hook (MyPlayer::hooks().showOpenBox) is filled when the window is
// created.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "services/MyPlayer.h"
#include "ui/menus/UIOpenBoxItem.h"

#include <vector>

class UIOpenBox final : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;
    static constexpr float kFirstDelay = 0.3f;
    static constexpr float kCellTime = 0.4f;
    static constexpr int kMinConstraint = 4;

    static engine::Handle<UIOpenBox> instance();
    static void Show(int boxId, const std::vector<BoxRewardEntry>& items);

    void ShowThis(int boxId, const std::vector<BoxRewardEntry>& items);
    // Bound to the close control: closes the window once the reveal is over, then the flies start. A
    // second press while it closes does nothing.
    void Hide();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Image> Box图标;
    engine::Handle<engine::ui::LayoutGroup> 物品列表;
    engine::Handle<UIOpenBoxFragment> 碎片模板;
    engine::Handle<UIOpenBoxDefaultItem> 默认物品模板;
    bool 是否显示完毕 = false;
    std::vector<engine::Handle<UIOpenBoxFragment>> 碎片些;
    std::vector<engine::Handle<UIOpenBoxDefaultItem>> 默认物品些;
    int 获得游戏币 = 0;
    int 获得钻石 = 0;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine _Show(std::vector<engine::Handle<UIOpenBoxItem>> cells);
    void StartFlies();

    bool mClosing = false;
};
