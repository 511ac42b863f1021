/*
 * Builds the mail window on a canvas of its own, plus the button that opens it on the caller's top
 * bar. Build creates the UIMainMail component first, then fills its fields with the scroll view, a
 * row template made by Row and the right-hand pane made by Content. Pointer events on the list,
 * the close button and the open button are routed to that component through listeners that test
 * their handle first; the collect button goes to UIMainMailContent instead. The window's layer is
 * hidden at the end, while the root and the open button stay active.
 */
#include "ui/menus/MailWindow.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UIMainMail.h"

#include <string>
#include <utility>

namespace MailWindow {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::EventTriggerType;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

// Lies between the main screen's canvas at 0 and the dialogs of "Main" at 80.
constexpr int kSortOrder = 60;
constexpr Vector2 kButtonAt{700.0f, 40.0f};
constexpr Vector2 kButtonSize{120.0f, 56.0f};
constexpr Vector2 kDotSize{18.0f, 18.0f};
constexpr Vector2 kPanelSize{1040.0f, 580.0f};
constexpr Vector2 kListSize{360.0f, 470.0f};
// Centre of the list, derived from a left margin of 30 and a bottom margin of 40: {210, 275}, so
// the list covers x 30 to 390 and y 40 to 510 of the panel.
constexpr Vector2 kListAt{30.0f + kListSize.x / 2, 40.0f + kListSize.y / 2};
// The width is the list's 360 less the column's padding of 10 on either side; change the three
// together.
constexpr Vector2 kRowSize{340.0f, 72.0f};
constexpr float kRowSpacing = 8.0f;
constexpr Vector2 kContentSize{600.0f, 470.0f};
// Mirrors kListAt from the right edge: 1040 - 30 - 300 = 710, so the pane covers x 410 to 1010 and
// leaves a gap of 20 beside the list.
constexpr Vector2 kContentAt{kPanelSize.x - 30.0f - kContentSize.x / 2, 40.0f + kContentSize.y / 2};
constexpr Vector2 kCellSize{86.0f, 86.0f};
constexpr float kCellSpacing = 10.0f;
constexpr int kTitleFont = 30;
constexpr int kTextFont = 22;
constexpr int kSmallFont = 18;
constexpr engine::Color kPanelColor{0.13f, 0.16f, 0.22f, 1.0f};
constexpr engine::Color kListColor{0.10f, 0.12f, 0.17f, 1.0f};
constexpr engine::Color kRowColor{0.20f, 0.26f, 0.36f, 1.0f};
constexpr engine::Color kSelectedColor{0.95f, 0.70f, 0.20f, 0.35f};
constexpr engine::Color kRedDot{0.90f, 0.20f, 0.20f, 1.0f};
constexpr engine::Color kDateColor{0.70f, 0.72f, 0.78f, 1.0f};
constexpr engine::Color kCellColor{0.18f, 0.22f, 0.30f, 1.0f};

// The dot ignores pointers, so a tap on it still reaches the row or button beneath. The caller
// gets the game object, which can be switched on and off as a whole.
Handle<GameObject> RedDot(const Handle<GameObject>& parent, Vector2 at) {
    auto dot = Panel("红点", parent, at, kDotSize, kRedDot);
    dot->SetRaycastTarget(false);
    return dot->GetGameObject();
}

// The row template: background, selection highlight, title, date and red dot.
Handle<UIMainMailTitle> Row(const Handle<GameObject>& list) {
    auto background = Panel("邮件模板", list, {kRowSize.x / 2, kRowSize.y / 2}, kRowSize, kRowColor);
    const auto row = background->GetGameObject();
    auto title = row->AddComponent<UIMainMailTitle>();
    // Covers the whole row at an opacity of 0.35. It is created before the labels so that it tints
    // the background and not the text, and it lets pointers through to the row.
    auto selected = Panel("被选择", row, {kRowSize.x / 2, kRowSize.y / 2}, kRowSize, kSelectedColor);
    selected->SetRaycastTarget(false);
    title->被选择 = selected->GetGameObject();
    title->标题 = Label("标题", row, {kRowSize.x / 2 + 6, kRowSize.y - 24}, {kRowSize.x - 28, 34}, kTextFont,
                        TextAnchor::MiddleLeft, kTextColor);
    title->日期 = Label("日期", row, {kRowSize.x / 2 + 6, 18}, {kRowSize.x - 28, 26}, kSmallFont,
                        TextAnchor::MiddleLeft, kDateColor);
    title->红点 = RedDot(row, {kRowSize.x - 14, kRowSize.y - 14});
    return title;
}

// Builds the right-hand pane and returns its component with the fields filled. From the top of the
// 470 high area the title takes y 418 to 462, the date 390 to 418, the text 215 to 385, the item
// cells 127 to 213 and the collect button 30 to 90, so a taller part pushes into its neighbour.
Handle<UIMainMailContent> Content(const Handle<GameObject>& panel) {
    const auto area = Panel("邮件内容", panel, kContentAt, kContentSize, kListColor)->GetGameObject();
    auto content = area->AddComponent<UIMainMailContent>();
    content->标题 = Label("标题", area, {kContentSize.x / 2, kContentSize.y - 30}, {kContentSize.x - 40, 44},
                          kTitleFont, TextAnchor::MiddleLeft, MenuParts::kAccent);
    content->日期 = Label("日期", area, {kContentSize.x / 2, kContentSize.y - 66}, {kContentSize.x - 40, 28},
                          kSmallFont, TextAnchor::MiddleLeft, kDateColor);
    content->内容 = Label("内容", area, {kContentSize.x / 2, kContentSize.y - 170},
                          {kContentSize.x - 40, 170}, kTextFont, TextAnchor::UpperLeft, kTextColor);
    content->内容->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    // Width of n cells with n - 1 gaps between them; five cells, for example, would need 5 * 86 +
    // 4 * 10 = 470. The area is 600 wide, which limits how far kItemCells can grow.
    const float rowWidth =
        kCellSize.x * UIMainMailContent::kItemCells + kCellSpacing * (UIMainMailContent::kItemCells - 1);
    const auto cells = Box("物品", area, {kContentSize.x / 2, 170}, {rowWidth, kCellSize.y});
    auto row = cells->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Row);
    row->spacing = {kCellSpacing, 0};
    // One cell is built here and kept as the template; its position in the row is governed by the
    // layout group on the parent.
    auto back = Panel("物品模板", cells, {kCellSize.x / 2, kCellSize.y / 2}, kCellSize, kCellColor);
    back->SetRaycastTarget(false);
    const auto cellObject = back->GetGameObject();
    auto cell = cellObject->AddComponent<UIMainMailItem>();
    cell->图标 = Panel("图标", cellObject, {kCellSize.x / 2, kCellSize.y / 2 + 8}, {56, 56}, kTextColor);
    cell->图标->SetRaycastTarget(false);
    cell->数量 = Label("数量", cellObject, {kCellSize.x / 2, 14}, {kCellSize.x, 24}, kSmallFont,
                       TextAnchor::MiddleCenter, kTextColor);
    content->物品模板 = cell;
    Handle<engine::ui::Text> caption;
    auto collect = CaptionButton("可领取", area, {kContentSize.x / 2, 60}, {200, 60},
                                 CommonWindowTemplates::kOkButton, kTextFont, caption);
    caption->SetText("领取");
    collect->onClick.AddListener([content] {
        if (content) {
            content->OnClickReceive();
        }
    });
    content->可领取 = collect->GetGameObject();
    // Takes the same place and size as the collect button, so the two are alternatives. Neither is
    // hidden here; the component receives both objects to switch between them.
    auto collected = Label("已领取", area, {kContentSize.x / 2, 60}, {200, 60}, kTextFont,
                           TextAnchor::MiddleCenter, kDateColor);
    collected->SetText("已领取");
    content->已领取 = collected->GetGameObject();
    return content;
}

} // namespace

// `topBar` receives just the open button and its red dot. The window itself becomes a separate
// root, so it is not affected when the bar's own canvas is hidden.
void Build(const Handle<GameObject>& topBar) {
    const auto root = GameObject::Create("UIMainMail");
    MakeCanvasRoot(root, kSortOrder);
    auto mail = root->AddComponent<UIMainMail>();
    mail->界面 = Fill("界面", root);
    mail->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel =
        Panel("面板", mail->界面, {kScreen.x / 2, kScreen.y / 2}, kPanelSize, kPanelColor)->GetGameObject();
    Label("标题", panel, {kPanelSize.x / 2, kPanelSize.y - 36}, {kPanelSize.x, 56}, kTitleFont,
          TextAnchor::MiddleCenter, MenuParts::kAccent)
        ->SetText("邮件");

    // The list: the scroll view's viewport takes the pointers and hands them to the window.
    const auto scroll = Panel("邮件滚动", panel, kListAt, kListSize, kListColor)->GetGameObject();
    // Clips the rows to the scroll panel, which also serves as the viewport below.
    scroll->AddComponent<engine::ui::Mask>();
    auto view = scroll->AddComponent<engine::ui::ScrollView>();
    view->movementType = engine::ui::MovementType::Clamped;
    const auto list = Box("列表", scroll, {kListSize.x / 2, kListSize.y / 2}, kListSize);
    auto column = list->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Column);
    column->padding = {10, 10, 10, 10};
    column->spacing = {0, kRowSpacing};
    view->SetContent(list->GetComponent<engine::ui::RectTransform>());
    view->SetViewport(scroll->GetComponent<engine::ui::RectTransform>());
    auto trigger = list->AddComponent<engine::ui::EventTrigger>();
    // Fully transparent, so nothing is drawn, but it gives the list an image that pointers can hit
    // between the rows, on the same object as the trigger.
    list->AddComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
    mail->邮件滚动 = view;
    mail->邮件模板 = Row(list);
    using Handler = void (UIMainMail::*)(const engine::ui::PointerEventData&);
    // Pairs each event type with the UIMainMail method that takes it. A further event needs just
    // another entry here, provided its handler has the same signature.
    const std::pair<EventTriggerType, Handler> routes[] = {
        {EventTriggerType::BeginDrag, &UIMainMail::OnBeginDrag},
        {EventTriggerType::Drag, &UIMainMail::OnDrag},
        {EventTriggerType::EndDrag, &UIMainMail::OnEndDrag},
        {EventTriggerType::InitializePotentialDrag, &UIMainMail::OnInitializePotentialDrag},
        {EventTriggerType::Scroll, &UIMainMail::OnScroll},
        {EventTriggerType::PointerUp, &UIMainMail::OnUp},
    };
    for (const auto& [type, handler] : routes) {
        // `handler` is copied into the listener because the table is local to Build and is gone
        // when events arrive. A drag, for example, ends up in mail->OnDrag(event).
        trigger->On(type).AddListener([mail, handler](const engine::ui::PointerEventData& event) {
            if (mail) {
                (mail.Get()->*handler)(event);
            }
        });
    }
    mail->邮件内容 = Content(panel);

    Handle<engine::ui::Text> caption;
    auto close = CaptionButton("关闭", panel, {kPanelSize.x - 60, kPanelSize.y - 36}, {96, 48},
                               CommonWindowTemplates::kNoButton, kTextFont, caption);
    caption->SetText("关闭");
    close->onClick.AddListener([mail] {
        if (mail) {
            mail->Hide();
        }
    });
    // Hides the layer and not the root, so the object that carries UIMainMail stays active while
    // the window is closed.
    mail->界面->SetActive(false);

    // Reuses `caption`, which CaptionButton overwrites; the close button's text has been set by
    // then.
    auto open = CaptionButton("邮件", topBar, kButtonAt, kButtonSize, MenuParts::kButton, kTextFont, caption);
    caption->SetText("邮件");
    mail->红点 = RedDot(open->GetGameObject(), {kButtonSize.x - 10, kButtonSize.y - 10});
    open->onClick.AddListener([mail] {
        if (mail) {
            mail->Show();
        }
    });
}

} // namespace MailWindow
