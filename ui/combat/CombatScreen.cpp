/*
 * Builds the whole match interface in code: no layout is loaded, each widget is created, placed
 * and then stored in the fields of the component that drives it. InstallCombatScreen hooks a
 * builder into the match scenes; for a match scene it calls Instantiate, which registers Build
 * under kResource and asks WindowFactory for the window. Build runs the Build... helpers one after
 * another, and since later siblings draw over earlier ones, that order decides what covers what.
 * The last steps correct the order by looking children up by name and then settle which graphics
 * take presses, so they need the finished tree.
 */
#include "ui/combat/CombatScreen.h"

#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/PerformHero.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleEffect.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/Util.h"
#include "ui/combat/CombatKeys.h"
#include "ui/combat/CoveringPanels.h"
#include "ui/combat/GuideCombatScreen.h"
#include "ui/combat/StandaloneCombatInput.h"
#include "ui/combat/TouchCombatInput.h"
#include "ui/combat/UIBuckleHP.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UICombatBuyWeapon.h"
#include "ui/combat/UICombatGD.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/combat/UICombatMoney.h"
#include "ui/combat/UIContinuousKillTip.h"
#include "ui/combat/UIGVGKillCount.h"
#include "ui/combat/UIGVGKillTip.h"
#include "ui/combat/UIGVGRemainTime.h"
#include "ui/combat/UIGVGWinCondition.h"
#include "ui/combat/UIGuideCombat.h"
#include "ui/combat/UIKillBeKillTip.h"
#include "ui/combat/UIKillCountRank.h"
#include "ui/combat/UIKillTip.h"
#include "ui/combat/UIRTT.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/combat/UIShootWeapon.h"
#include "ui/combat/UISlider.h"
#include "ui/combat/UISniperMirror.h"
#include "ui/combat/UITeammateMark.h"
#include "ui/combat/UITopState.h"
#include "ui/common/WindowFactory.h"

#include <functional>
#include <string>
#include <string_view>

namespace CombatScreen {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

// The palette shared by the helpers below. The fourth component is the opacity: kDim, for
// instance, lets the match show through behind an open panel.
const Color kControl{0.15f, 0.18f, 0.24f, 0.75f};
const Color kFire{0.80f, 0.22f, 0.20f, 0.85f};
const Color kPanel{0.10f, 0.12f, 0.17f, 0.94f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
const Color kButton{0.22f, 0.45f, 0.70f, 1.0f};
const Color kExit{0.66f, 0.25f, 0.22f, 1.0f};
const Color kText{0.95f, 0.95f, 0.95f, 1.0f};
const Color kMoney{1.0f, 0.84f, 0.25f, 1.0f};
const Color kBarBack{0.05f, 0.05f, 0.05f, 0.8f};
const Color kBarLoss{1.0f, 0.95f, 0.75f, 1.0f};
const Color kTick{0.0f, 0.0f, 0.0f, 0.85f};
const Color kCell{0.20f, 0.30f, 0.45f, 1.0f};
const Color kCellGrey{0.30f, 0.30f, 0.32f, 1.0f};

// Sizes and positions are in units of the canvas's reference resolution kScreen, not in device
// pixels.
constexpr Vector2 kTopStateSize{130.0f, 40.0f};
constexpr Vector2 kBarSize{96.0f, 12.0f};
// The rim around the health bar: with 2 on each side, the 96 by 12 bar sits in a frame of 100 by
// 16.
constexpr float kBarBorder = 2.0f;
constexpr Vector2 kMarkSize{36.0f, 36.0f};
constexpr Vector2 kCellSize{150.0f, 170.0f};
constexpr Vector2 kWeaponCellSize{110.0f, 170.0f};
constexpr Vector2 kInitialWeaponCellSize{110.0f, 130.0f};
// The weapon icons are twice as wide as high, as their pictures.
constexpr Vector2 kWeaponIconSize{96.0f, 48.0f};

// A rectangle anchored at `anchor` of its parent, its pivot at its centre.
Handle<GameObject> Rect(const std::string& name, const Handle<GameObject>& parent, Vector2 position,
                        Vector2 size, Vector2 anchor = {0.0f, 0.0f}) {
    // Both anchors share one point, so the size delta is the full size and the position is an
    // offset from that point. With the default anchor it counts from the parent's lower left
    // corner: position {320, 360} with size {640, 720} covers x 0 to 640 and y 0 to 720.
    auto object = GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

// A rectangle that covers its parent and follows its size: the anchors lie in opposite corners and
// the size delta of zero adds nothing. Under a parent without size it has no size either.
Handle<GameObject> Fill(const std::string& name, const Handle<GameObject>& parent) {
    auto object = GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return object;
}

// Returns the image, not its object, so that callers can store it in a component's field directly;
// those who need the object go through GetGameObject.
Handle<Image> Picture(const std::string& name, const Handle<GameObject>& parent, Vector2 position,
                      Vector2 size, Color color, Vector2 anchor = {0.0f, 0.0f}) {
    auto image = Rect(name, parent, position, size, anchor)->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

// The text may be left out: such labels start empty and show nothing until their component writes
// to them.
Handle<Text> Label(const std::string& name, const Handle<GameObject>& parent, Vector2 position, Vector2 size,
                   int fontSize, TextAnchor alignment, Color color, const std::string& text = {},
                   Vector2 anchor = {0.0f, 0.0f}) {
    auto label = Rect(name, parent, position, size, anchor)->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    label->SetText(text);
    return label;
}

// A button with its caption; the click calls `onClick`.
Handle<engine::ui::Button> CaptionButton(const std::string& name, const Handle<GameObject>& parent,
                                         Vector2 position, Vector2 size, Color color,
                                         const std::string& caption, Vector2 anchor = {0.0f, 0.0f}) {
    // The caption is a child of the button's picture and as large as it. PartOfControl walks up
    // from the caption to the button, so a press on the letters counts as a press on the button.
    const auto image = Picture(name, parent, position, size, color, anchor);
    Label(name + "Text", image->GetGameObject(), {0, 0}, size, 22, TextAnchor::MiddleCenter, kText, caption,
          {0.5f, 0.5f});
    return image->GetGameObject()->AddComponent<engine::ui::Button>();
}

// A square button for the touch controls. It carries a UIInteractiveButton in place of a Button
// and gets no listener here; the touch input receives the returned handle and works with that.
Handle<UIInteractiveButton> TouchButton(const std::string& name, const Handle<GameObject>& parent,
                                        Vector2 position, float size, Color color,
                                        const std::string& caption) {
    const auto image = Picture(name, parent, position, {size, size}, color);
    Label(name + "Text", image->GetGameObject(), {0, 0}, {size, size}, 24, TextAnchor::MiddleCenter, kText,
          caption, {0.5f, 0.5f});
    return image->GetGameObject()->AddComponent<UIInteractiveButton>();
}

void BuildInput(const Handle<GameObject>& root, UICombat& combat) {
    // The joystick covers the left half of the screen; the base starts low on the left, and the
    // range area where a touch may place it spans the lower left.
    auto stickObject = Rect("摇杆", root, {320, 360}, {640, 720});
    // Draws nothing, being fully transparent, but gives the whole area a graphic for hit tests.
    // Without it a press beside the visible base would meet no graphic of the joystick.
    stickObject->AddComponent<Image>()->SetColor({0, 0, 0, 0});
    auto stick = stickObject->AddComponent<UIMoveJoystick>();
    // Offsets count from the middle of the area, which lies at 320, 360, so the base starts at
    // 220, 260 on the screen.
    const auto base = Picture("中心", stickObject, {-100, -100}, {160, 160}, kControl, {0.5f, 0.5f});
    stick->中心 = base->GetGameObject()->GetComponent<RectTransform>();
    stick->摇杆帽 =
        Picture("摇杆帽", base->GetGameObject(), {0, 0}, {70, 70}, {0.85f, 0.88f, 0.95f, 0.9f}, {0.5f, 0.5f})
            ->GetGameObject()
            ->GetComponent<RectTransform>();
    // Centred on the base's starting place: 300 on a side around 220, 260 gives x 70 to 370 and y
    // 110 to 410. It has no graphic and serves as a measure only.
    stick->摇杆移动范围 = Rect("摇杆移动范围", stickObject, {-100, -100}, {300, 300}, {0.5f, 0.5f})
                              ->GetComponent<RectTransform>();
    stick->移动范围 = 55.0f;

    // A plain object without a rectangle: it carries components and draws nothing. The three touch
    // buttons hang from the root beside it, not under it.
    auto touchObject = GameObject::Create("触摸输入", root);
    auto touch = touchObject->AddComponent<TouchCombatInput>();
    touch->移动摇杆 = stick;
    touch->射击按钮 = TouchButton("射击按钮", root, {1150, 130}, 150, kFire, "射击");
    touch->换弹匣按钮 = TouchButton("换弹匣按钮", root, {1180, 290}, 90, kControl, "换弹");
    touch->拾取武器按钮 = TouchButton("拾取武器按钮", root, {1010, 90}, 90, kControl, "拾取");
    combat.触摸输入 = touch;
    touchObject->AddComponent<CombatKeyShortcuts>(); // the desktop's menu and scope keys

    // Both inputs are built on every platform and handed to UICombat; no choice between them is
    // made here.
    auto keysObject = GameObject::Create("独立输入", root);
    combat.独立输入 = keysObject->AddComponent<StandaloneCombatInput>();
}

void BuildMoneyAndLatency(const Handle<GameObject>& root) {
    // A holder without size in the root's lower left corner. Its children are anchored to that one
    // point, so their positions read as screen coordinates. Most of the helpers below use such a
    // holder to carry their component.
    auto moneyObject = Rect("UICombatMoney", root, {0, 0}, {0, 0});
    auto money = moneyObject->AddComponent<UICombatMoney>();
    Label("钱标签", moneyObject, {70, 690}, {90, 36}, 22, TextAnchor::MiddleLeft, kMoney, "金币");
    money->钱 = Label("钱", moneyObject, {180, 690}, {120, 36}, 26, TextAnchor::MiddleLeft, kText, "0");
    // The pop-up sits to the right of the amount and rises over it; it is decoration only.
    money->钱变化 = Label("钱变化", moneyObject, {260, 690}, {100, 36}, 24, TextAnchor::MiddleLeft, kMoney);

    auto rttObject = Rect("UIRTT", root, {0, 0}, {0, 0});
    auto rtt = rttObject->AddComponent<UIRTT>();
    rtt->文字 = Label("文字", rttObject, {1060, 700}, {200, 28}, 18, TextAnchor::MiddleRight, kText);
}

void BuildMenu(const Handle<GameObject>& root) {
    auto menuObject = Rect("UICombatMenu", root, {0, 0}, {0, 0});
    auto menu = menuObject->AddComponent<UICombatMenu>();
    auto button = CaptionButton("按钮", menuObject, {1225, 690}, {90, 44}, kControl, "菜单");
    menu->按钮 = button->GetGameObject();
    // The listener captures nothing and asks for the instance at the moment of the click, so it
    // keeps no handle to the menu, and a click when there is no menu does nothing. The other
    // buttons of this screen follow the same pattern.
    button->onClick.AddListener([] {
        if (const auto m = UICombatMenu::instance()) {
            m->Show();
        }
    });

    // The panel hangs from the root and not from menuObject: that holder has no size, so a
    // stretched child of it would have none. Its name matters too, because PartOfControl treats an
    // object called 界面 as a panel that catches presses, which keeps them from the controls
    // beneath.
    auto panelRoot = Fill("界面", root);
    panelRoot->AddComponent<Image>()->SetColor(kDim);
    menu->界面 = panelRoot;
    const auto panel = Picture("面板", panelRoot, {640, 360}, {380, 330}, kPanel);
    const auto panelObject = panel->GetGameObject();
    // From here on positions count from the panel's own lower left corner: x 190 is the middle of
    // its width of 380. The three buttons stand at y 220, 150 and 80, which at a height of 56
    // leaves 14 between them.
    Label("标题", panelObject, {190, 290}, {300, 40}, 26, TextAnchor::MiddleCenter, kText, "暂停");
    CaptionButton("继续", panelObject, {190, 220}, {240, 56}, kButton, "继续游戏")->onClick.AddListener([] {
        if (const auto m = UICombatMenu::instance()) {
            m->OnResumeClick();
        }
    });
    CaptionButton("设置", panelObject, {190, 150}, {240, 56}, kButton, "设置")->onClick.AddListener([] {
        if (const auto m = UICombatMenu::instance()) {
            m->OnSettingClick();
        }
    });
    // Unlike the two buttons above, this one is also kept in a field, so that the menu itself can
    // reach it.
    menu->退出按钮 = CaptionButton("退出", panelObject, {190, 80}, {240, 56}, kExit, "退出战斗");
    menu->退出按钮->onClick.AddListener([] {
        if (const auto m = UICombatMenu::instance()) {
            m->OnExitClick();
        }
    });
    // Switched off as the last step, once the contents are in place; the match starts with the
    // menu closed.
    panelRoot->SetActive(false);
}

// Same plan as the menu: a button on the screen, and a full-screen panel under the root that
// starts hidden. Here the button starts hidden as well, so nothing of the picker can be seen until
// its component or a hook turns it on.
void BuildHeroPicker(const Handle<GameObject>& root) {
    auto pickerObject = Rect("UIChangeHero", root, {0, 0}, {0, 0});
    auto picker = pickerObject->AddComponent<UIChangeHero>();
    auto change = CaptionButton("选择英雄按钮", pickerObject, {1225, 630}, {90, 44}, kControl, "换英雄");
    picker->选择英雄按钮 = change->GetGameObject();
    change->onClick.AddListener([] {
        if (const auto p = UIChangeHero::instance()) {
            p->Show();
        }
    });
    picker->选择英雄按钮->SetActive(false);

    auto panelRoot = Fill("界面", root);
    panelRoot->AddComponent<Image>()->SetColor(kDim);
    picker->界面 = panelRoot;
    const auto panel = Picture("面板", panelRoot, {640, 380}, {760, 330}, kPanel)->GetGameObject();
    Label("标题", panel, {380, 300}, {400, 40}, 26, TextAnchor::MiddleCenter, kText, "选择英雄");
    auto close = CaptionButton("关闭按钮", panel, {715, 300}, {60, 44}, kExit, "X");
    picker->关闭按钮 = close->GetGameObject();
    close->onClick.AddListener([] {
        if (const auto p = UIChangeHero::instance()) {
            p->Hide();
        }
    });
    // The cells are laid in a row: the template is the first, copies follow at the cell pitch.
    auto list = Rect("英雄列表", panel, {380, 140}, {720, 190});
    // The cell's centre at 90 puts its left edge at 15, as it is 150 wide; 95 is half the list's
    // height of 190, so the row is centred vertically.
    auto cellObject = Rect("模板", list, {90, 95}, kCellSize);
    auto cell = cellObject->AddComponent<UIChangeHeroItem>();
    // The coloured and the grey pictures lie exactly on each other, and likewise the two icons.
    // The grey one is created later and so covers the coloured one while both are enabled; the
    // cell has to switch between them.
    cell->背景 = Picture("背景", cellObject, {0, 0}, kCellSize, kCell, {0.5f, 0.5f});
    cell->背景灰度 = Picture("背景灰度", cellObject, {0, 0}, kCellSize, kCellGrey, {0.5f, 0.5f});
    cell->英雄图标 = Picture("英雄图标", cellObject, {0, 18}, {100, 100}, Color::White(), {0.5f, 0.5f});
    cell->英雄灰度图标 =
        Picture("英雄灰度图标", cellObject, {0, 18}, {100, 100}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f});
    cell->名字 =
        Label("名字", cellObject, {0, -60}, {140, 30}, 20, TextAnchor::MiddleCenter, kText, "", {0.5f, 0.5f});
    // Created after the icons so that the dark strip and its text draw over them.
    const auto hint = Picture("未解锁", cellObject, {0, 18}, {140, 40}, {0, 0, 0, 0.8f}, {0.5f, 0.5f});
    Label("未解锁Text", hint->GetGameObject(), {0, 0}, {140, 40}, 20, TextAnchor::MiddleCenter, kText,
          "未解锁", {0.5f, 0.5f});
    cell->未解锁 = hint->GetGameObject();
    // The cell's button: the cell listens to it when the engine creates the cell.
    cellObject->AddComponent<engine::ui::Button>();
    // The template cell itself stays active; it is out of sight only because the panel around it
    // is switched off below.
    picker->模板 = cell;
    panelRoot->SetActive(false);
}

// The buy button beside the change-hero button and the shop with its cells in a row, cheapest first.
void BuildBuyWeapon(const Handle<GameObject>& root) {
    auto shopObject = Rect("UICombatBuyWeapon", root, {0, 0}, {0, 0});
    auto shop = shopObject->AddComponent<UICombatBuyWeapon>();
    // Third in the column at the right edge: menu at y 690, change hero at 630, buy at 570. With a
    // height of 44 that leaves 16 between two buttons, and a further one would go to 510.
    auto buy = CaptionButton("买武器按钮", shopObject, {1225, 570}, {90, 44}, kControl, "买武器");
    shop->买武器按钮 = buy->GetGameObject();
    buy->onClick.AddListener([] {
        if (const auto s = UICombatBuyWeapon::instance()) {
            s->Show();
        }
    });
    // Starts hidden like the change-hero button; its place in the column stays empty meanwhile.
    shop->买武器按钮->SetActive(false);

    auto panelRoot = Fill("界面", root);
    panelRoot->AddComponent<Image>()->SetColor(kDim);
    shop->界面 = panelRoot;
    const auto panel = Picture("面板", panelRoot, {640, 380}, {1000, 330}, kPanel)->GetGameObject();
    Label("标题", panel, {500, 300}, {400, 40}, 26, TextAnchor::MiddleCenter, kText, "购买武器");
    CaptionButton("关闭按钮", panel, {955, 300}, {60, 44}, kExit, "X")->onClick.AddListener([] {
        if (const auto s = UICombatBuyWeapon::instance()) {
            s->Hide();
        }
    });
    auto list = Rect("武器列表", panel, {500, 140}, {960, 190});
    auto cellObject = Rect("模板", list, {60, 95}, kWeaponCellSize);
    auto cell = cellObject->AddComponent<UICombatBuyWeaponItem>();
    // One background for both states and not kept in a field: in this cell the icon has a grey
    // twin, the frame does not.
    Picture("背景", cellObject, {0, 0}, kWeaponCellSize, kCell, {0.5f, 0.5f});
    cell->武器图标 = Picture("武器图标", cellObject, {0, 25}, kWeaponIconSize, Color::White(), {0.5f, 0.5f});
    cell->武器灰度图标 =
        Picture("武器灰度图标", cellObject, {0, 25}, kWeaponIconSize, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f});
    cell->武器名字 = Label("武器名字", cellObject, {0, -35}, {140, 28}, 20, TextAnchor::MiddleCenter, kText,
                           "", {0.5f, 0.5f});
    // The caption is aligned right and ends at -40 + 25 = -15; the price below is aligned left and
    // begins at 20 - 35 = -15. The two therefore meet at that line and read as one text however
    // many digits the price has.
    cell->武器价格图标 = Label("武器价格图标", cellObject, {-40, -65}, {50, 26}, 18, TextAnchor::MiddleRight,
                               kMoney, "金币", {0.5f, 0.5f});
    cell->武器价格 = Label("武器价格", cellObject, {20, -65}, {70, 26}, 20, TextAnchor::MiddleLeft, kMoney,
                           "0", {0.5f, 0.5f});
    const auto hint = Picture("未解锁", cellObject, {0, 25}, {110, 40}, {0, 0, 0, 0.8f}, {0.5f, 0.5f});
    Label("未解锁Text", hint->GetGameObject(), {0, 0}, {110, 40}, 20, TextAnchor::MiddleCenter, kText,
          "未解锁", {0.5f, 0.5f});
    cell->未解锁 = hint->GetGameObject();
    // No listener is attached here; the button is there for the cell component on the same object.
    cellObject->AddComponent<engine::ui::Button>();
    shop->模板 = cell;
    panelRoot->SetActive(false);
}

// The starting-weapon panel: a row of icon cells, no close (a choice closes it).
void BuildInitialWeapon(const Handle<GameObject>& root) {
    // The component sits on its own holder and the panel on the root, so switching the panel off
    // at the end leaves the component's object active.
    auto panelObject = Rect("UISelectInitialWeapon", root, {0, 0}, {0, 0});
    auto select = panelObject->AddComponent<UISelectInitialWeapon>();
    auto panelRoot = Fill("界面", root);
    panelRoot->AddComponent<Image>()->SetColor(kDim);
    select->界面 = panelRoot;
    const auto panel = Picture("面板", panelRoot, {640, 380}, {1000, 280}, kPanel)->GetGameObject();
    Label("标题", panel, {500, 250}, {400, 40}, 26, TextAnchor::MiddleCenter, kText, "选择初始武器");
    auto list = Rect("武器列表", panel, {500, 110}, {960, 150});
    // Laid out like the hero picker's cells: the icon in the cell's frame, the name under it.
    auto cellObject = Rect("模板", list, {60, 75}, kInitialWeaponCellSize);
    auto cell = cellObject->AddComponent<UISelectInitialWeaponItem>();
    // A plain frame: these cells have no grey pictures, no price and no locked strip, as opposed
    // to those of the shop.
    Picture("背景", cellObject, {0, 0}, kInitialWeaponCellSize, kCell, {0.5f, 0.5f});
    cell->武器图标 = Picture("武器图标", cellObject, {0, 18}, kWeaponIconSize, Color::White(), {0.5f, 0.5f});
    cell->武器名字 = Label("武器名字", cellObject, {0, -38}, {110, 28}, 20, TextAnchor::MiddleCenter, kText,
                           "", {0.5f, 0.5f});
    cellObject->AddComponent<engine::ui::Button>();
    select->模板 = cell;
    panelRoot->SetActive(false);
}

// One overhead widget: the name over a bar with ticks, the trailing bar behind the fill.
void BuildTopState(const Handle<GameObject>& root) {
    // The pool spans the screen and the template is anchored at its middle, so an item's position
    // is an offset from the screen's centre, not from the corner as for most widgets here.
    auto poolObject = Fill("UITopState", root);
    auto pool = poolObject->AddComponent<UITopState>();
    auto itemObject = Rect("模板", poolObject, {0, 0}, kTopStateSize, {0.5f, 0.5f});
    auto item = itemObject->AddComponent<UITopStateItem>();

    // The name takes y -1 to 21 around the item's centre and the bar's frame below it -18 to -2,
    // so the two do not overlap.
    auto nameObject = Rect("名字", itemObject, {0, 10}, {kTopStateSize.x, 22}, {0.5f, 0.5f});
    auto name = nameObject->AddComponent<UITopName>();
    name->名字 = Label("名字Text", nameObject, {0, 0}, {kTopStateSize.x, 22}, 18, TextAnchor::MiddleCenter,
                       kText, "", {0.5f, 0.5f});
    // An empty point at the centre of the name, without a graphic: it only marks a position for
    // the component.
    name->名字燃烧位置 = Rect("名字燃烧位置", nameObject, {0, 0}, {0, 0}, {0.5f, 0.5f});
    name->名字燃烧 = Picture("名字燃烧", nameObject, {0, 0}, {kTopStateSize.x, 26},
                             {1.0f, 0.45f, 0.1f, 0.45f}, {0.5f, 0.5f})
                         ->GetGameObject();
    name->名字燃烧->AddComponent<engine::ParticleEffect>();
    // The flame behind the name is off at the start, and its particle effect, being on the same
    // object, goes with it.
    name->名字燃烧->SetActive(false);
    name->名字与长度的比 = 0.01f;

    auto hpObject = Rect("HP", itemObject, {0, -10},
                         {kBarSize.x + 2 * kBarBorder, kBarSize.y + 2 * kBarBorder}, {0.5f, 0.5f});
    auto hp = hpObject->AddComponent<UITopHP>();
    // The trailing bar first, so that the fill draws over it.
    auto lossObject = Rect("扣HP", hpObject, {0, 0},
                           {kBarSize.x + 2 * kBarBorder, kBarSize.y + 2 * kBarBorder}, {0.5f, 0.5f});
    Picture("背景", lossObject, {0, 0}, {kBarSize.x + 2 * kBarBorder, kBarSize.y + 2 * kBarBorder}, kBarBack,
            {0.5f, 0.5f});
    // The fill runs in this inner area, which is smaller than the dark background by the border on
    // each side; otherwise a full bar would hide the rim.
    auto lossArea = Rect("填充区", lossObject, {0, 0}, kBarSize, {0.5f, 0.5f});
    auto lossFill = Fill("填充", lossArea);
    lossFill->AddComponent<Image>()->SetColor(kBarLoss);
    auto lossSlider = lossObject->AddComponent<engine::ui::Slider>();
    lossSlider->SetFillRect(lossFill->GetComponent<RectTransform>());
    // A display, not a control: the player must not be able to drag it. The same holds for the
    // front bar below.
    lossSlider->SetInteractable(false);
    // Both bars start at 1, so a new item shows no trailing loss.
    lossSlider->SetValue(1.0f);
    auto buckle = lossObject->AddComponent<UIBuckleHP>();
    buckle->扣血条 = lossSlider;

    // The front bar has no background of its own. Where its fill shrinks, the trailing bar under
    // it shows through, and behind that the dark background that belongs to 扣HP.
    auto barObject = Rect("血条", hpObject, {0, 0},
                          {kBarSize.x + 2 * kBarBorder, kBarSize.y + 2 * kBarBorder}, {0.5f, 0.5f});
    auto barArea = Rect("填充区", barObject, {0, 0}, kBarSize, {0.5f, 0.5f});
    auto barFill = Fill("填充", barArea);
    barFill->AddComponent<Image>()->SetColor(Color::White());
    auto slider = barObject->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(barFill->GetComponent<RectTransform>());
    slider->SetInteractable(false);
    slider->SetValue(1.0f);
    auto block = barObject->AddComponent<UIBlockSlider>();
    block->填充 = barArea->GetComponent<RectTransform>();
    block->滑动条 = slider;
    // A holder without width at the left end of the fill, shifted by the border. A tick's x is
    // thus its distance from the start of the bar: with the width of 96, x 48 is the middle.
    auto ticks = Rect("竖条", barObject, {kBarBorder, 0}, {0, kBarSize.y}, {0.0f, 0.5f});
    auto tick = Picture("竖条0", ticks, {0, 0}, {2, kBarSize.y}, kTick, {0.0f, 0.5f});
    // The list starts with this single tick at x 0.
    block->竖条.push_back(tick);

    // Ties the parts together from the inside out: the two bars into hp, name and hp into the
    // item, and the item into the pool as its template.
    hp->HP = block;
    hp->扣HP = buckle;
    item->名字 = name;
    item->HP = hp;
    pool->模板 = item;
}

// A screen-wide pool with a template anchored at the middle, like the overhead widgets. The small
// square for the tip is centred on the mark's left edge at -18 and is 10 wide, so it reaches from
// -23 to -13 and sticks out by 5.
void BuildTeammateMarks(const Handle<GameObject>& root) {
    auto poolObject = Fill("UITeammateMark", root);
    auto pool = poolObject->AddComponent<UITeammateMark>();
    auto markObject = Rect("模板", poolObject, {0, 0}, kMarkSize, {0.5f, 0.5f});
    markObject->AddComponent<Image>()->SetColor(UICombat::kAllyColor);
    // The arrow's tip: the mark points left at rotation 0 (the left edge), so the tip is on the left.
    Picture("箭头", markObject, {-kMarkSize.x / 2, 0}, {10, 10}, Color::White(), {0.5f, 0.5f});
    pool->模板 = markObject->AddComponent<UITeammateMarkItem>();
}

// The match clock at the top, the last seconds' countdown and the match rule over the hero picker.
void BuildClocks(const Handle<GameObject>& root) {
    auto timeObject = Rect("UIGVGRemainTime", root, {0, 0}, {0, 0});
    auto remain = timeObject->AddComponent<UIGVGRemainTime>();
    // The field points to the picture, not to the holder that carries the component. The clock can
    // thus be hidden without switching off the object that has to show it again. The time below is
    // its child and vanishes with it.
    remain->界面 = Picture("时钟", timeObject, {640, 695}, {120, 36}, kBarBack)->GetGameObject();
    remain->剩余时间 = Label("剩余时间", remain->界面, {0, 0}, {120, 36}, 26, TextAnchor::MiddleCenter, kText,
                             "", {0.5f, 0.5f});

    auto countdownObject = Rect("UIGVGCountdown", root, {0, 0}, {0, 0});
    auto countdown = countdownObject->AddComponent<UIGVGCountdown>();
    // Has no background and starts without text, so nothing is seen until the countdown writes a
    // number.
    countdown->倒计时 =
        Label("倒计时", countdownObject, {640, 460}, {240, 160}, 120, TextAnchor::MiddleCenter, kMoney);

    // Build finds this object by its name to lift it over the picker, so the name here and the one
    // there must stay the same. At y 590 the text lies above the picker's panel, whose top edge is
    // at 545, but within the dimmed full-screen area, which would otherwise cover it.
    auto conditionObject = Rect("UIGVGWinCondition", root, {0, 0}, {0, 0});
    auto condition = conditionObject->AddComponent<UIGVGWinCondition>();
    condition->胜利条件 =
        Label("胜利条件", conditionObject, {640, 590}, {700, 44}, 28, TextAnchor::MiddleCenter, kText);
}

// The local player's own kill tips, beside the kill ranking; lines glide down from the top slot.
void BuildKillBeKillTip(const Handle<GameObject>& root) {
    auto feedObject = Rect("UIKillBeKillTip", root, {280, 620}, {0, 0});
    auto feed = feedObject->AddComponent<UIKillBeKillTip>();
    // Centred at 150 with a width of 300, a line begins exactly at the feed's origin and spans x
    // 280 to 580, clear of the ranking, which ends at 250.
    auto lineObject = Rect("模板", feedObject, {150, 0}, {300, 32});
    auto line = lineObject->AddComponent<UIKillBeKillTipItem>();
    line->文字 =
        Label("文字", lineObject, {0, 0}, {300, 32}, 22, TextAnchor::MiddleLeft, kText, "", {0.5f, 0.5f});
    // Markup in the text is interpreted here, so a line can colour its parts. The names in the
    // match-wide feed below switch it off.
    line->文字->SetRichText(true);
    feed->模板 = line;
    lineObject->SetActive(false);
}

// The kill ranking on the left below the money: a header with the collapse controls over a column of
// rows; the panel's top edge stays put when it is collapsed.
void BuildKillCountRank(const Handle<GameObject>& root) {
    constexpr Vector2 kRankPanel{240, 330};
    constexpr float kHeader = 30;
    auto panelObject = Rect("UIKillCountRank", root, {130, 665}, kRankPanel, {0, 0});
    // The position given above stands for the pivot, so with the pivot at the top 665 becomes the
    // top edge and the panel covers y 335 to 665. A later change of height moves the bottom edge
    // alone.
    panelObject->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
    panelObject->AddComponent<Image>()->SetColor(kBarBack);
    auto header = Rect("头", panelObject, {0, 0}, {kRankPanel.x, kHeader}, {0.5f, 1.0f});
    header->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
    Label("标题", header, {-40, 0}, {140, kHeader}, 18, TextAnchor::MiddleCenter, kText, "击杀排行",
          {0.5f, 0.5f});
    // Both buttons lie on the same spot, so just one should be active at a time; the rank
    // component holds both handles to switch them.
    auto expand = CaptionButton("加", header, {90, 0}, {40, 26}, kControl, "+", {0.5f, 0.5f});
    auto collapse = CaptionButton("减", header, {90, 0}, {40, 26}, kControl, "-", {0.5f, 0.5f});
    for (const auto& button : {expand, collapse}) {
        // Both call the same method: whether the list folds or unfolds is decided by the state in
        // UIKillCountRank and not by which button was pressed.
        button->onClick.AddListener([] {
            if (const auto r = UIKillCountRank::instance()) {
                r->OnClickShenSuo();
            }
        });
    }
    // What remains under the header: 330 - 30 = 300, enough for ten rows of 30, since the layout
    // puts no space between them.
    auto list =
        Rect("排行", panelObject, {0, -kHeader}, {kRankPanel.x, kRankPanel.y - kHeader}, {0.5f, 1.0f});
    list->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
    auto layout = list->AddComponent<engine::ui::LayoutGroup>();
    layout->spacing = {0, 0};
    // The layout group places the rows, so the position given here does not matter; the three
    // labels inside are laid out from the row's lower left corner.
    auto rowObject = Rect("行模板", list, {0, 0}, {kRankPanel.x, 30});
    auto row = rowObject->AddComponent<UIKillCountRankItem>();
    row->名次 = Label("名次", rowObject, {20, 15}, {36, 30}, 18, TextAnchor::MiddleCenter, kText, "");
    row->击杀数量 = Label("击杀数量", rowObject, {60, 15}, {40, 30}, 18, TextAnchor::MiddleCenter, kText, "");
    row->名字 = Label("名字", rowObject, {160, 15}, {150, 30}, 18, TextAnchor::MiddleLeft, kText, "");
    auto rank = panelObject->AddComponent<UIKillCountRank>();
    rank->头 = header;
    rank->排行 = list;
    rank->加 = expand->GetGameObject();
    rank->减 = collapse->GetGameObject();
    rank->行模板 = row;
}

// The streak announcement in the upper middle; the count's scene text is its format.
void BuildContinuousKillTip(const Handle<GameObject>& root) {
    auto tipObject = Rect("UIContinuousKillTip", root, {640, 560}, {400, 80});
    auto tip = tipObject->AddComponent<UIContinuousKillTip>();
    tip->名字 =
        Label("名字", tipObject, {0, 16}, {400, 40}, 30, TextAnchor::MiddleCenter, kText, "", {0.5f, 0.5f});
    // Keep the {0} if the wording changes: it is where the number goes, so a streak of 3 reads
    // "3连杀".
    tip->人数 = Label("人数", tipObject, {0, -22}, {400, 36}, 26, TextAnchor::MiddleCenter, kMoney, "{0}连杀",
                      {0.5f, 0.5f});
}

// The camp score beside the match clock: ours on the left in the allied colour, theirs on the right.
void BuildKillCount(const Handle<GameObject>& root) {
    auto scoreObject = Rect("UIGVGKillCount", root, {0, 0}, {0, 0});
    auto score = scoreObject->AddComponent<UIGVGKillCount>();
    // Spans y 637 to 673 and so ends just under the clock, whose lower edge is at 677. The two
    // scores take the left and right half of its width of 200, at 50 and 150.
    score->界面 = Rect("比分", scoreObject, {640, 655}, {200, 36});
    score->我方击杀 = Label("我方击杀", score->界面, {50, 18}, {90, 36}, 26, TextAnchor::MiddleCenter,
                            UICombat::kAllyColor, "00");
    score->敌方击杀 = Label("敌方击杀", score->界面, {150, 18}, {90, 36}, 26, TextAnchor::MiddleCenter,
                            UICombat::kEnemyColor, "00");
}

// A rectangle laid from its left edge, at its parent's left middle.
Handle<GameObject> LeftRect(const std::string& name, const Handle<GameObject>& parent, float x,
                            Vector2 size) {
    // With anchor and pivot both on the left, x is the left edge and a change of width moves the
    // right edge alone. The kill feed needs this, as its parts are as wide as their contents.
    auto object = Rect(name, parent, {x, 0}, size, {0.0f, 0.5f});
    object->GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f});
    return object;
}

// The match-wide kill feed at the top right, left of the menu buttons: killer, weapon icon, victim; new
// lines come in at the top and the older ones glide down.
void BuildKillTip(const Handle<GameObject>& root) {
    constexpr float kLineHeight = 30;
    auto feedObject = Rect("UIKillTip", root, {850, 655}, {0, 0});
    auto feed = feedObject->AddComponent<UIKillTip>();
    auto lineObject = LeftRect("模板", feedObject, 0, {330, kLineHeight});
    auto line = lineObject->AddComponent<UIKillTipItem>();
    // Created before the contents so that it lies behind them. Its width of 100 is a starting
    // value.
    line->背景 = LeftRect("背景", lineObject, 0, {100, kLineHeight})->AddComponent<Image>();
    line->背景->SetColor(kBarBack);
    // Must be set before the lambda below is called, since the lambda hangs its labels on it.
    line->信息 = LeftRect("信息", lineObject, 0, {330, kLineHeight});
    const auto name = [&](const char* part) {
        auto text = LeftRect(part, line->信息, 0, {140, kLineHeight})->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetAlignment(TextAnchor::MiddleLeft);
        text->SetColor(kText);
        // Player names are shown letter for letter: a name that contains markup must not change
        // how the line looks.
        text->SetRichText(false);
        return text;
    };
    // Killer, icon and victim are all created at x 0, on top of each other. Setting them side by
    // side depends on how wide the names turn out, so it is left to the line component.
    line->击杀名字 = name("击杀名字");
    line->武器图标 = LeftRect("武器图标", line->信息, 0, {44, 22})->AddComponent<Image>();
    line->武器图标->SetColor(Color::White());
    line->被击杀名字 = name("被击杀名字");
    feed->模板 = line;
    lineObject->SetActive(false);
}

// The milestone banner in the upper middle, under the streak announcement: both camps' kills, ours in
// the allied colour on the left.
void BuildGVGKillTip(const Handle<GameObject>& root) {
    constexpr Vector2 kBanner{300, 56};
    // The anchor is a fraction of the screen: 0.66 of a height of 720 is about 475, so the banner
    // covers roughly y 447 to 503, below the streak announcement, which ends at 520.
    auto tipObject = Rect("UIGVGKillTip", root, {0, 0}, kBanner, {0.5f, 0.66f});
    auto tip = tipObject->AddComponent<UIGVGKillTip>();
    tip->界面 = Picture("横幅", tipObject, {0, 0}, kBanner, kPanel, {0.5f, 0.5f})->GetGameObject();
    tip->我方击杀 = Label("我方击杀", tip->界面, {-90, 0}, {90, 50}, 34, TextAnchor::MiddleCenter,
                          UICombat::kAllyColor, "00", {0.5f, 0.5f});
    Label("击杀", tip->界面, {0, 0}, {90, 50}, 24, TextAnchor::MiddleCenter, kText, "击杀", {0.5f, 0.5f});
    tip->敌方击杀 = Label("敌方击杀", tip->界面, {90, 0}, {90, 50}, 34, TextAnchor::MiddleCenter,
                          UICombat::kEnemyColor, "00", {0.5f, 0.5f});
    // Hides the picture and what hangs from it; the object with the component stays active and can
    // bring the banner back.
    tip->界面->SetActive(false);
}

// Moves `object` just before the first child of `root` named `name`, so that it is drawn under it.
void PlaceBefore(GameObject& object, const GameObject& root, std::string_view name) {
    // If no child has that name, the object keeps its place without any notice. So the named child
    // must have been built before this is called.
    const auto children = root.GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->GetName() == name) {
            // Meant for an object that stands after the named child, as a newly created one does:
            // with the child at index 4, the object takes 4 and the child moves to 5. An object
            // that already stood before it would end up on the wrong side.
            object.SetSiblingIndex(i);
            return;
        }
    }
}

// The weapon bar left of the reload button (the held weapon's icon, the rounds left over the magazine
// size) and the pick-up prompt over the pick-up button, both under the panels that cover the match.
void BuildWeaponHud(const Handle<GameObject>& root) {
    const Color icon{0.85f, 0.88f, 0.95f, 1.0f};
    // Covers x 890 to 1110; the reload button starts at 1135, so 25 remain between them.
    auto barObject = Rect("武器栏", root, {1000, 290}, {220, 64});
    barObject->AddComponent<Image>()->SetColor(kBarBack);
    auto weapon = Rect("UIShootWeapon", barObject, {0, 0}, {0, 0})->AddComponent<UIShootWeapon>();
    weapon->武器Icon = Picture("武器Icon", barObject, {55, 32}, {96, 48}, icon);
    // Disables the image alone and not its object: without a picture it would show as a plain
    // light rectangle.
    weapon->武器Icon->SetEnabled(false);
    auto ammoObject = Rect("UIShootWeaponAmmo", barObject, {0, 0}, {0, 0});
    auto ammo = ammoObject->AddComponent<UIShootWeaponAmmo>();
    // Aligned right and ending at 175, where the slash begins, while the magazine size is aligned
    // left from 185. More digits grow away from the slash on both sides.
    ammo->当前弹药数量 =
        Label("当前弹药数量", ammoObject, {140, 34}, {70, 40}, 30, TextAnchor::MiddleRight, kText, "0");
    Label("分隔", ammoObject, {182, 30}, {14, 30}, 22, TextAnchor::MiddleCenter, kText, "/");
    ammo->弹匣弹药数量 =
        Label("弹匣弹药数量", ammoObject, {205, 28}, {40, 28}, 20, TextAnchor::MiddleLeft, kText, "0");

    auto pickObject = Rect("UIPickUpWeapon", root, {0, 0}, {0, 0});
    auto pick = pickObject->AddComponent<UIPickUpWeapon>();
    const auto prompt = Picture("拾取提示", pickObject, {1010, 185}, {110, 56}, kBarBack);
    pick->界面 = prompt->GetGameObject();
    pick->武器Icon = Picture("武器Icon", pick->界面, {0, 0}, {80, 40}, icon, {0.5f, 0.5f});
    // Hides the prompt and the icon in it, while the component on the holder stays active.
    pick->界面->SetActive(false);
    // Needs BuildHeroPicker to have run. The bar takes the place of UIChangeHero, which moves one
    // back; the pick-up holder then takes the place after the bar. Both end up before the picker,
    // bar first.
    PlaceBefore(*barObject, *root, "UIChangeHero");
    PlaceBefore(*pickObject, *root, "UIChangeHero");
}

// The sniper scope: dark bars around a square sight with a cross, the blocked-line marker under its
// centre and a button that closes it. It lies under the controls, which stay in reach while aiming.
void BuildSniperMirror(const Handle<GameObject>& root) {
    constexpr float kSight = 520.0f;
    // The shaded strips are what the square sight leaves free: on a screen of 1280 by 720 that is
    // (1280 - 520) / 2 = 380 at each side and (720 - 520) / 2 = 100 above and below.
    constexpr float kSide = (kScreen.x - kSight) / 2.0f;
    constexpr float kBand = (kScreen.y - kSight) / 2.0f;
    const Color shade{0.0f, 0.0f, 0.0f, 0.6f};
    const Color cross{0.0f, 0.0f, 0.0f, 0.8f};
    auto mirrorObject = Rect("UISniperMirror", root, {0, 0}, {0, 0});
    // Needs BuildInput to have run, which creates 摇杆. Going before it puts the scope under the
    // joystick and the touch buttons.
    PlaceBefore(*mirrorObject, *root, "摇杆");
    auto mirror = mirrorObject->AddComponent<UISniperMirror>();
    // The holder has no size, so this fill is just a point in the lower left corner, and the parts
    // below are placed by screen coordinates. It is not named 界面: PartOfControl then leaves the
    // bars and lines out of hit tests, so presses reach the controls, and only the close button
    // takes them.
    auto scope = Fill("狙击镜", mirrorObject);
    // The side bars take the full height, the upper and lower ones just the width of the sight.
    // The corners are thus covered once; overlapping translucent bars would be darker there.
    Picture("左", scope, {kSide / 2, kScreen.y / 2}, {kSide, kScreen.y}, shade);
    Picture("右", scope, {kScreen.x - kSide / 2, kScreen.y / 2}, {kSide, kScreen.y}, shade);
    Picture("上", scope, {kScreen.x / 2, kScreen.y - kBand / 2}, {kSight, kBand}, shade);
    Picture("下", scope, {kScreen.x / 2, kBand / 2}, {kSight, kBand}, shade);
    Picture("横线", scope, {kScreen.x / 2, kScreen.y / 2}, {kSight, 2}, cross);
    Picture("竖线", scope, {kScreen.x / 2, kScreen.y / 2}, {2, kSight}, cross);
    mirror->狙击镜 = scope;
    mirror->无法攻击到 = Label("无法攻击到", scope, {kScreen.x / 2, kScreen.y / 2 - 60}, {240, 36}, 26,
                               TextAnchor::MiddleCenter, UICombat::kEnemyColor, "无法攻击到")
                             ->GetGameObject();
    // Aiming takes the stick from the hero: the player closes the scope here to walk again.
    CaptionButton("关闭按钮", scope, {1010, 520}, {90, 44}, kControl, "关镜")->onClick.AddListener([] {
        if (const auto m = UISniperMirror::instance()) {
            m->Hide();
        }
    });
    // The scope starts closed; its marker and close button are children and are hidden with it.
    scope->SetActive(false);
}

// Whether `object` belongs to a control: it or an ancestor takes presses, or it is a panel that covers
// what lies under it.
bool PartOfControl(const GameObject* object) {
    // Starts with the object itself and climbs to the root, so captions and icons inside a button
    // count as part of it. For panels the object's name decides, not the field it is stored in:
    // the clock sits in a field 界面, but its object is named 时钟, so it remains decoration.
    for (; object != nullptr; object = object->GetParentObject()) {
        if (object->GetComponent<engine::ui::Button>() || object->GetComponent<UIInteractiveButton>() ||
            object->GetComponent<UIMoveJoystick>() || object->GetName() == "界面") {
            return true;
        }
    }
    return false;
}

// Leaves every text and picture out of hit tests except those of a control.
void LeaveDecorationOutOfHitTests(const Handle<GameObject>& root) {
    // The argument true takes in inactive objects. It is needed here, as the panels have already
    // been switched off by their helpers and their graphics would be passed over.
    for (const auto& graphic : root->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        graphic->SetRaycastTarget(PartOfControl(graphic->GetGameObject().Get()));
    }
}

// Fills the empty root that it is given. The order of the calls is the draw order, and some
// helpers depend on earlier ones, so move a call only after checking which children it looks up by
// name.
void Build(const Handle<GameObject>& root) {
    auto rect = root->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto canvas = root->AddComponent<engine::ui::Canvas>();
    // Places the whole screen among the other canvases; the order inside it comes from the
    // children.
    canvas->SetSortOrder(kSortOrder);
    canvas->SetReferenceResolution(kScreen);

    // Drawn in this order: the overhead widgets and marks under the controls and panels.
    BuildTopState(root);
    BuildTeammateMarks(root);
    // Sits on the root itself and is created before BuildInput, which stores the two inputs in it.
    auto combat = root->AddComponent<UICombat>();
    combat->我的颜色图 = "";
    BuildInput(root, *combat);
    BuildMoneyAndLatency(root);
    BuildHeroPicker(root);
    BuildMenu(root);
    BuildBuyWeapon(root);
    BuildInitialWeapon(root);
    auto gd = Rect("UICombatGD", root, {640, 360}, {400, 100});
    gd->AddComponent<UICombatGD>();
    BuildClocks(root);
    BuildKillBeKillTip(root);
    BuildKillCountRank(root);
    BuildContinuousKillTip(root);
    BuildKillCount(root);
    BuildKillTip(root);
    BuildGVGKillTip(root);
    // This and the next call come late because they insert their objects before children that must
    // already exist, UIChangeHero and 摇杆.
    BuildWeaponHud(root);
    BuildSniperMirror(root);
    // The panels that cover the match last, over the kill feeds, the ranking and the banners.
    for (const auto& panel : CoveringPanels::PanelRoots(*root)) {
        // Each panel in turn goes to the end, so among themselves they lie in the order of
        // PanelRoots, the last one on top.
        panel->SetAsLastSibling();
    }
    // The match's rule is read during the first hero choice: it stays over the picker.
    for (const auto& child : root->GetChildren()) {
        if (child->GetName() == "UIGVGWinCondition") {
            child->SetAsLastSibling();
            // Leaves the loop right after the move, which has changed the order of the children
            // being walked; one such object is built, so there is nothing more to find.
            break;
        }
    }
    // Comes last because it judges each graphic by its ancestors: one added later would keep its
    // default setting.
    LeaveDecorationOutOfHitTests(root);
}

} // namespace

// Hands over Build as a function to be called for the template; no widget is created by this
// file's code at this point.
void Register(engine::Resources& resources) {
    WindowFactory::RegisterTemplate(resources, kResource, kRootName, &Build);
}

// Creates the screen in the running engine. Returns false if no engine is running or if the
// factory yields no window.
bool Instantiate() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        return false;
    }
    // Registers on each call, so a caller need not have called Register before; the template must
    // be known before the next line asks for it by kResource.
    Register(running->GetResources());
    return static_cast<bool>(WindowFactory::Instantiate(kResource));
}

} // namespace CombatScreen

namespace {

// The match scenes' interface builder: the one installed before (the loading screen), then the combat
// screen in the match scenes.
struct CombatScreenBuilder {
    // May be empty if nothing was installed before. Calling an empty std::function throws, hence
    // the test before the call.
    std::function<void(std::string_view)> previous;
    void operator()(std::string_view sceneName) const {
        if (previous) {
            previous(sceneName);
        }
        if (sceneName == "GVG" || sceneName == "GuideCombat") {
            // The result is dropped: if the screen cannot be created, the scene goes on being
            // built without it.
            CombatScreen::Instantiate();
        }
        // The guide scene gets both windows, its own after the combat screen: "GVG" leads to one
        // Instantiate, "GuideCombat" to two.
        if (sceneName == "GuideCombat") {
            GuideCombatScreen::Instantiate();
        }
    }
};

} // namespace

void InstallCombatScreen() {
    auto& scenes = MatchScenes::hooks();
    // target gives null unless the installed function is a CombatScreenBuilder. This makes a
    // second call harmless: wrapping the builder in itself would create the screen twice per
    // scene. Just the outermost builder is looked at, so one that another builder has wrapped
    // since is not recognised.
    if (scenes.buildInterface.target<CombatScreenBuilder>() == nullptr) {
        // The old function is copied into previous before the assignment replaces it, so the chain
        // is kept.
        scenes.buildInterface = CombatScreenBuilder{scenes.buildInterface};
    }
    auto& widgets = HeroWidgets::hooks();
    // The pool is looked up when a hero needs its widget, not now, since the screen is built later
    // with the scene. Without a pool the hero simply gets no widget; the teammate marks below work
    // the same way.
    widgets.createTopState = [](const engine::Handle<PerformHero>& hero) {
        if (const auto pool = UITopState::instance()) {
            pool->CreateUITopState(engine::Handle<PerformCombatUnit>(hero));
        }
    };
    widgets.createTeammateMark = [](const engine::Handle<PerformHero>& hero) {
        if (const auto pool = UITeammateMark::instance()) {
            pool->CreateTeammateMark(hero);
        }
    };
    InstallHeroPickerHooks();
    InstallGuideCombatWindows();
    InstallBuyWeaponHooks();
    InstallInitialWeaponHooks();
    InstallSniperMirrorHooks();
    // Gives the guide the ranking's object on request, or an empty handle while there is no
    // ranking, so the caller has to test it.
    UIGuideCombat::killRankObject() = [] {
        const auto rank = UIKillCountRank::instance();
        return rank ? rank->GetGameObject() : engine::Handle<engine::GameObject>();
    };
}
