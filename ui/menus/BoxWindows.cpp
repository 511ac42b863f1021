/*
 * Builds in code the reward parts of the main screen plus two pop-up canvases of its own, and
 * fills the handles and click listeners that the UI classes work with. Build finds the screen's
 * existing pages by name, so they must be there first: the slot row and the card counter are left
 * out when their parent is absent, while a missing button only moves a fly position to the
 * screen's centre. Positions are centres measured from the parent's lower-left corner, and the fly
 * layers cover the whole screen so that their points are canvas points. The pop-ups start with
 * their content hidden but their root active.
 */
#include "ui/menus/BoxWindows.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIGet2XPasswordCard.h"
#include "ui/menus/UIGetFragment.h"
#include "ui/menus/UIGetItemFly.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIOpenBox.h"
#include "ui/menus/UIPasswordCard.h"
#include "ui/menus/UIPlayerMagicBox.h"

#include <string>

namespace BoxWindows {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::Text;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

// Shared by both pop-up canvases, so this order does not rank one above the other.
constexpr int kWindowSortOrder = 85;
constexpr int kSmallFont = 20;
constexpr int kFont = 24;
constexpr int kBigFont = 34;

constexpr engine::Color kCardColor{0.80f, 0.35f, 0.90f, 1.0f};
// Backs of a slot's looks. The waiting and the unlocking look share kSlotBack, so by back colour
// only the closed and the finished slot stand out.
constexpr engine::Color kSlotBack{0.16f, 0.20f, 0.29f, 1.0f};
constexpr engine::Color kClosedBack{0.22f, 0.22f, 0.25f, 1.0f};
constexpr engine::Color kReadyBack{0.20f, 0.42f, 0.26f, 1.0f};
constexpr engine::Color kBoxColor{0.78f, 0.55f, 0.25f, 1.0f};
constexpr engine::Color kLockColor{0.55f, 0.55f, 0.60f, 1.0f};
constexpr std::string_view kLockPicture = "UIs/Box/锁";
constexpr engine::Color kCellBack{0.18f, 0.22f, 0.31f, 1.0f};
constexpr engine::Color kOpaque{0.13f, 0.16f, 0.22f, 1.0f};

// Falls back to the middle of the screen when the object is null or has no RectTransform, so a
// renamed or missing button gives a wrong-looking flight rather than a crash.
Vector2 CanvasCentre(const Handle<GameObject>& object) {
    const auto rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->GetCanvasRect().Center() : Vector2{kScreen.x / 2, kScreen.y / 2};
}

// Has no null check, unlike CanvasCentre: pass only objects that are known to exist, such as ones
// just created.
Handle<engine::ui::RectTransform> RectOf(const Handle<GameObject>& object) {
    return object->GetComponent<engine::ui::RectTransform>();
}

// The rising amount label of a fly effect.
void AmountLabel(const Handle<UIGetItemFly>& fly, engine::Color color) {
    // A null effect is allowed, because Build passes on whatever GetComponent found on a layer.
    if (!fly) {
        return;
    }
    fly->增加总量提示 = Label("增加总量提示", fly->GetGameObject(), {kScreen.x / 2, kScreen.y / 2}, {240, 44},
                              kBigFont, TextAnchor::MiddleCenter, color);
    // Hidden from the start; the effect holds the handle and shows the label when it has an
    // amount.
    fly->增加总量提示->GetGameObject()->SetActive(false);
}

// A fly effect over the whole screen ending at `end` (canvas point), icons of `color`, with its label.
Handle<UIGetItemFly> FlyLayer(const std::string& name, const Handle<GameObject>& root, Vector2 end,
                              engine::Color color, Vector2 iconSize) {
    const auto layer = Fill(name, root);
    auto fly = layer->AddComponent<UIGetItemFly>();
    // `end` is used twice: the icon template rests there, and the separate 4 by 4 marker below is
    // the rect that the effect keeps as its target.
    fly->图标模板 = Panel("图标", layer, end, iconSize, color);
    // The layer covers the whole screen, so its icons must not take the taps meant for the buttons
    // beneath.
    fly->图标模板->SetRaycastTarget(false);
    fly->图标模板->GetGameObject()->SetActive(false);
    fly->结束位置Transform = RectOf(Box("终点", layer, end, {4, 4}));
    AmountLabel(fly, color);
    return fly;
}

// ---- slots -------------------------------------------------------------------------------------------

constexpr Vector2 kSlotSize{230.0f, 230.0f};
constexpr float kSlotSpacing = 20.0f;
// With slots 230 high the row spans 170 - 115 = 55 to 170 + 115 = 285, which stays inside the
// band.
constexpr float kRowY = 170.0f; // the row's centre in the player page (band 40..300)
constexpr Vector2 kBoxIconSize{110.0f, 90.0f};

// A small card mark with its count beside it, at `centre` of `look`.
Handle<Text> CardCount(const Handle<GameObject>& look, Vector2 centre) {
    // The icon's right edge and the label's left edge meet at centre.x - 16 (-30 + 14 and 14 -
    // 30), so the left-aligned number starts right beside the card whatever its length.
    UIItemIcon::ShowPicture(Panel("密码卡图标", look, {centre.x - 30, centre.y}, {28, 28}, kCardColor),
                            UIItemIcon::kPasswordCardIcon)
        ->SetRaycastTarget(false);
    return Label("密码卡数量", look, {centre.x + 14, centre.y}, {60, 30}, kFont, TextAnchor::MiddleLeft,
                 kCardColor);
}

// The three looks that show a box use the same icon size and differ only in its height, so each
// passes its own `y`.
Handle<engine::ui::Image> BoxIcon(const Handle<GameObject>& look, float y) {
    auto icon = Panel("宝箱图标", look, {kSlotSize.x / 2, y}, kBoxIconSize, kBoxColor);
    icon->SetRaycastTarget(false);
    return icon;
}

// One full-size layer per slot state. Each starts switched off, so a slot shows nothing but its
// own back until the widget picks a look, and its image takes no raycasts, which leaves the tap to
// the slot's button.
Handle<GameObject> Look(const std::string& name, const Handle<GameObject>& slot, engine::Color back) {
    const auto look = Fill(name, slot);
    look->AddComponent<engine::ui::Image>()->SetColor(back);
    look->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    look->SetActive(false);
    return look;
}

// Builds slot `i` (from 0) as a button, its widget and four stacked looks, of which the widget
// shows the fitting one. Slot centres are 250 apart: slot 0 is at x = 115, slot 1 at 365, slot 2
// at 615.
void BuildSlot(const Handle<GameObject>& row, int i) {
    const float x = kSlotSize.x / 2 + static_cast<float>(i) * (kSlotSize.x + kSlotSpacing);
    auto image = Panel("宝箱槽" + std::to_string(i + 1), row, {x, kSlotSize.y / 2}, kSlotSize, kSlotBack);
    const auto slot = image->GetGameObject();
    slot->SetActive(false); // the fields are set before the widget is created
    auto button = slot->AddComponent<engine::ui::Button>();
    auto widget = slot->AddComponent<UIPlayerMagicBox>();
    const float w = kSlotSize.x;
    const float h = kSlotSize.y;

    widget->未解锁槽 = Look("未解锁槽", slot, kClosedBack);
    UIItemIcon::ShowPicture(Panel("锁", widget->未解锁槽, {w / 2, h / 2 + 30}, {70, 70}, kLockColor),
                            kLockPicture)
        ->SetRaycastTarget(false);
    // The number is right-aligned and ends at w/2 + 2, and the fixed caption is left-aligned from
    // w/2 + 8, so level and caption read as one phrase for one digit or two.
    widget->解锁槽等级 = Label("解锁槽等级", widget->未解锁槽, {w / 2 - 33, 50}, {70, 40}, kBigFont,
                               TextAnchor::MiddleRight, MenuParts::kAccent);
    Label("级开放", widget->未解锁槽, {w / 2 + 48, 50}, {80, 40}, kFont, TextAnchor::MiddleLeft, kTextColor)
        ->SetText("级开放");

    widget->待解锁 = Look("待解锁", slot, kSlotBack);
    widget->待解锁宝箱图标 = BoxIcon(widget->待解锁, h - 70);
    widget->待解锁时间 = Label("待解锁时间", widget->待解锁, {w / 2, 80}, {w, 36}, kFont,
                               TextAnchor::MiddleCenter, kTextColor);
    widget->待解锁密码卡数量 = CardCount(widget->待解锁, {w / 2, 32});

    widget->正在解锁 = Look("正在解锁", slot, kSlotBack);
    // This look has one line more than the others, the diamond price, so its box sits 10 higher.
    // From the top: box 125 to 215, time 87 to 121, diamonds 52 to 84, cards 15 to 45.
    widget->正在解锁宝箱图标 = BoxIcon(widget->正在解锁, h - 60);
    widget->正在解锁剩余时间 = Label("正在解锁剩余时间", widget->正在解锁, {w / 2, 104}, {w, 34}, kFont,
                                     TextAnchor::MiddleCenter, MenuParts::kAccent);
    UIItemIcon::ShowPicture(
        Panel("钻石图标", widget->正在解锁, {w / 2 - 40, 68}, {26, 26}, UICurrencyColor::GetDiamondColor()),
        UIItemIcon::kDiamondIcon)
        ->SetRaycastTarget(false);
    widget->正在解锁打开花费钻石 = Label("正在解锁打开花费钻石", widget->正在解锁, {w / 2 + 16, 68}, {80, 32},
                                         kFont, TextAnchor::MiddleLeft, UICurrencyColor::GetDiamondColor());
    widget->正在解锁密码卡数量 = CardCount(widget->正在解锁, {w / 2, 30});

    widget->解锁完毕 = Look("解锁完毕", slot, kReadyBack);
    widget->解锁完毕宝箱图标 = BoxIcon(widget->解锁完毕, h - 70);
    Label("打开", widget->解锁完毕, {w / 2, 80}, {w, 36}, kFont, TextAnchor::MiddleCenter, kTextColor)
        ->SetText("打开");
    widget->解锁密码卡数量 = CardCount(widget->解锁完毕, {w / 2, 32});

    // The listener can outlive the widget, so it captures the handle and tests it at the time of
    // the click.
    button->onClick.AddListener([widget] {
        if (widget) {
            widget->OnClick();
        }
    });
    slot->SetActive(true);
}

// Puts the row on the player page, and does nothing if the root has no such page.
void BuildSlots(const Handle<GameObject>& root) {
    const auto page = root->FindChild("玩家界面");
    if (!page) {
        return;
    }
    // Read once, so the number of slots is fixed when the screen is built. For 4 slots the row is
    // 4 * 230 + 3 * 20 = 980 wide, and the last slot, centred at 865, ends exactly there.
    const int count = MagicBoxSequenceConfig::windowSize();
    const float width =
        static_cast<float>(count) * kSlotSize.x + static_cast<float>(count - 1) * kSlotSpacing;
    const auto pageSize = RectOf(page)->GetSizeDelta();
    const auto row = Box("宝箱槽", page, {pageSize.x / 2, kRowY}, {width, kSlotSize.y});
    for (int i = 0; i < count; ++i) {
        BuildSlot(row, i);
    }
}

// ---- box opening ---------------------------------------------------------------------------------------

constexpr Vector2 kOpenBoxSize{900.0f, 640.0f};
constexpr Vector2 kCellSize{120.0f, 150.0f};
constexpr Vector2 kCellSpacing{14.0f, 14.0f};
constexpr Vector2 kItemIconSize{80.0f, 80.0f};

// The fragment bar of a cell: the parts UIFragmentProgressBar finds by name.
Handle<UIFragmentProgressBar> FragmentBar(const Handle<GameObject>& parent, Vector2 centre) {
    constexpr Vector2 size{110.0f, 22.0f};
    const auto object = Box("碎片进度", parent, centre, size);
    Panel("底", object, {size.x / 2, size.y / 2}, size, MenuParts::kBar)->SetRaycastTarget(false);
    const auto area = Fill("Fill Area", object);
    // The fill is anchored to the whole area and handed to the slider below, which sizes it by its
    // value; a size set here would not last.
    auto fill = Fill("Fill", area)->AddComponent<engine::ui::Image>();
    fill->SetRaycastTarget(false);
    Box("绿色移动遮罩", area, {size.x / 2, size.y / 2}, size);
    Panel("光", area->FindChild("绿色移动遮罩"), {0, size.y / 2}, {12, size.y}, {1, 1, 1, 0.5f})
        ->SetRaycastTarget(false);
    const auto handleArea = Box("Handle", object, {0, size.y / 2}, {4, size.y});
    Panel("光标", handleArea, {2, size.y / 2}, {4, size.y}, {1, 1, 1, 0.8f})->SetRaycastTarget(false);
    Label("碎片数量", object, {size.x / 2, size.y / 2}, size, 16, TextAnchor::MiddleCenter, kTextColor);
    auto slider = object->AddComponent<engine::ui::Slider>();
    // The bar only displays progress, so the player must not be able to drag it.
    slider->SetInteractable(false);
    slider->SetFillRect(RectOf(fill->GetGameObject()));
    slider->SetHandleRect(RectOf(handleArea));
    // Added last, when the slider and all the named children it looks up are in place. Renaming a
    // child here means changing the lookup as well.
    return object->AddComponent<UIFragmentProgressBar>();
}

// Returns the outer object, which the grid places, so the centre given here is only provisional.
// `content` receives the inner layer that carries the back and the visible parts.
Handle<GameObject> Cell(const std::string& name, const Handle<GameObject>& grid,
                        Handle<GameObject>& content) {
    const auto cell = Box(name, grid, {kCellSize.x / 2, kCellSize.y / 2}, kCellSize);
    content = Fill("界面", cell);
    content->AddComponent<engine::ui::Image>()->SetColor(kCellBack);
    content->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    return cell;
}

// Creates the window as a canvas root of its own, not as a child of the main screen. The dim
// layer, the panel and the two cell templates all hang under 界面, so switching that one object
// hides the whole window.
void BuildOpenBox() {
    const auto root = GameObject::Create("UIOpenBox");
    MakeCanvasRoot(root, kWindowSortOrder);
    auto window = root->AddComponent<UIOpenBox>();
    window->界面 = Fill("界面", root);
    window->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const Vector2 size = kOpenBoxSize;
    const auto panel =
        Panel("面板", window->界面, {kScreen.x / 2, kScreen.y / 2}, size, kOpaque)->GetGameObject();
    Label("标题", panel, {size.x / 2, size.y - 34}, {size.x, 50}, kBigFont, TextAnchor::MiddleCenter,
          MenuParts::kAccent)
        ->SetText("获得奖励");
    window->Box图标 = Panel("Box图标", panel, {size.x / 2, size.y - 122}, {120, 90}, kBoxColor);
    window->Box图标->SetRaycastTarget(false);

    // The grid takes the size of its cells, centred between the box and the close button.
    const auto list =
        Box("物品列表", panel, {size.x / 2, 282}, {size.x - 40, 2 * kCellSize.y + kCellSpacing.y});
    // The fitter replaces the size given to the list above. One row is 150 high and two are 2 *
    // 150 + 14 = 314, which around y = 282 reaches from 125 to 439, between the button's top at 72
    // and the box's bottom at 473.
    window->物品列表 = list->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Grid);
    auto fitter = list->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->horizontal = engine::ui::FitMode::PreferredSize;
    fitter->vertical = engine::ui::FitMode::PreferredSize;
    window->物品列表->cellSize = kCellSize;
    window->物品列表->spacing = kCellSpacing;
    window->物品列表->constraint = engine::ui::GridConstraint::FixedColumnCount;
    // The starting column count. Six columns take 6 * 120 + 5 * 14 = 790 of the panel's 900 units;
    // seven would take 924 and stick out.
    window->物品列表->constraintCount = UIOpenBox::kMinConstraint;

    // Reused for both templates: the second Cell call overwrites it, so the fragment's parts must
    // be built before that call.
    Handle<GameObject> content;
    const auto fragmentCell = Cell("碎片模板", list, content);
    auto fragment = fragmentCell->AddComponent<UIOpenBoxFragment>();
    fragment->界面 = content;
    fragment->背景 =
        Panel("背景", content, {kCellSize.x / 2, kCellSize.y - 50}, {88, 88}, MenuParts::kAccent);
    fragment->背景->SetRaycastTarget(false);
    // The icon is 68 wide on a back of 88, which leaves a 10-unit frame on each side. Below them
    // the count spans 28 to 56 and the bar 5 to 27, so changing one height means moving the
    // others.
    fragment->武器图标 = Panel("武器图标", content, {kCellSize.x / 2, kCellSize.y - 50},
                               kItemIconSize - Vector2{12, 12}, MenuParts::kBar);
    fragment->武器图标->SetRaycastTarget(false);
    fragment->数量 = Label("数量", content, {kCellSize.x / 2, 42}, {kCellSize.x, 28}, kFont,
                           TextAnchor::MiddleCenter, kTextColor);
    fragment->碎片进度条 = FragmentBar(content, {kCellSize.x / 2, 16});
    window->碎片模板 = fragment;
    // Both templates stay in the list but switched off: they are patterns for the window, not
    // rewards to show.
    fragmentCell->SetActive(false);

    const auto defaultCell = Cell("默认物品模板", list, content);
    auto item = defaultCell->AddComponent<UIOpenBoxDefaultItem>();
    item->界面 = content;
    item->图标 =
        Panel("图标", content, {kCellSize.x / 2, kCellSize.y - 54}, kItemIconSize, MenuParts::kAccent);
    item->图标->SetRaycastTarget(false);
    item->数量 = Label("数量", content, {kCellSize.x / 2, 30}, {kCellSize.x, 34}, kFont,
                       TextAnchor::MiddleCenter, kTextColor);
    window->默认物品模板 = item;
    defaultCell->SetActive(false);

    Handle<Text> caption;
    auto close = CaptionButton("关闭", panel, {size.x / 2, 44}, {180, 56}, CommonWindowTemplates::kOkButton,
                               kFont, caption);
    caption->SetText("确定");
    close->onClick.AddListener([window] {
        if (window) {
            window->Hide();
        }
    });
    // Only the content is switched off. The root stays active, and with it the window component
    // that has to answer later calls.
    window->界面->SetActive(false);
}

// ---- password cards ------------------------------------------------------------------------------------

constexpr Vector2 kCardCounterCentre{470.0f, 40.0f}; // in the top bar, between the name and the mail
constexpr Vector2 kCardCounterSize{220.0f, 64.0f};
constexpr Vector2 kCardIconSize{28.0f, 28.0f};

// Builds the counter in the top bar and its fly-in. Without a top bar neither exists, so the start
// markers below are not made either.
void BuildPasswordCard(const Handle<GameObject>& root) {
    const auto top = root->FindChild("顶栏");
    if (!top) {
        return;
    }
    const auto counter =
        Panel("密码卡", top, kCardCounterCentre, kCardCounterSize, MenuParts::kBar)->GetGameObject();
    counter->SetActive(false); // the fields are set before the counter is created
    const Vector2 s = kCardCounterSize;
    UIItemIcon::ShowPicture(Panel("图标", counter, {22, s.y / 2 + 6}, kCardIconSize, kCardColor),
                            UIItemIcon::kPasswordCardIcon)
        ->SetRaycastTarget(false);
    auto card = counter->AddComponent<UIPasswordCard>();
    // The count ends at x = 115, the slash takes 114 to 134 and the total starts at 135, so the
    // two numbers grow away from the slash and it never has to move.
    card->密码卡 =
        Label("密码卡数量", counter, {80, s.y / 2 + 8}, {70, 34}, kFont, TextAnchor::MiddleRight, kCardColor);
    Label("斜线", counter, {124, s.y / 2 + 8}, {20, 34}, kFont, TextAnchor::MiddleCenter, kTextColor)
        ->SetText("/");
    card->密码卡总量 =
        Label("密码卡总量", counter, {170, s.y / 2 + 8}, {70, 34}, kFont, TextAnchor::MiddleLeft, kTextColor);
    const auto bar = Box("密码卡进度条", counter, {s.x / 2 + 10, 12}, {170, 8});
    Panel("底", bar, {85, 4}, {170, 8}, MenuParts::kBackground)->SetRaycastTarget(false);
    auto fill = Fill("Fill", bar)->AddComponent<engine::ui::Image>();
    fill->SetColor(kCardColor);
    fill->SetRaycastTarget(false);
    card->密码卡进度条 = bar->AddComponent<engine::ui::Slider>();
    card->密码卡进度条->SetInteractable(false);
    card->密码卡进度条->SetFillRect(RectOf(fill->GetGameObject()));

    // Finds the icon by the name it was given above. If the two names drift apart, no error
    // follows: the cards just fly to the screen's centre.
    const Vector2 end = CanvasCentre(counter->FindChild("图标"));
    // Hung on the root and not on the counter, because the layer has to span the screen for `end`
    // to be a valid point in it.
    card->获取密码卡 = FlyLayer("获取密码卡", root, end, kCardColor, kCardIconSize);
    UIItemIcon::ShowPicture(card->获取密码卡->图标模板, UIItemIcon::kPasswordCardIcon);
    // Where the icons start: the enter-game buttons (the ranked match has none: the screen's centre).
    const auto online = root->FindChild("游戏界面/在线游戏");
    const auto guide = root->FindChild("游戏界面/新手引导");
    // These markers copy the buttons' centres as they are now; they do not follow a button that is
    // moved afterwards.
    card->快速游戏 = RectOf(Box("快速游戏", root, CanvasCentre(online), {4, 4}));
    card->排位赛 = RectOf(Box("排位赛", root, {kScreen.x / 2, kScreen.y / 2}, {4, 4}));
    card->新手引导 = RectOf(Box("新手引导", root, CanvasCentre(guide), {4, 4}));
    counter->SetActive(true);
}

// ---- fragments and double cards -----------------------------------------------------------------------

void BuildGetFragment(const Handle<GameObject>& root) {
    const auto layer = Fill("获取碎片", root);
    layer->SetActive(false); // the fields are set before the effect is created
    auto fly = layer->AddComponent<UIGetItemFly>();
    // The fragments' own pictures, untinted.
    fly->图标模板 = Panel("图标", layer, {kScreen.x / 2, kScreen.y / 2}, {36, 36}, engine::Color::White());
    fly->图标模板->SetRaycastTarget(false);
    fly->图标模板->GetGameObject()->SetActive(false);
    AmountLabel(fly, MenuParts::kAccent);
    // Added after the effect, whose handle it needs, and on the same object, so one switch turns
    // both on.
    auto fragment = layer->AddComponent<UIGetFragment>();
    fragment->获取碎片 = fly;
    fragment->英雄位置 = RectOf(Box("英雄位置", root, CanvasCentre(root->FindChild("菜单/英雄")), {4, 4}));
    fragment->武器位置 = RectOf(Box("武器位置", root, CanvasCentre(root->FindChild("菜单/武器")), {4, 4}));
    // The effect starts with the hero marker as its target; the fragment component also holds the
    // weapon marker and can swap them.
    fly->结束位置Transform = fragment->英雄位置;
    layer->SetActive(true);
}

constexpr Vector2 kDoubleSize{480.0f, 300.0f};

// Like the box window, a separate canvas whose content starts hidden under an active root.
void BuildGet2XPasswordCard() {
    const auto root = GameObject::Create("UIGet2XPasswordCard");
    MakeCanvasRoot(root, kWindowSortOrder);
    auto popup = root->AddComponent<UIGet2XPasswordCard>();
    popup->界面 = Fill("界面", root);
    popup->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const Vector2 size = kDoubleSize;
    const auto panel =
        Panel("面板", popup->界面, {kScreen.x / 2, kScreen.y / 2}, size, kOpaque)->GetGameObject();
    Label("标题", panel, {size.x / 2, size.y - 36}, {size.x, 44}, kFont, TextAnchor::MiddleCenter,
          MenuParts::kAccent)
        ->SetText("获得双倍密码卡");
    UIItemIcon::ShowPicture(Panel("图标", panel, {size.x / 2 - 60, size.y / 2 + 20}, {64, 64}, kCardColor),
                            UIItemIcon::kDoublePasswordCardIcon)
        ->SetRaycastTarget(false);
    popup->翻倍密码卡数量 = Label("翻倍密码卡数量", panel, {size.x / 2 + 30, size.y / 2 + 20}, {120, 56},
                                  kBigFont, TextAnchor::MiddleLeft, kCardColor);
    Label("剩余", panel, {size.x / 2 - 30, 100}, {200, 34}, kFont, TextAnchor::MiddleRight, kTextColor)
        ->SetText("双倍密码卡：");
    popup->剩余翻倍密码卡数量 = Label("剩余翻倍密码卡数量", panel, {size.x / 2 + 60, 100}, {120, 34}, kFont,
                                      TextAnchor::MiddleLeft, kTextColor);
    Handle<Text> caption;
    // Hide is called on the class, so this listener needs no handle to the pop-up. The call also
    // fills `caption`, which is why the text is set only afterwards.
    CaptionButton("关闭", panel, {size.x / 2, 40}, {160, 52}, CommonWindowTemplates::kOkButton, kFont,
                  caption)
        ->onClick.AddListener([] { UIGet2XPasswordCard::Hide(); });
    caption->SetText("确定");
    popup->界面->SetActive(false);
}

} // namespace

// Run it once per main screen: each call creates another pair of pop-up roots and another set of
// children.
void Build(const Handle<GameObject>& root) {
    for (const char* name : {"获取游戏币", "获取钻石"}) {
        if (const auto layer = root->FindChild(name)) {
            const auto fly = layer->GetComponent<UIGetItemFly>();
            // The label takes the colour of the icons that fly with it, so coins and diamonds stay
            // distinct; without a template it takes the accent colour.
            AmountLabel(fly, fly && fly->图标模板 ? fly->图标模板->GetColor() : MenuParts::kAccent);
        }
    }
    BuildSlots(root);
    BuildPasswordCard(root);
    BuildGetFragment(root);
    BuildOpenBox();
    BuildGet2XPasswordCard();
}

} // namespace BoxWindows
