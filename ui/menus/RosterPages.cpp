/*
 * Builds the heroes and weapons pages and their four pop-ups from shared templates; the two kinds
 * differ in the component types and a few names. BuildPage lays out a grid and an introduction
 * panel, then links tab, panel and cell template through their fields. PopupWindow makes the frame
 * common to the pop-ups, and its callers add their parts and hide it. Positions are centres
 * measured from the parent's lower left corner. Much starts inactive and is left to the components
 * to show.
 */
#include "ui/menus/RosterPages.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIHeroUpgrade.h"
#include "ui/menus/UIHeroWeaponProperty.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIMainUnitIntroduction.h"
#include "ui/menus/UIMainUnitItem.h"
#include "ui/menus/UIMainUnitTab.h"
#include "ui/menus/UIUnitPopups.h"

#include <string>

namespace RosterPages {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

constexpr int kNameFont = 32;
constexpr int kTextFont = 22;
constexpr int kCellFont = 18;
constexpr int kButtonFont = 26;
constexpr engine::Color kCellColor{0.16f, 0.20f, 0.28f, 1.0f};
constexpr engine::Color kIconColor = engine::Color::White();
constexpr engine::Color kGreyIconColor{0.30f, 0.30f, 0.33f, 1.0f};
constexpr engine::Color kLockedText{0.60f, 0.60f, 0.64f, 1.0f};
constexpr engine::Color kBadge{0.90f, 0.22f, 0.20f, 1.0f};
constexpr engine::Color kDisabledButton{0.38f, 0.40f, 0.45f, 1.0f};
constexpr engine::Color kOpaquePanel{0.13f, 0.16f, 0.22f, 1.0f};

// The page (1100 x 640 right of the menu bar): the grid of cells on the left, the panel on the right.
constexpr Vector2 kCellSize{124.0f, 150.0f};
constexpr float kCellSpacing = 12.0f;
// Four cells of 124 with three gaps of 12 take 532 of the grid's 540 units. The grid spans x 20 to
// 560 and the panel 580 to 1080, which leaves margins of 20 on the 1100-wide page.
constexpr int kColumns = 4;
constexpr Vector2 kGridCentre{290.0f, 290.0f};
constexpr Vector2 kGridSize{540.0f, 560.0f};
constexpr Vector2 kPanelCentre{830.0f, 290.0f};
constexpr Vector2 kPanelSize{500.0f, 560.0f};
constexpr Vector2 kFrameSize{104.0f, 104.0f};
// The strip under a cell's name, over the foot of its picture.
constexpr float kNameStripHeight = 24.0f;
constexpr int kCellNameFont = 16;
constexpr engine::Color kNameStripColor{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Vector2 kBadgeSize{26.0f, 26.0f};

// The statistics rows: name, value and change side by side.
constexpr Vector2 kRowSize{440.0f, 40.0f};
constexpr float kRowSpacing = 6.0f;

// Takes a picture out of the pointer's targets, so that a tap on it reaches the button it
// decorates.
void NoPointer(const Handle<engine::ui::Image>& image) {
    image->SetRaycastTarget(false);
}

// Makes a column with one pattern row and hands both to the component. Rows are 40 high with gaps
// of 6, so a height of 230 holds five (224) and 180 holds four (178). Within a row the name spans
// x 0 to 180, the value 190 to 310 and the change 320 to 440; the value is aligned right and the
// change left, so they meet.
Handle<UIHeroWeaponProperty> PropertyList(const Handle<GameObject>& parent, Vector2 centre, float height) {
    const auto list = Box("属性", parent, centre, {kRowSize.x, height});
    auto column = list->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Column);
    column->spacing = {0, kRowSpacing};
    auto property = list->AddComponent<UIHeroWeaponProperty>();
    const auto row = Box("属性模板", list, {kRowSize.x / 2, kRowSize.y / 2}, kRowSize);
    auto item = row->AddComponent<UIHeroWeaponPropertyItem>();
    item->属性名 = Label("属性名", row, {90, kRowSize.y / 2}, {180, kRowSize.y}, kButtonFont,
                         TextAnchor::MiddleLeft, kTextColor);
    item->当前数值 = Label("当前数值", row, {250, kRowSize.y / 2}, {120, kRowSize.y}, kButtonFont,
                           TextAnchor::MiddleRight, kTextColor);
    item->加数值 = Label("加数值", row, {380, kRowSize.y / 2}, {120, kRowSize.y}, kButtonFont,
                         TextAnchor::MiddleLeft, CommonWindowTemplates::kOkButton);
    property->属性模板 = item;
    // The component keeps the row as its pattern, so the row itself must not show as a statistic.
    row->SetActive(false);
    return property;
}

// The cell template, a child of the grid.
template <class Item>
Handle<Item> Cell(const Handle<GameObject>& grid) {
    const auto root = Panel("模板", grid, {kCellSize.x / 2, kCellSize.y / 2}, kCellSize, kCellColor);
    const auto cell = root->GetGameObject();
    auto item = cell->template AddComponent<Item>();
    // The frame hangs 8 below the cell's top: its centre is (62, 90) and it covers y 38 to 142,
    // clear of the text line at the foot.
    const Vector2 frameAt{kCellSize.x / 2, kCellSize.y - 8 - kFrameSize.y / 2};
    // Ten larger than the frame in both directions, which leaves a rim of 5 around it as the mark
    // of selection.
    const auto selected =
        Panel("被选择", cell, frameAt, {kFrameSize.x + 10, kFrameSize.y + 10}, MenuParts::kAccent);
    NoPointer(selected);
    item->被选择 = selected->GetGameObject();
    item->背景 = Panel("背景", cell, frameAt, kFrameSize, engine::Color::White());
    NoPointer(item->背景);
    const auto frame = item->背景->GetGameObject();
    const Vector2 iconAt{kFrameSize.x / 2, kFrameSize.y / 2};
    const Vector2 iconSize{kFrameSize.x - 12, kFrameSize.y - 12};
    // The coloured and the grey picture fill the same place, so the item can switch between them
    // without moving anything.
    item->图标 = Panel("图标", frame, iconAt, iconSize, kIconColor);
    item->灰度图标 = Panel("灰度图标", frame, iconAt, iconSize, kGreyIconColor);
    NoPointer(item->图标);
    NoPointer(item->灰度图标);
    // The name on a dark strip along the frame's foot, so that the picture shows above it.
    const Vector2 stripSize{iconSize.x, kNameStripHeight};
    // The 6 is the icon's inset in the frame, (104 - 92) / 2; the strip covers y 6 to 30 and so
    // begins at the picture's lower edge.
    const Vector2 stripAt{iconAt.x, 6 + kNameStripHeight / 2};
    NoPointer(Panel("名字底", frame, stripAt, stripSize, kNameStripColor));
    item->名字 =
        Label("名字", frame, stripAt, stripSize, kCellNameFont, TextAnchor::MiddleCenter, kTextColor);
    item->等级 = Label("等级", cell, {kCellSize.x / 2, 16}, {kCellSize.x, 28}, kCellFont,
                       TextAnchor::MiddleCenter, MenuParts::kAccent);
    // Shares its place with 等级, so only one of the two labels should be active at a time.
    item->未解锁 = Label("未解锁", cell, {kCellSize.x / 2, 16}, {kCellSize.x, 28}, kCellFont,
                         TextAnchor::MiddleCenter, kLockedText);
    item->未解锁->SetText("未解锁");
    const auto badge = Panel("绿点", cell, {kCellSize.x - 10, kCellSize.y - 10}, {18, 18}, kBadge);
    NoPointer(badge);
    item->绿点 = badge->GetGameObject();
    // The tab binds each copy's tap to its own cell.
    cell->template AddComponent<engine::ui::Button>();
    return item;
}

Handle<engine::ui::Button> Button(const std::string& name, const Handle<GameObject>& parent, Vector2 centre,
                                  engine::Color color, const std::string& caption) {
    Handle<engine::ui::Text> text;
    auto button = CaptionButton(name, parent, centre, {200, 56}, color, kButtonFont, text);
    text->SetText(caption);
    return button;
}

// The fragment bar: the slider with its fill, the highlight under its mask, the handle and the count.
Handle<UIFragmentProgressBar> FragmentBar(const Handle<GameObject>& parent, Vector2 centre, Vector2 size) {
    const auto object =
        Panel("碎片进度条", parent, centre, size, {0.08f, 0.09f, 0.12f, 1.0f})->GetGameObject();
    const auto area = Fill("Fill Area", object);
    // The fill stretches over the area; the slider moves its right edge.
    const auto fill = Fill("Fill", area);
    fill->AddComponent<engine::ui::Image>()->SetColor(engine::Color::White());
    // As large as the bar, with the light centred on its left edge: 16 wide, it starts half
    // outside, at x -8 to 8.
    const auto mask = Box("绿色移动遮罩", area, {size.x / 2, size.y / 2}, size);
    Panel("光", mask, {0, size.y / 2}, {16, size.y}, {1.0f, 1.0f, 1.0f, 0.35f});
    // The slider moves this box and the white mark inside goes with it. It is 6 higher than the
    // bar, so the mark stands out by 3 above and below.
    const auto handleArea = Box("Handle", object, {0, size.y / 2}, {12, size.y + 6});
    Panel("光标", handleArea, {6, size.y / 2 + 3}, {12, size.y + 6}, engine::Color::White());
    Label("碎片数量", object, {size.x / 2, size.y / 2}, size, kCellFont, TextAnchor::MiddleCenter,
          kTextColor);
    auto slider = object->AddComponent<engine::ui::Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    slider->SetHandleRect(handleArea->GetComponent<engine::ui::RectTransform>());
    // Added last, when the slider and the named children exist. No part is assigned to it here, so
    // keep the children's names and nesting as they are unless the component is changed too.
    return object->AddComponent<UIFragmentProgressBar>();
}

// Stacks the panel from the top: name, text, statistics (y 220 to 450), fragment bar (175 to 205)
// and, at y 10 to 160, the unlock and level-up areas. Those two lie in the same place, so one at
// most should be active.
template <class Introduction>
Handle<Introduction> IntroductionPanel(const Handle<GameObject>& page, const std::string& name) {
    const auto panel = Panel(name, page, kPanelCentre, kPanelSize, MenuParts::kBar)->GetGameObject();
    auto intro = panel->template AddComponent<Introduction>();
    const float w = kPanelSize.x;
    intro->名字 = Label("名字", panel, {w / 2, 525}, {w - 40, 44}, kNameFont, TextAnchor::MiddleCenter,
                        MenuParts::kAccent);
    intro->介绍 =
        Label("介绍", panel, {w / 2, 478}, {w - 40, 40}, kTextFont, TextAnchor::MiddleCenter, kTextColor);
    intro->介绍->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    intro->属性 = PropertyList(panel, {w / 2, 335}, 230);
    intro->碎片进度条 = FragmentBar(panel, {w / 2, 190}, {360, 30});

    const Vector2 areaSize{w, 150};
    const auto unlock = Box("解锁", panel, {w / 2, 85}, areaSize);
    const auto levelUp = Box("升级", panel, {w / 2, 85}, areaSize);
    intro->解锁 = unlock;
    intro->升级 = levelUp;
    const Vector2 buttonAt{w / 2, 40};
    // Makes a listener from a method of the base class, so one helper serves both kinds of panel.
    // The inner lambda copies the handle and the method pointer, as it outlives this function, and
    // it tests the handle at each tap.
    const auto act = [intro](void (UIMainUnitIntroduction::*what)()) {
        return [intro, what] {
            if (intro) {
                ((*intro).*what)();
            }
        };
    };
    auto cannotUnlock = Button("不能解锁", unlock, buttonAt, kDisabledButton, "解锁");
    auto canUnlock = Button("能解锁", unlock, buttonAt, CommonWindowTemplates::kOkButton, "解锁");
    auto cannotLevelUp = Button("不能升级", levelUp, buttonAt, kDisabledButton, "升级");
    auto canLevelUp = Button("能升级", levelUp, buttonAt, CommonWindowTemplates::kOkButton, "升级");
    // The grey button calls the same method as the coloured one in its place. Only the look
    // differs, so the method has to cope with a tap when the step is not possible.
    cannotUnlock->onClick.AddListener(act(&UIMainUnitIntroduction::Unlock));
    canUnlock->onClick.AddListener(act(&UIMainUnitIntroduction::Unlock));
    cannotLevelUp->onClick.AddListener(act(&UIMainUnitIntroduction::LevelUp));
    canLevelUp->onClick.AddListener(act(&UIMainUnitIntroduction::LevelUp));
    intro->不能解锁 = cannotUnlock->GetGameObject();
    intro->能解锁 = canUnlock->GetGameObject();
    intro->不能升级 = cannotLevelUp->GetGameObject();
    intro->能升级 = canLevelUp->GetGameObject();
    // The cost of the next level beside a game-currency mark.
    UIItemIcon::ShowPicture(
        Panel("游戏币图标", levelUp, {w / 2 - 34, 105}, {24, 24}, UICurrencyColor::GetGameCurrencyColor()),
        UIItemIcon::kGameCurrencyIcon);
    intro->升级游戏币数量 = Label("升级游戏币数量", levelUp, {w / 2 + 56, 105}, {140, 36}, kButtonFont,
                                  TextAnchor::MiddleLeft, kTextColor);
    // Each area is switched off by itself as well as the panel, so activating the panel alone
    // shows neither of them.
    unlock->SetActive(false);
    levelUp->SetActive(false);
    panel->SetActive(false);
    return intro;
}

// The tab's badge at the upper right of its menu button: a red mark with the count.
Handle<engine::ui::Text> TabBadge(const Handle<GameObject>& button) {
    const auto rect = button->GetComponent<engine::ui::RectTransform>();
    // A button without a RectTransform is taken as 150 by 84. The badge's centre is then (142,
    // 76), and at 26 square it stands 5 units out over the corner.
    const Vector2 size = rect ? rect->GetSizeDelta() : Vector2{150, 84};
    const auto badge = Panel("角标", button, {size.x - 8, size.y - 8}, kBadgeSize, kBadge);
    NoPointer(badge);
    auto count = Label("绿点", badge->GetGameObject(), {kBadgeSize.x / 2, kBadgeSize.y / 2}, kBadgeSize,
                       kCellFont, TextAnchor::MiddleCenter, engine::Color::White());
    // The red mark is switched off, not the text that is returned. To show the count, the text's
    // parent must be activated.
    badge->GetGameObject()->SetActive(false);
    return count;
}

// Item and Introduction are named by the caller, while Tab follows from the argument. The tab must
// have the fields 界面, 介绍界面, 模板 and 绿点.
template <class Item, class Introduction, class Tab>
void BuildPage(const Handle<Tab>& tab, const Handle<GameObject>& page, const std::string& panelName) {
    tab->界面 = page;
    const auto grid = Box("列表", page, kGridCentre, kGridSize);
    auto layout = grid->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Grid);
    layout->cellSize = kCellSize;
    layout->spacing = {kCellSpacing, kCellSpacing};
    layout->constraint = engine::ui::GridConstraint::FixedColumnCount;
    layout->constraintCount = kColumns;
    // Made before the cell, because the cell template needs its handle and copies of the template
    // are to lead to the same panel.
    auto intro = IntroductionPanel<Introduction>(page, panelName);
    tab->介绍界面 = intro;
    auto cell = Cell<Item>(grid);
    cell->介绍界面 = intro;
    tab->模板 = cell;
    cell->GetGameObject()->SetActive(false);
    // The badge hangs on the tab's own object and not on the page, so hiding the page does not
    // hide it.
    tab->绿点 = TabBadge(tab->GetGameObject());
}

constexpr Vector2 kPopupSize{560.0f, 440.0f};
constexpr Vector2 kUnlockedSize{520.0f, 300.0f};
constexpr int kPopupSortOrder = 80;

// The window of a pop-up: the dimmed layer and its panel, the frame with the icon, the name and the
// close button.
template <class Popup>
Handle<Popup> PopupWindow(const std::string& name, Vector2 size, const std::string& title) {
    // Each pop-up has its own canvas root, all with the same sort order. The window comes back
    // with its layer still active: the caller adds its parts and then switches 界面 off.
    const auto root = GameObject::Create(name);
    MakeCanvasRoot(root, kPopupSortOrder);
    auto popup = root->AddComponent<Popup>();
    popup->界面 = Fill("界面", root);
    popup->界面->template AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel =
        Panel("面板", popup->界面, {kScreen.x / 2, kScreen.y / 2}, size, kOpaquePanel)->GetGameObject();
    const Vector2 frame{110.0f, 110.0f};
    // Placed from the top edge, so the head looks alike in both sizes: in a panel 440 high the
    // frame covers y 305 to 415, in one 300 high 165 to 275.
    popup->背景 = Panel("背景", panel, {90, size.y - 80}, frame, MenuParts::kAccent);
    popup->图标 = Panel("图标", popup->背景->GetGameObject(), {frame.x / 2, frame.y / 2},
                        {frame.x - 12, frame.y - 12}, kIconColor);
    popup->名字 =
        Label("名字", panel, {300, size.y - 60}, {300, 50}, kNameFont, TextAnchor::MiddleLeft, kTextColor);
    Label("标题", panel, {300, size.y - 110}, {300, 40}, kButtonFont, TextAnchor::MiddleLeft,
          MenuParts::kAccent)
        ->SetText(title);
    Handle<engine::ui::Text> caption;
    CaptionButton("关闭", panel, {size.x / 2, 44}, {160, 56}, CommonWindowTemplates::kNoButton, kButtonFont,
                  caption)
        ->onClick.AddListener([popup] {
            if (popup) {
                popup->HideThis();
            }
        });
    caption->SetText("确定");
    return popup;
}

// Adds the level and the statistics to the common window. The statistics cover y 100 to 280,
// between the close button, which ends at 72, and the icon's frame, which starts at 305.
template <class Popup>
void UpgradePopup(const std::string& name) {
    auto popup = PopupWindow<Popup>(name, kPopupSize, "");
    // PopupWindow returns only the component, so the panel is reached as the parent of the name
    // label.
    const auto panel = popup->名字->GetGameObject()->GetParent();
    // The level takes the place of the title.
    panel->FindChild("标题")->SetActive(false);
    popup->等级 = Label("等级", panel, {300, kPopupSize.y - 110}, {300, 40}, kButtonFont,
                        TextAnchor::MiddleLeft, MenuParts::kAccent);
    popup->属性 = PropertyList(panel, {kPopupSize.x / 2, kPopupSize.y / 2 - 30}, 180);
    popup->界面->SetActive(false);
}

template <class Popup>
void UnlockedPopup(const std::string& name) {
    auto popup = PopupWindow<Popup>(name, kUnlockedSize, "解锁成功");
    popup->界面->SetActive(false);
}

} // namespace

void BuildHeroes(const Handle<UIMainHeroes>& tab, const Handle<GameObject>& page) {
    BuildPage<UIMainHeroItem, UIMainHeroIntroduction>(tab, page, "英雄介绍界面");
}

void BuildWeapons(const Handle<UIMainWeapons>& tab, const Handle<GameObject>& page) {
    BuildPage<UIMainWeaponItem, UIMainWeaponIntroduction>(tab, page, "武器介绍界面");
}

// Each call creates four new roots, named after their components, and leaves all four windows
// hidden.
void BuildPopups() {
    UnlockedPopup<UIHeroUnlocked>("UIHeroUnlocked");
    UpgradePopup<UIHeroUpgrade>("UIHeroUpgrade");
    UnlockedPopup<UIWeaponUnlocked>("UIWeaponUnlocked");
    UpgradePopup<UIWeaponUpgrade>("UIWeaponUpgrade");
}

} // namespace RosterPages
