/*
 * Assembles the main screen: a top bar, a menu bar with one button per tab, and a hidden page for
 * each tab. TabButton puts the tab component on its button, and Build passes the tab with its page
 * to the module that fills the page. The currency counters, their fly effects and the mail window
 * are added after the menu, and the two diamond dialogs get canvases of their own. Widgets reach
 * their components through public fields, and clicks return through listeners that test a handle
 * before the call. The order of creation under the root matters, because later siblings are drawn
 * on top.
 */
#include "ui/menus/MainScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/BoxWindows.h"
#include "ui/menus/DailyTaskPage.h"
#include "ui/menus/MailWindow.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/PlayerPage.h"
#include "ui/menus/RosterPages.h"
#include "ui/menus/StorePage.h"
#include "ui/menus/UIBindPhoneNumber.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIMainDailyTask.h"
#include "ui/menus/UIMainEnterGame.h"
#include "ui/menus/UIMainMenuTab.h"
#include "ui/menus/UIMainPlayer.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainUnitTab.h"

#include <string>

namespace MainScene {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;

constexpr int kSortOrder = 0;
constexpr float kMenuWidth = 180.0f;
constexpr float kTopBarHeight = 80.0f;
constexpr Vector2 kTabButtonSize{150.0f, 84.0f};
// Distance between button centres; with buttons 84 high it leaves a gap of 12.
constexpr float kTabSpacing = 96.0f;
constexpr Vector2 kMarkSize{8.0f, 72.0f};
constexpr float kMarkSlideTime = 0.25f;
constexpr int kTabFont = 26;
constexpr int kTitleFont = 34;
constexpr int kEnterFont = 30;
constexpr Vector2 kEnterButtonSize{300.0f, 110.0f};
constexpr engine::Color kTabColor{0.20f, 0.26f, 0.36f, 1.0f};
constexpr engine::Color kOnlineColor{0.85f, 0.45f, 0.15f, 1.0f};
constexpr engine::Color kOfflineColor{0.22f, 0.55f, 0.80f, 1.0f};
constexpr engine::Color kGuideColor{0.30f, 0.62f, 0.35f, 1.0f};

// The page area right of the menu bar and below the top bar.
constexpr Vector2 kPageSize{kScreen.x - kMenuWidth, kScreen.y - kTopBarHeight};
// Puts the page's left edge at kMenuWidth and its bottom at 0. If the screen were 1280 by 720, the
// page would be 1100 by 640, centred at {730, 320}.
constexpr Vector2 kPageCentre{kMenuWidth + kPageSize.x / 2, kPageSize.y / 2};

// Makes an empty page with its heading. It is returned inactive, so a page stays invisible until
// something such as its tab activates it.
Handle<GameObject> Page(const std::string& name, const Handle<GameObject>& root, const std::string& title) {
    const auto page = Box(name, root, kPageCentre, kPageSize);
    Label("标题", page, {kPageSize.x / 2, kPageSize.y - 40}, {kPageSize.x, 60}, kTitleFont,
          TextAnchor::MiddleCenter, MenuParts::kAccent)
        ->SetText(title);
    page->SetActive(false);
    return page;
}

// `Tab` must be a component with a Show method. Slots count from 0 at the top: slot 0 is centred
// 60 below the bar's upper edge and each further slot 96 lower, so slot 5 lies 540 below that
// edge. The name serves both as the object's name and as the visible caption.
template <class Tab>
Handle<Tab> TabButton(const std::string& name, const Handle<GameObject>& bar, int slot) {
    Handle<engine::ui::Text> caption;
    const float y = kScreen.y - kTopBarHeight - 60 - kTabSpacing * static_cast<float>(slot);
    auto button = CaptionButton(name, bar, {kMenuWidth / 2, y}, kTabButtonSize, kTabColor, kTabFont, caption);
    caption->SetText(name);
    auto tab = button->GetGameObject()->template AddComponent<Tab>();
    button->onClick.AddListener([tab] {
        if (tab) {
            tab->Show();
        }
    });
    return tab;
}

// Here `Button` is the component that handles the press, not the engine's button; it must have an
// OnClick method. The component lives on the button's own object.
template <class Button>
void EnterButton(const std::string& name, const Handle<GameObject>& page, Vector2 centre, engine::Color color,
                 const std::string& caption) {
    Handle<engine::ui::Text> text;
    auto button = CaptionButton(name, page, centre, kEnterButtonSize, color, kEnterFont, text);
    text->SetText(caption);
    auto press = button->GetGameObject()->template AddComponent<Button>();
    button->onClick.AddListener([press] {
        if (press) {
            press->OnClick();
        }
    });
}

// The button centres are 340 apart and the buttons 300 wide, which leaves 40 between neighbours.
// Moving to another button size means adjusting both offsets.
Handle<GameObject> BuildGamePage(const Handle<GameObject>& root) {
    const auto page = Page("游戏界面", root, "开始游戏");
    const float y = kPageSize.y / 2;
    EnterButton<UIMainOnlineGame>("在线游戏", page, {kPageSize.x / 2 - 340, y}, kOnlineColor, "在线对战");
    EnterButton<UIMainOfflineGame>("离线游戏", page, {kPageSize.x / 2, y}, kOfflineColor, "离线对战");
    EnterButton<UIMainGuideCombat>("新手引导", page, {kPageSize.x / 2 + 340, y}, kGuideColor, "新手引导");
    return page;
}

constexpr engine::Vector2 kDialogSize{560.0f, 300.0f};
// Above the main canvas at 0 and the mail window at 60.
constexpr int kDialogSortOrder = 80;

// A dialog of "Main": a dimmed full-screen layer with a panel, a message and two buttons.
Handle<GameObject> Dialog(const std::string& name, Handle<engine::ui::Text>& message,
                          Handle<engine::ui::Button>& ok, Handle<engine::ui::Button>& cancel) {
    // Fills the three reference arguments and returns the root, still visible and with no
    // listeners. The caller adds the component, wires the buttons and hides the layer.
    const auto root = GameObject::Create(name);
    MakeCanvasRoot(root, kDialogSortOrder);
    const auto layer = Fill("界面", root);
    layer->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel =
        Panel("面板", layer, {kScreen.x / 2, kScreen.y / 2}, kDialogSize, CommonWindowTemplates::kPanel)
            ->GetGameObject();
    // Covers y 120 to 260 of the 300 high panel, clear of the buttons, which end at 78. Long
    // messages wrap within a width of 500.
    message = Label("消息", panel, {kDialogSize.x / 2, kDialogSize.y / 2 + 40}, {kDialogSize.x - 60, 140},
                    kTabFont, TextAnchor::MiddleCenter, CommonWindowTemplates::kTextColor);
    message->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    Handle<engine::ui::Text> caption;
    ok = CaptionButton("确定", panel, {kDialogSize.x / 2 - 120, 50}, {160, 56},
                       CommonWindowTemplates::kOkButton, kTabFont, caption);
    caption->SetText("确定");
    cancel = CaptionButton("取消", panel, {kDialogSize.x / 2 + 120, 50}, {160, 56},
                           CommonWindowTemplates::kNoButton, kTabFont, caption);
    caption->SetText("取消");
    return root;
}

// Builds both dialogs with one set of handles. The second Dialog call overwrites them, which does
// not disturb the first dialog: its listeners are already attached and capture the component, not
// these variables.
void BuildDiamondDialogs() {
    Handle<engine::ui::Text> message;
    Handle<engine::ui::Button> ok;
    Handle<engine::ui::Button> cancel;
    const auto exchangeRoot = Dialog("UIDiamondExchangeGameCurrency", message, ok, cancel);
    auto exchange = exchangeRoot->AddComponent<UIDiamondExchangeGameCurrency>();
    // Dialog returns just the root, so the layer is looked up by the name Dialog gave it; the two
    // strings have to stay the same.
    exchange->界面 = exchangeRoot->FindChild("界面");
    exchange->提示文本 = message;
    ok->onClick.AddListener([exchange] {
        if (exchange) {
            exchange->OnOk();
        }
    });
    cancel->onClick.AddListener([exchange] {
        if (exchange) {
            exchange->OnCancel();
        }
    });
    // The layer is hidden and the root left active, so the component's own object is not switched
    // off with the window.
    exchange->界面->SetActive(false);

    const auto shortageRoot = Dialog("UINoEnoughDiamond", message, ok, cancel);
    auto shortage = shortageRoot->AddComponent<UINoEnoughDiamond>();
    shortage->界面 = shortageRoot->FindChild("界面");
    shortage->消息 = message;
    ok->onClick.AddListener([shortage] {
        if (shortage) {
            shortage->OnOk();
        }
    });
    cancel->onClick.AddListener([shortage] {
        if (shortage) {
            shortage->OnCancel();
        }
    });
    shortage->界面->SetActive(false);
}

constexpr Vector2 kCounterSize{210.0f, 56.0f};
constexpr Vector2 kFlyIconSize{28.0f, 28.0f};

// A fly effect over the whole screen, ending at `end` (screen position), with icons of `color`.
Handle<UIGetItemFly> FlyLayer(const std::string& name, const Handle<GameObject>& root, Vector2 end,
                              engine::Color color, std::string_view picture) {
    // The layer covers the root, so `end` can be given in screen coordinates for both the icon and
    // the end point.
    const auto layer = Fill(name, root);
    auto fly = layer->AddComponent<UIGetItemFly>();
    fly->图标模板 = UIItemIcon::ShowPicture(Panel("图标", layer, end, kFlyIconSize, color), picture);
    fly->图标模板->SetRaycastTarget(false);
    // The icon is a template and stays hidden; the fly component keeps it as its pattern.
    fly->图标模板->GetGameObject()->SetActive(false);
    // A 4 by 4 box without an image, needed just for its transform as the target of the flight.
    fly->结束位置Transform = Box("终点", layer, end, {4, 4})->GetComponent<engine::ui::RectTransform>();
    return fly;
}

// The game-currency and diamond counters at the right of the top bar; tapping one opens the store.
void BuildCounters(const Handle<GameObject>& root, const Handle<GameObject>& top) {
    // Positions within the top bar. The centres are 240 apart and the counters 210 wide, leaving a
    // gap of 30.
    const Vector2 gameAt{kScreen.x - 380, kTopBarHeight / 2};
    const Vector2 diamondAt{kScreen.x - 140, kTopBarHeight / 2};
    Handle<engine::ui::Text> caption;
    auto gameButton = CaptionButton("游戏币", top, gameAt, kCounterSize, kTabColor, kTabFont, caption);
    caption->SetColor(UICurrencyColor::GetGameCurrencyColor());
    // The icon ignores pointers, so a tap on it still counts as a tap on the counter.
    UIItemIcon::ShowPicture(Panel("图标", gameButton->GetGameObject(), {30, kCounterSize.y / 2}, kFlyIconSize,
                                  UICurrencyColor::GetGameCurrencyColor()),
                            UIItemIcon::kGameCurrencyIcon)
        ->SetRaycastTarget(false);
    auto game = gameButton->GetGameObject()->AddComponent<UIGameCurrency>();
    // Has to be stored before the diamond button is created, since that call puts a different
    // label into `caption`.
    game->游戏币数量 = caption;
    // Converts the counter's place from bar to screen coordinates. The bar starts at the left
    // edge, so x stays the same, while y 40 within the bar becomes 40 below the top of the screen.
    game->获取游戏币 = FlyLayer("获取游戏币", root, {gameAt.x, kScreen.y - kTopBarHeight / 2},
                                UICurrencyColor::GetGameCurrencyColor(), UIItemIcon::kGameCurrencyIcon);
    gameButton->onClick.AddListener([game] {
        if (game) {
            game->ShowStore();
        }
    });
    auto diamondButton = CaptionButton("钻石", top, diamondAt, kCounterSize, kTabColor, kTabFont, caption);
    caption->SetColor(UICurrencyColor::GetDiamondColor());
    UIItemIcon::ShowPicture(Panel("图标", diamondButton->GetGameObject(), {30, kCounterSize.y / 2},
                                  kFlyIconSize, UICurrencyColor::GetDiamondColor()),
                            UIItemIcon::kDiamondIcon)
        ->SetRaycastTarget(false);
    auto diamond = diamondButton->GetGameObject()->AddComponent<UIDiamond>();
    diamond->钻石数量 = caption;
    diamond->获取钻石 = FlyLayer("获取钻石", root, {diamondAt.x, kScreen.y - kTopBarHeight / 2},
                                 UICurrencyColor::GetDiamondColor(), UIItemIcon::kDiamondIcon);
    diamondButton->onClick.AddListener([diamond] {
        if (diamond) {
            diamond->ShowStore();
        }
    });
}

} // namespace

void Build(engine::Scene&) {
    const auto root = GameObject::Create(kRoot);
    MakeCanvasRoot(root, kSortOrder);
    // Created first so that everything else under the root is drawn over it.
    Fill("背景", root)->AddComponent<engine::ui::Image>()->SetColor(MenuParts::kBackground);
    const auto top = Panel("顶栏", root, {kScreen.x / 2, kScreen.y - kTopBarHeight / 2},
                           {kScreen.x, kTopBarHeight}, MenuParts::kBar)
                         ->GetGameObject();
    // The name follows the player's record (a rename shows at once).
    top->AddComponent<UIPlayerName>()->名字 =
        Label("玩家名字", top, {160, kTopBarHeight / 2}, {280, kTopBarHeight}, kTabFont,
              TextAnchor::MiddleLeft, CommonWindowTemplates::kTextColor);

    const auto bar = Panel("菜单", root, {kMenuWidth / 2, (kScreen.y - kTopBarHeight) / 2},
                           {kMenuWidth, kScreen.y - kTopBarHeight}, MenuParts::kBar)
                         ->GetGameObject();
    auto menu = bar->AddComponent<UIMainMenu>();
    menu->选中标志移动时间 = kMarkSlideTime;
    // Starts level with slot 0, using the same height formula as TabButton. At x 2 to 10 it stays
    // clear of the buttons, which begin at x 15.
    auto mark = Panel("选中标记", bar, {6, kScreen.y - kTopBarHeight - 60}, kMarkSize, MenuParts::kAccent);
    mark->SetRaycastTarget(false);
    menu->选中标记 = mark->GetGameObject();

    auto game = TabButton<UIMainGame>("游戏", bar, 0);
    game->游戏界面 = BuildGamePage(root);
    // C++ leaves open which of the two arguments is built first. That is harmless here, because
    // the button goes under the bar and the page under the root, so neither order changes the
    // siblings of the other.
    RosterPages::BuildHeroes(TabButton<UIMainHeroes>("英雄", bar, 1), Page("英雄界面", root, "英雄"));
    RosterPages::BuildWeapons(TabButton<UIMainWeapons>("武器", bar, 2), Page("武器界面", root, "武器"));
    StorePage::Build(TabButton<UIMainStore>("商店", bar, 3), Page("商店界面", root, "商店"));
    // The extra argument equals the page's bottom-left corner on the screen, that is kPageCentre
    // less half of kPageSize. It has to follow if the page area moves.
    DailyTaskPage::Build(TabButton<UIMainDailyTask>("任务", bar, 4), Page("任务界面", root, "每日任务"),
                         {kMenuWidth, 0});
    PlayerPage::Build(TabButton<UIMainPlayer>("玩家", bar, 5), Page("玩家界面", root, "玩家"));
    // The tab buttons' tips slide out over the pages: the menu is drawn after them.
    bar->SetAsLastSibling();
    // A real-money purchase without a bound phone opens the phone binding.
    UIMainStore::phoneBindingWindow() = {[] { UIBindPhoneNumber::Show(); },
                                         [] {
                                             // Reports whether the binding window is open. A
                                             // missing instance or a missing layer counts as
                                             // closed, and the checks run in this order so that
                                             // nothing empty is dereferenced.
                                             const auto w = UIBindPhoneNumber::instance();
                                             return w && w->界面 && w->界面->IsActiveInHierarchy();
                                         }};
    // Comes after the menu was moved to the end of the siblings, so the fly layers created in here
    // lie in front of both pages and menu.
    BuildCounters(root, top);
    MailWindow::Build(top);
    root->AddComponent<UIMain>();
    // These dialogs are roots of their own, not children of this canvas, so hiding the main root
    // would not hide them.
    BuildDiamondDialogs();
    RosterPages::BuildPopups();
    BoxWindows::Build(root);
}

} // namespace MainScene
