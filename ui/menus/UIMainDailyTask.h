#pragma once

// The daily-task tab of the main menu: UIMainDailyTask (the tab: its button grey with the opening level
// until daily tasks open, its red dot for something to collect or a feature just opened), the task
// slots UIMainDailyTaskSlot (an empty slot counts down to its next task; a slot with a task shows its
// name, condition, progress, rewards, the fast finish and, once complete, the collect control), the
// reward cells UIMainDailyTaskReward and the points panel UIMainDailyTaskMagicBox that fills toward the
// day's reward box. Everything reads PlayerDailyTaskData every frame and keeps no copy of it.
//
// One tap is one request: a slot's collect and the box's collect each send once and then wait for the
// server's next daily-task push.
//
// The tab must exist before its slots are created (they read its `instance`). Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/menus/UIGetItemFly.h"
#include "ui/menus/UIMainMenuTab.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Msg;
namespace Msgs {
class CmdDailyTaskReward;
} // namespace Msgs

class UIMainDailyTaskReward final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    // By quality: 0 蓝色, 1 绿色, 2 紫色, 3 橙色.
    std::array<std::string, 4> 碎片图标;
    std::string 任务积分图标;

    void SetData(int id, int num);
    void SetIntegral(int num);
    // Entry quality - 1 of `icons`; empty, logged, for a quality outside them (无, 0, among them).
    static std::string FragmentIcon(const std::array<std::string, 4>& icons, int quality);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainDailyTaskMagicBox final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 宝箱图标;
    engine::Handle<engine::ui::Slider> 宝箱进度条;
    engine::Handle<engine::GameObject> 不可以领取宝箱;
    engine::Handle<engine::GameObject> 可以领取宝箱;
    engine::Handle<engine::ui::Text> 宝箱当前进度;
    engine::Handle<engine::ui::Text> 宝箱最大进度;
    engine::Handle<UIGetItemFly> 获取任务积分;

    void OnClick();
    void ShowGetFly(const Msgs::CmdDailyTaskReward& push, engine::Vector2 start);

    // The slider's value for `current` points against `need`: 0..1, and full for a need of 0 or less.
    static float Progress(double current, int need);
    // How many icons fly for `integral` points: 8 to 20.
    static int IconCount(int integral);

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Refresh();
    void ShowPoints(double shown);
    // The box collect sent and the push that answers it not yet here.
    int mFetchPush = -1;
};

class UIMainDailyTaskSlot final : public engine::Component {
public:
    int 索引 = 0;
    engine::Handle<engine::GameObject> CD界面;
    engine::Handle<engine::ui::Text> CD时间;
    engine::Handle<engine::GameObject> 有任务界面;
    engine::Handle<engine::GameObject> 可以快速完成;
    engine::Handle<engine::GameObject> 不可以快速完成;
    engine::Handle<engine::ui::Text> 任务名字;
    engine::Handle<engine::ui::Text> 任务条件;
    engine::Handle<engine::ui::Slider> 任务进度条;
    engine::Handle<engine::ui::Text> 任务进度;
    engine::Handle<engine::GameObject> 领取奖励;
    engine::Handle<UIMainDailyTaskReward> 任务积分;
    engine::Handle<engine::ui::RectTransform> 全局位置;
    std::vector<engine::Handle<UIMainDailyTaskReward>> 奖励些;

    void OnFetchReward();
    void OnFastFinish();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Refresh();
    // The reward collect sent and the push that answers it not yet here.
    int mFetchPush = -1;
};

class UIMainDailyTask final : public UIMainMenuTab {
public:
    static engine::Handle<UIMainDailyTask> instance();

    engine::Handle<engine::GameObject> 日常任务界面;
    engine::Handle<engine::GameObject> 红点;
    engine::Handle<engine::ui::Text> 日常任务文字;
    engine::Handle<engine::GameObject> 解锁等级Obj;
    engine::Handle<engine::ui::Text> 解锁等级;
    engine::Handle<UIMainDailyTaskMagicBox> 任务积分宝箱;
    static inline bool 任务是否已开启 = false;
    static inline bool 任务开启红点 = false;

    // False, after the toast "{0}级开放任务", until daily tasks are open for the player.
    bool IsCanShow() override;

    static void HandleCmdDailyTaskReward(const std::shared_ptr<Msg>& msg);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
