/*
 * Shows the daily task tab: task slots with progress and rewards, the points box with its bar, and
 * the icons that fly when a reward push arrives. Task state is read from PlayerDailyTaskData at
 * each refresh, while a slot or the box remembers the push count of its last request to hold back
 * a second one. HandleCmdDailyTaskReward finds the tab through sTab, starts the item flights at
 * the slot's marker and leaves the points to ShowGetFly. The tab's Awake must run before those of
 * its slots, which need instance() to place their markers.
 */
#include "ui/menus/UIMainDailyTask.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "gamedata/DailyTaskCsv.h"
#include "gamedata/ItemCsv.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"
#include "services/PlayerDailyTaskData.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIMessageTip.h"
#include "ui/menus/RewardFly.h"
#include "ui/menus/UIItemIcon.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

engine::Handle<UIMainDailyTask> sTab;
constexpr engine::Color kOpenCaption = engine::Color::White();
constexpr engine::Color kClosedCaption{0.55f, 0.55f, 0.58f, 1.0f};
constexpr engine::Vector2 kFlyOffset{50.0f, 0.0f};
constexpr int kMinPointIcons = 8;
constexpr int kMaxPointIcons = 20;

// Like SetText below, skips a reference that is not bound, so one missing object does not stop the
// rest of a refresh.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

// The request sent from a control is answered when the holder has taken a push since.
bool Waiting(int sentAtPush) {
    // A negative value means that no request is pending. A request sent at push count 7 waits
    // while the count is 7 and is over at 8, whichever push raised it.
    return sentAtPush >= 0 && sentAtPush == PlayerDailyTaskData::pushCount();
}

} // namespace

// --- reward cell ---

void UIMainDailyTaskReward::SetData(int id, int num) {
    const ItemCsv::ItemData* item = nullptr;
    // A throw leaves item null, so the warning below is logged as well. In both cases the picture
    // stays as it was and the count is still written.
    try {
        item = ItemCsv::GetItemData(id);
    } catch (const std::exception& e) {
        Util::LogError(std::string("UIMainDailyTaskReward: 物品表无法读取: ") + e.what());
    }
    if (item == nullptr) {
        Util::LogWarning("UIMainDailyTaskReward: 物品表中没有物品 " + std::to_string(id));
    } else if (item->category == ItemCategory::游戏币 || item->category == ItemCategory::钻石) {
        if (图标) {
            图标->SetSprite(UIItemIcon::GetIcon(id));
            图标->SetColor(UIItemIcon::GetIconColor(id));
        }
    } else if (item->category == ItemCategory::碎片) {
        // A fragment's picture depends on its quality and comes from the cell's own four names,
        // not from UIItemIcon; its colour still follows the item id. An empty name keeps the
        // present picture.
        const std::string icon = FragmentIcon(碎片图标, static_cast<int>(item->quality));
        if (!icon.empty() && 图标) {
            图标->SetSprite(icon);
            图标->SetColor(UIItemIcon::GetIconColor(id));
        }
    } else {
        Util::LogWarning(fmt::format("未知物品类型 {0}", NameOfEnum(kItemCategoryNames, item->category)));
    }
    SetText(数量, "×" + std::to_string(num));
}

std::string UIMainDailyTaskReward::FragmentIcon(const std::array<std::string, 4>& icons, int quality) {
    // Quality 1 takes entry 0 and quality 4 entry 3; 0 or 5 is logged and gives an empty name.
    if (quality < 1 || quality > static_cast<int>(icons.size())) {
        Util::LogWarning("UIMainDailyTaskReward: 碎片的品质 " + std::to_string(quality) + " 没有图标");
        return {};
    }
    return icons[static_cast<std::size_t>(quality - 1)];
}

void UIMainDailyTaskReward::SetIntegral(int num) {
    if (图标) {
        图标->SetSprite(任务积分图标);
        图标->SetColor(engine::Color::White()); // the picture in its own colours
    }
    SetText(数量, "×" + std::to_string(num));
}

void UIMainDailyTaskReward::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(图标);
    visit(数量);
}

// --- points panel ---

float UIMainDailyTaskMagicBox::Progress(double current, int need) {
    if (need <= 0) {
        return 1.0f; // nothing is needed: full, and nothing divided
    }
    // A double numerator keeps the fraction: 30 of 120 gives 0.25. The clamp holds 150 of 120 at 1
    // and a negative value at 0.
    return static_cast<float>(std::clamp(current / need, 0.0, 1.0));
}

int UIMainDailyTaskMagicBox::IconCount(int integral) {
    // Bounds the number of flying icons, not the points: 3 points fly as 8 icons, 12 as 12 and 50
    // as 20. The result is never 0, so ShowGetFly can divide by it.
    return std::clamp(integral, kMinPointIcons, kMaxPointIcons);
}

void UIMainDailyTaskMagicBox::ShowPoints(double shown) {
    const int need = PlayerDailyTaskData::needIntegral();
    // During a flight the value is fractional. The text and the box state both use the rounded-up
    // number, so they agree with each other, while the bar moves by the exact value. Rounding up
    // also covers a sum of steps that ends a hair below a whole number.
    const auto rounded = static_cast<long long>(std::ceil(shown));
    SetText(宝箱当前进度, std::to_string(rounded));
    if (宝箱进度条) {
        宝箱进度条->SetValue(Progress(shown, need));
    }
    SetShown(不可以领取宝箱, rounded < need);
    SetShown(可以领取宝箱, rounded >= need);
}

void UIMainDailyTaskMagicBox::Refresh() {
    if (宝箱图标) {
        宝箱图标->SetSprite(UIItemIcon::GetIcon(PlayerDailyTaskData::integralMagicBoxId()));
        宝箱图标->SetColor(UIItemIcon::GetIconColor(PlayerDailyTaskData::integralMagicBoxId()));
    }
    SetText(宝箱最大进度, std::to_string(PlayerDailyTaskData::needIntegral()));
    // While icons are flying, their callback counts the points up; writing the current total here
    // would make the bar jump in the middle of the flight.
    if (获取任务积分 && 获取任务积分->正在进行中) {
        return;
    }
    ShowPoints(PlayerDailyTaskData::currentIntegral());
}

void UIMainDailyTaskMagicBox::OnClick() {
    if (Waiting(mFetchPush)) {
        return; // one request until the server answers
    }
    // The wait is recorded just when the points suffice; with fewer, the call below is still made
    // but later clicks are not held back. The count is taken before the call, so a push counted
    // during it already ends the wait.
    if (PlayerDailyTaskData::currentIntegral() >= PlayerDailyTaskData::needIntegral()) {
        mFetchPush = PlayerDailyTaskData::pushCount();
    }
    PlayerDailyTaskData::FetchIetegralMagicBox();
}

void UIMainDailyTaskMagicBox::ShowGetFly(const Msgs::CmdDailyTaskReward& push, engine::Vector2 start) {
    // Taken as the total before this reward, since the display climbs from n to n + integral. It
    // therefore has to be read before the holder takes over the new total, or the reward would be
    // counted twice on screen.
    const int n = PlayerDailyTaskData::currentIntegral();
    ShowPoints(n);
    if (!获取任务积分) {
        return;
    }
    const int integral = push.integral;
    const int icons = IconCount(integral);
    // The points are spread evenly over the icons: 50 points on 20 icons step by 2.5. With 3
    // points on 8 icons the step is 0.375, and from 0 the text reads 1, 1, 2, 2, 2, 3, 3, 3.
    const double step = static_cast<double>(integral) / icons;
    // Held by shared_ptr so that copies of the callback advance one common total; the min inside
    // it stops the total at n + integral.
    auto shown = std::make_shared<double>(n);
    // The callback keeps a handle instead of this and tests it, because the panel may be gone
    // before the last icon has arrived.
    const auto self = GetComponent<UIMainDailyTaskMagicBox>();
    获取任务积分->Show("", icons, start, [self, shown, step, n, integral] {
        *shown = std::min(*shown + step, static_cast<double>(n) + integral);
        if (self) {
            self->ShowPoints(*shown);
        }
    });
}

void UIMainDailyTaskMagicBox::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(宝箱图标);
    visit(宝箱进度条);
    visit(不可以领取宝箱);
    visit(可以领取宝箱);
    visit(宝箱当前进度);
    visit(宝箱最大进度);
    visit(获取任务积分);
}

// --- slot ---

void UIMainDailyTaskSlot::Awake() {
    // The position among the siblings decides which task the slot shows, so reordering the slots
    // in the scene reorders the tasks. It is read once, here.
    索引 = static_cast<int>(GetGameObject()->GetSiblingIndex());
    const auto tab = UIMainDailyTask::instance();
    if (!tab) {
        Util::LogError("UIMainDailyTaskSlot: 日常任务界面还不存在，任务槽 " + std::to_string(索引 + 1) +
                       " 没有全局位置");
        return;
    }
    const auto box = tab->任务积分宝箱;
    const auto fly = box ? box->获取任务积分 : nullptr;
    const auto own = GetComponent<engine::ui::RectTransform>();
    const auto flyRect = fly ? fly->GetComponent<engine::ui::RectTransform>() : nullptr;
    // Without the fly effect or a rectangle there is no marker, and a reward for this slot then
    // flies from the default position in HandleCmdDailyTaskReward.
    if (!own || !flyRect) {
        return;
    }
    // The slot's origin, kept on screen, in the fly effect's space (from its lower-left corner).
    const engine::Rect slot = own->GetCanvasRect();
    const engine::Rect area = flyRect->GetCanvasRect();
    const auto marker =
        engine::GameObject::Create(fmt::format("{0}号任务槽全局位置", 索引 + 1), fly->GetGameObject());
    auto rect = marker->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({0, 0});
    // With both anchors at zero the position counts from the lower-left corner of the area. Slot x
    // 300, width 200 and pivot 0.5 with area x 100 give 300 + 100 - 100 = 300. It is measured
    // once, so a slot moved later keeps its old marker.
    rect->SetAnchoredPosition({slot.x + slot.width * own->GetPivot().x - area.x,
                               slot.y + slot.height * own->GetPivot().y - area.y});
    全局位置 = rect;
}

void UIMainDailyTaskSlot::Refresh() {
    // Both faces are hidden first, so a slot beyond the end of the task list stays blank.
    SetShown(CD界面, false);
    SetShown(有任务界面, false);
    const auto& tasks = PlayerDailyTaskData::tasks();
    if (索引 < 0 || static_cast<std::size_t>(索引) >= tasks.size()) {
        return;
    }
    const auto& task = tasks[static_cast<std::size_t>(索引)];
    // A task not known yet shows the countdown to its opening, and nothing of its name, progress
    // or rewards is touched.
    if (task.isUnknownTask()) {
        SetShown(CD界面, true);
        SetText(CD时间, OrbUtil::FormatTime(static_cast<float>(task.openResidueSeconds())));
        return;
    }
    SetShown(有任务界面, true);
    // Depends on the player's remaining fast finishes, not on this task, so the slots showing a
    // task switch together.
    const bool fast = PlayerDailyTaskData::fastFinishTaskResidueCount() > 0;
    SetShown(可以快速完成, fast);
    SetShown(不可以快速完成, !fast);
    SetText(任务名字, ScriptLocalization::Get(fmt::format("DailyTask/{0}_名字", task.taskId)));
    SetText(任务条件, ScriptLocalization::Get(fmt::format("DailyTask/{0}_条件", task.taskId)));
    // Decides between progress and claiming: 3 of 5 shows the bar at 0.6 and "3/5", while 5 of 5
    // hides the bar, empties the text and shows the claim control.
    const bool running = task.currentProgress < task.amountProgress;
    if (任务进度条) {
        SetShown(任务进度条->GetGameObject(), running);
        if (running) {
            // amountProgress is above currentProgress here, so above 0 whenever the progress is not negative.
            任务进度条->SetValue(task.amountProgress > 0 ? static_cast<float>(task.currentProgress) /
                                                               static_cast<float>(task.amountProgress)
                                                         : 0.0f);
        }
    }
    if (running) {
        SetText(任务进度, fmt::format("{0}/{1}", task.currentProgress, task.amountProgress));
    } else {
        SetText(任务进度, "");
    }
    SetShown(领取奖励, !running);
    if (!任务积分) {
        return;
    }
    const auto templ = 任务积分->GetGameObject();
    // The points cell serves as template for the item cells. Copies are made when a task has more
    // rewards than any before it and are then reused: after three rewards, a task with two hides
    // the third cell.
    while (奖励些.size() < task.rewardItems.size()) {
        const auto copy = engine::GameObject::Instantiate(templ, templ->GetParent());
        copy->SetName("奖励" + std::to_string(奖励些.size() + 1));
        奖励些.push_back(copy->GetComponent<UIMainDailyTaskReward>());
    }
    for (std::size_t i = 0; i < 奖励些.size(); ++i) {
        const bool shown = i < task.rewardItems.size();
        SetShown(奖励些[i]->GetGameObject(), shown);
        if (shown) {
            奖励些[i]->SetData(task.rewardItems[i].first, task.rewardItems[i].second);
        }
    }
    // New copies join the same parent, so the template is moved to the end again to keep the
    // points behind the item rewards.
    templ->SetAsLastSibling();
    任务积分->SetIntegral(task.rewardIntegral);
}

void UIMainDailyTaskSlot::OnFetchReward() {
    const auto& tasks = PlayerDailyTaskData::tasks();
    // The list may be shorter than the row of slots, so the index is tested before it is used.
    if (索引 < 0 || static_cast<std::size_t>(索引) >= tasks.size() || Waiting(mFetchPush)) {
        return; // one request until the server answers
    }
    mFetchPush = PlayerDailyTaskData::pushCount();
    PlayerDailyTaskData::FetchTaskReward(tasks[static_cast<std::size_t>(索引)]);
}

void UIMainDailyTaskSlot::OnFastFinish() {
    if (PlayerDailyTaskData::fastFinishTaskResidueCount() <= 0) {
        UIMessageTip::ShowMessage("每天只能快速完成一次任务，0点刷新");
        return;
    }
    // The answer may come after the slot has gone, so the callback holds the plain index and not
    // this.
    const int index = 索引;
    UIMessageBox::ShowYesNo(
        "快速完成", "每天只能快速完成一次任务，零点刷新。\r\n是否快速完成？", 0.1f,
        [index] {
            // The task the slot holds now, which a push may have changed while the box was open.
            const auto& tasks = PlayerDailyTaskData::tasks();
            if (index >= 0 && static_cast<std::size_t>(index) < tasks.size()) {
                PlayerDailyTaskData::FastFinishTask(tasks[static_cast<std::size_t>(index)]);
            }
        },
        nullptr);
}

void UIMainDailyTaskSlot::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(CD界面);
    visit(CD时间);
    visit(有任务界面);
    visit(可以快速完成);
    visit(不可以快速完成);
    visit(任务名字);
    visit(任务条件);
    visit(任务进度条);
    visit(任务进度);
    visit(领取奖励);
    visit(任务积分);
    visit(全局位置);
    // The cells are made at run time and grow in number, so they are visited from the list.
    for (auto& cell : 奖励些) {
        visit(cell);
    }
}

// --- tab ---

engine::Handle<UIMainDailyTask> UIMainDailyTask::instance() {
    return sTab;
}

void UIMainDailyTask::Awake() {
    sTab = GetComponent<UIMainDailyTask>();
    // Starts from the present state, so that tasks already open at this point do not count as
    // newly opened in Update.
    任务是否已开启 = PlayerDailyTaskData::isOpen();
}

void UIMainDailyTask::Start() {
    // The scene has bound the references by now.
    SetText(解锁等级, std::to_string(DailyTaskCsv::功能开放等级()));
}

void UIMainDailyTask::Update() {
    const bool open = PlayerDailyTaskData::isOpen();
    if (open) {
        if (日常任务文字) {
            日常任务文字->SetColor(kOpenCaption);
        }
        SetShown(解锁等级Obj, false);
        // Catches the frame in which the tasks go from closed to open. The mark it sets keeps the
        // red dot lit, even with nothing to claim, until _Show clears it.
        if (!任务是否已开启) {
            任务开启红点 = true;
        }
        SetShown(红点, PlayerDailyTaskData::hasUnclaimedReward() || 任务开启红点);
    } else {
        if (日常任务文字) {
            日常任务文字->SetColor(kClosedCaption);
        }
        SetShown(解锁等级Obj, true);
        SetShown(红点, false);
    }
    // Must come after the comparison above, which needs the state of the previous frame.
    任务是否已开启 = open;
}

// More than a query: when the tasks are closed it also shows a tip naming the level that opens
// them.
bool UIMainDailyTask::IsCanShow() {
    if (PlayerDailyTaskData::isOpen()) {
        return true;
    }
    UIMessageTip::ShowMessage(fmt::format("{0}级开放任务", DailyTaskCsv::功能开放等级()));
    return false;
}

void UIMainDailyTask::_Show() {
    SetShown(日常任务界面, true);
    任务开启红点 = false;
}

void UIMainDailyTask::_Hide() {
    SetShown(日常任务界面, false);
}

void UIMainDailyTask::HandleCmdDailyTaskReward(const std::shared_ptr<Msg>& msg) {
    const auto push =
        HandlerMessage<Msgs::CmdDailyTaskReward>(msg, "UIMainDailyTask.HandleCmdDailyTaskReward");
    const auto tab = instance();
    // With the panel hidden or no tab present the push is dropped here, so nothing flies.
    if (!push || !tab || !tab->日常任务界面 || !tab->日常任务界面->IsActiveSelf()) {
        return;
    }
    engine::Vector2 p;
    std::vector<engine::Handle<UIMainDailyTaskSlot>> slots;
    OrbUtil::FindChildComponents(tab->日常任务界面.Get(), slots);
    // The push's index counts active slots alone, in the order the search returns them. If slots 0
    // and 2 are active, index 1 means slot 2.
    std::vector<engine::Handle<UIMainDailyTaskSlot>> active;
    for (const auto& slot : slots) {
        if (slot && slot->GetGameObject()->IsActiveInHierarchy()) {
            active.push_back(slot);
        }
    }
    // An index out of range or a slot without a marker leaves p at its default, and the flights
    // still start.
    if (push->index >= 0 && static_cast<std::size_t>(push->index) < active.size()) {
        if (const auto& marker = active[static_cast<std::size_t>(push->index)]->全局位置) {
            p = marker->GetAnchoredPosition();
        }
    }
    // Items start 50 left of the marker and points 50 right, so the two streams do not cover each
    // other: a marker at x 300 gives 250 and 350.
    const engine::Vector2 from{p.x - kFlyOffset.x, p.y - kFlyOffset.y};
    // The conditional yields a vector by value that lives as long as the loop, so null items
    // simply mean no rounds. Items outside the three categories below get no flight.
    for (const auto& [id, count] :
         push->items ? *push->items : std::vector<std::pair<std::int32_t, std::int32_t>>()) {
        const auto category = RewardFly::CategoryOf(id);
        if (category == ItemCategory::游戏币) {
            RewardFly::GameCurrency(count, from);
        } else if (category == ItemCategory::钻石) {
            RewardFly::Diamond(count, from);
        } else if (category == ItemCategory::碎片) {
            RewardFly::Fragment(id, count, from);
        }
    }
    if (tab->任务积分宝箱) {
        tab->任务积分宝箱->ShowGetFly(*push, {p.x + kFlyOffset.x, p.y + kFlyOffset.y});
    }
}

void UIMainDailyTask::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(日常任务界面);
    visit(红点);
    visit(日常任务文字);
    visit(解锁等级Obj);
    visit(解锁等级);
    visit(任务积分宝箱);
}
