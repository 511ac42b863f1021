/*
 * Builds the daily-task page from code: a points panel with the reward box on top, five task slots
 * in a row below, and the red dot and level badge on the tab's button. Build hands every part to
 * the UI classes through their fields, and the button listeners call back into those classes,
 * which decide what is shown. Both looks of a slot and of the box are created active and in the
 * same place, so the classes must switch one off. The points' fly layer is made with the panel and
 * has to be moved to the front after the slots exist.
 */
#include "ui/menus/DailyTaskPage.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "services/PlayerDailyTaskData.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIMainDailyTask.h"

#include <array>
#include <string>

namespace DailyTaskPage {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

// Five slots of 200 with gaps of 12 make a row of 5 * 200 + 4 * 12 = 1048. Build computes that
// width, so a change here must still fit the page.
constexpr int kSlots = 5;
constexpr Vector2 kSlotSize{200.0f, 380.0f};
constexpr float kSlotSpacing = 12.0f;
// The row spans 210 - 190 = 20 to 400 and the points panel 440 to 560, which leaves 40 units
// between them.
constexpr float kSlotsY = 210.0f;
constexpr Vector2 kRewardSize{56.0f, 72.0f};
constexpr Vector2 kBoxPanelSize{900.0f, 120.0f};
constexpr float kBoxPanelY = 500.0f;
constexpr Vector2 kBarSize{560.0f, 28.0f};
constexpr Vector2 kBoxIconSize{84.0f, 84.0f};
constexpr Vector2 kBadgeSize{52.0f, 24.0f};
constexpr Vector2 kDotSize{18.0f, 18.0f};
constexpr int kNameFont = 24;
constexpr int kTextFont = 18;
constexpr int kSmallFont = 16;
constexpr engine::Color kSlotColor{0.16f, 0.20f, 0.28f, 1.0f};
constexpr engine::Color kEmptyColor{0.12f, 0.14f, 0.19f, 1.0f};
constexpr engine::Color kBarBack{0.08f, 0.09f, 0.12f, 1.0f};
constexpr engine::Color kBarFill{0.30f, 0.75f, 0.40f, 1.0f};
constexpr engine::Color kPointsColor{0.98f, 0.80f, 0.25f, 1.0f};
constexpr engine::Color kRedDot{0.90f, 0.20f, 0.20f, 1.0f};
constexpr engine::Color kGrey{0.40f, 0.40f, 0.44f, 1.0f};
constexpr engine::Color kCellColor{0.11f, 0.13f, 0.18f, 1.0f};
constexpr const char* kPointsIcon = "UIs/DailyTask/任务积分";
// The order matters: RewardCell copies the entries by index, so the cell picks a fragment's
// picture by its position here.
constexpr std::array<const char*, 4> kFragmentIcons{"UIs/DailyTask/蓝色碎片", "UIs/DailyTask/绿色碎片",
                                                    "UIs/DailyTask/紫色碎片", "UIs/DailyTask/橙色碎片"};

// A slider of `size`: its background and a fill that the value stretches.
Handle<engine::ui::Slider> Bar(const std::string& name, const Handle<GameObject>& parent, Vector2 centre,
                               Vector2 size) {
    auto back = Panel(name, parent, centre, size, kBarBack);
    back->SetRaycastTarget(false);
    const auto object = back->GetGameObject();
    // Anchored to the whole bar: the slider moves its right anchor to the value.
    auto fill = Fill("Fill", object)->AddComponent<engine::ui::Image>();
    fill->SetColor(kBarFill);
    fill->SetRaycastTarget(false);
    auto slider = object->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    // For display only; the value comes from code and the player must not drag it.
    slider->SetInteractable(false);
    return slider;
}

// Builds one reward cell: the icon spans 26 to 66 and the count 3 to 25. The position given here
// is provisional, since the row layout of the parent places the cell. The picture paths are passed
// along so that the cell can change its icon by reward.
Handle<UIMainDailyTaskReward> RewardCell(const Handle<GameObject>& parent) {
    auto back = Panel("任务积分", parent, {kRewardSize.x / 2, kRewardSize.y / 2}, kRewardSize, kCellColor);
    back->SetRaycastTarget(false);
    const auto object = back->GetGameObject();
    auto cell = object->AddComponent<UIMainDailyTaskReward>();
    cell->图标 = Panel("图标", object, {kRewardSize.x / 2, kRewardSize.y - 26}, {40, 40}, kPointsColor);
    cell->图标->SetRaycastTarget(false);
    cell->数量 = Label("数量", object, {kRewardSize.x / 2, 14}, {kRewardSize.x, 22}, kSmallFont,
                       TextAnchor::MiddleCenter, kTextColor);
    for (std::size_t i = 0; i < kFragmentIcons.size(); ++i) {
        cell->碎片图标[i] = kFragmentIcons[i];
    }
    cell->任务积分图标 = kPointsIcon;
    return cell;
}

// Builds slot `index` (from 0) with two pages of full size on the same spot: the waiting page with
// its countdown and the task page. Slot centres are 212 apart, so the five lie at 100, 312, 524,
// 736 and 948.
void Slot(const Handle<GameObject>& row, int index) {
    const float x = kSlotSize.x / 2 + (kSlotSize.x + kSlotSpacing) * static_cast<float>(index);
    const auto object = Box("任务槽" + std::to_string(index + 1), row, {x, kSlotSize.y / 2}, kSlotSize);
    auto slot = object->AddComponent<UIMainDailyTaskSlot>();
    const Vector2 mid{kSlotSize.x / 2, kSlotSize.y / 2};

    auto empty = Panel("CD界面", object, mid, kSlotSize, kEmptyColor);
    empty->SetRaycastTarget(false);
    slot->CD界面 = empty->GetGameObject();
    Label("下一个任务", slot->CD界面, {mid.x, mid.y + 30}, {kSlotSize.x, 30}, kTextFont,
          TextAnchor::MiddleCenter, kGrey)
        ->SetText("下一个任务");
    slot->CD时间 = Label("CD时间", slot->CD界面, {mid.x, mid.y - 10}, {kSlotSize.x, 36}, kNameFont,
                         TextAnchor::MiddleCenter, kTextColor);

    auto task = Panel("有任务界面", object, mid, kSlotSize, kSlotColor);
    task->SetRaycastTarget(false);
    slot->有任务界面 = task->GetGameObject();
    // A reference to the slot's own field, not a copy: the field must not be reassigned while the
    // parts below are being added.
    const auto& page = slot->有任务界面;
    slot->任务名字 = Label("任务名字", page, {mid.x, kSlotSize.y - 28}, {kSlotSize.x - 16, 34}, kNameFont,
                           TextAnchor::MiddleCenter, MenuParts::kAccent);
    slot->任务条件 = Label("任务条件", page, {mid.x, kSlotSize.y - 86}, {kSlotSize.x - 20, 70}, kTextFont,
                           TextAnchor::UpperCenter, kTextColor);
    // The condition is a sentence of unknown length, so it wraps within its 70 units of height
    // instead of running into the next slot.
    slot->任务条件->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    slot->任务进度条 = Bar("任务进度条", page, {mid.x, 178}, {kSlotSize.x - 30, 20});
    slot->任务进度 = Label("任务进度", page, {mid.x, 178}, {kSlotSize.x - 30, 20}, kSmallFont,
                           TextAnchor::MiddleCenter, kTextColor);
    const auto rewards = Box("奖励", page, {mid.x, 120}, {kSlotSize.x - 16, kRewardSize.y});
    // The row layout places whatever cells the slot has, 4 units apart, so further rewards need no
    // positions of their own.
    auto layout = rewards->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Row);
    layout->spacing = {4, 0};
    slot->任务积分 = RewardCell(rewards);

    // One handle serves three buttons: each CaptionButton call overwrites it, so the text must be
    // set before the next button is made.
    Handle<engine::ui::Text> caption;
    // Lies on the same spot as the progress bar and is made after it, so it covers the bar while
    // shown. It spans 158 to 198, just clear of the rewards, which end at 156.
    auto fetch = CaptionButton("领取奖励", page, {mid.x, 178}, {kSlotSize.x - 30, 40},
                               CommonWindowTemplates::kOkButton, kTextFont, caption);
    caption->SetText("领取奖励");
    // The handle is tested at the time of the click, since the slot may be gone by then. The other
    // listeners here do the same.
    fetch->onClick.AddListener([slot] {
        if (slot) {
            slot->OnFetchReward();
        }
    });
    slot->领取奖励 = fetch->GetGameObject();
    auto fast = CaptionButton("可以快速完成", page, {mid.x, 40}, {kSlotSize.x - 30, 44}, MenuParts::kButton,
                              kTextFont, caption);
    caption->SetText("快速完成");
    fast->onClick.AddListener([slot] {
        if (slot) {
            slot->OnFastFinish();
        }
    });
    slot->可以快速完成 = fast->GetGameObject();
    // The same control in grey, still answering a tap with the reason.
    auto noFast =
        CaptionButton("不可以快速完成", page, {mid.x, 40}, {kSlotSize.x - 30, 44}, kGrey, kTextFont, caption);
    caption->SetText("快速完成");
    // Both looks call the same method, so the decision whether the task can be finished is made
    // there and not by which button is visible.
    noFast->onClick.AddListener([slot] {
        if (slot) {
            slot->OnFastFinish();
        }
    });
    slot->不可以快速完成 = noFast->GetGameObject();
}

// Builds the panel and returns its component. `pageOrigin` is needed only for the fly layer, which
// works in screen coordinates while everything else here is relative to the page or the panel.
Handle<UIMainDailyTaskMagicBox> PointsPanel(const Handle<GameObject>& page, Vector2 pageSize,
                                            Vector2 pageOrigin) {
    const Vector2 panelAt{pageSize.x / 2, kBoxPanelY};
    auto back = Panel("任务积分宝箱", page, panelAt, kBoxPanelSize, kSlotColor);
    back->SetRaycastTarget(false);
    const auto object = back->GetGameObject();
    auto box = object->AddComponent<UIMainDailyTaskMagicBox>();
    Label("积分", object, {90, kBoxPanelSize.y / 2}, {160, 30}, kNameFont, TextAnchor::MiddleCenter,
          kPointsColor)
        ->SetText("任务积分");
    box->宝箱进度条 =
        Bar("宝箱进度条", object, {kBoxPanelSize.x / 2 - 20, kBoxPanelSize.y / 2 + 14}, kBarSize);
    // Current value, slash and maximum touch: the first ends at x = 424, the slash takes 424 to
    // 436 and the last starts at 436. All are centred on x = 430, the middle of the bar above.
    box->宝箱当前进度 = Label("宝箱当前进度", object, {kBoxPanelSize.x / 2 - 66, kBoxPanelSize.y / 2 - 24},
                              {80, 26}, kTextFont, TextAnchor::MiddleRight, kTextColor);
    Label("斜杠", object, {kBoxPanelSize.x / 2 - 20, kBoxPanelSize.y / 2 - 24}, {12, 26}, kTextFont,
          TextAnchor::MiddleCenter, kTextColor)
        ->SetText("/");
    box->宝箱最大进度 = Label("宝箱最大进度", object, {kBoxPanelSize.x / 2 + 26, kBoxPanelSize.y / 2 - 24},
                              {80, 26}, kTextFont, TextAnchor::MiddleLeft, kTextColor);

    const Vector2 iconAt{kBoxPanelSize.x - 100, kBoxPanelSize.y / 2 + 8};
    // Unlike the panel's other pictures, this one does not switch its raycasts off, because the
    // button on it needs the tap.
    box->宝箱图标 = Panel("宝箱", object, iconAt, kBoxIconSize, kCellColor);
    const auto boxButton = box->宝箱图标->GetGameObject()->AddComponent<engine::ui::Button>();
    boxButton->onClick.AddListener([box] {
        if (box) {
            box->OnClick();
        }
    });
    // This label and the next share one position; the box component shows the one that fits its
    // state.
    auto shortLook = Label("不可以领取宝箱", object, {iconAt.x, 16}, {140, 24}, kSmallFont,
                           TextAnchor::MiddleCenter, kGrey);
    shortLook->SetText("积分不足");
    box->不可以领取宝箱 = shortLook->GetGameObject();
    auto readyLook = Label("可以领取宝箱", object, {iconAt.x, 16}, {140, 24}, kSmallFont,
                           TextAnchor::MiddleCenter, kBarFill);
    readyLook->SetText("点击领取");
    box->可以领取宝箱 = readyLook->GetGameObject();

    // The points fly over the whole screen (its space is the screen's), ending on the box.
    const auto layer =
        Box("获取任务积分", page, {kScreen.x / 2 - pageOrigin.x, kScreen.y / 2 - pageOrigin.y}, kScreen);
    auto fly = layer->AddComponent<UIGetItemFly>();
    // Adds up the corners from page to panel to icon. With an origin of (100, 40) and a page 1200
    // wide, the panel's corner is at (150, 440) in the page, the icon at (800, 68) in the panel,
    // and so `end` is (1050, 548).
    const Vector2 end{pageOrigin.x + panelAt.x - kBoxPanelSize.x / 2 + iconAt.x,
                      pageOrigin.y + panelAt.y - kBoxPanelSize.y / 2 + iconAt.y};
    fly->图标模板 = Panel("图标", layer, end, {26, 26}, engine::Color::White());
    fly->图标模板->SetSprite(kPointsIcon);
    fly->图标模板->SetRaycastTarget(false);
    fly->图标模板->GetGameObject()->SetActive(false);
    fly->结束位置Transform = Box("终点", layer, end, {4, 4})->GetComponent<engine::ui::RectTransform>();
    box->获取任务积分 = fly;
    return box;
}

} // namespace

// Neither handle is checked: `tab` and `page` must exist, and both objects need a RectTransform.
// The component sits on the tab's button itself, so the button is taken from the tab.
void Build(const Handle<UIMainDailyTask>& tab, const Handle<GameObject>& page, Vector2 pageOrigin) {
    tab->日常任务界面 = page;
    const Vector2 pageSize = page->GetComponent<engine::ui::RectTransform>()->GetSizeDelta();
    tab->任务积分宝箱 = PointsPanel(page, pageSize, pageOrigin);
    const float rowWidth = kSlotSize.x * kSlots + kSlotSpacing * (kSlots - 1);
    const auto row = Box("任务", page, {pageSize.x / 2, kSlotsY}, {rowWidth, kSlotSize.y});
    for (int i = 0; i < kSlots; ++i) {
        Slot(row, i);
    }
    // The fly layer over the slots, so that the points fly above them.
    tab->任务积分宝箱->获取任务积分->GetGameObject()->SetAsLastSibling();

    const auto button = tab->GetGameObject();
    // The caption is found by name: a button "A" needs a child "AText". Without it the field stays
    // null.
    tab->日常任务文字 = button->FindChild(button->GetName() + "Text")
                            ? button->FindChild(button->GetName() + "Text")->GetComponent<engine::ui::Text>()
                            : nullptr;
    const Vector2 buttonSize = button->GetComponent<engine::ui::RectTransform>()->GetSizeDelta();
    // The 18-unit dot is centred 12 in from the button's corner, which leaves a margin of 3. The
    // badge shares that corner and is added later, so it lies on top when both are shown.
    auto dot = Panel("红点", button, {buttonSize.x - 12, buttonSize.y - 12}, kDotSize, kRedDot);
    dot->SetRaycastTarget(false);
    tab->红点 = dot->GetGameObject();
    auto badge = Panel("解锁等级Obj", button,
                       {buttonSize.x - kBadgeSize.x / 2 - 4, buttonSize.y - kBadgeSize.y / 2 - 4}, kBadgeSize,
                       kBarBack);
    badge->SetRaycastTarget(false);
    tab->解锁等级Obj = badge->GetGameObject();
    // The right-aligned number ends at 15 + 13 = 28, and the left-aligned unit after it starts at
    // 41 - 13 = 28, so the two read as one text.
    tab->解锁等级 =
        Label("解锁等级", tab->解锁等级Obj, {kBadgeSize.x / 4 + 2, kBadgeSize.y / 2},
              {kBadgeSize.x / 2, kBadgeSize.y}, kSmallFont, TextAnchor::MiddleRight, MenuParts::kAccent);
    Label("级", tab->解锁等级Obj, {kBadgeSize.x * 3 / 4 + 2, kBadgeSize.y / 2},
          {kBadgeSize.x / 2, kBadgeSize.y}, kSmallFont, TextAnchor::MiddleLeft, MenuParts::kAccent)
        ->SetText("级");
}

} // namespace DailyTaskPage
