/*
 * Builds the store page of the main screen in code and wires it to its components. Build first
 * makes a hidden holder with one template per kind of cell, then the scrolling list with its five
 * sections, the red dot, and six dialogs on canvases of their own. The builders lay out their
 * parts with shared helpers, put the handles into the component's fields and connect input through
 * listeners that test their handle first. The store's Init comes last, once those fields are
 * filled. Positions are centres measured from the parent's lower left corner, with y going up.
 */
#include "ui/menus/StorePage.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UIBuyDialogs.h"
#include "ui/menus/UIChoosePay.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <string>

namespace StorePage {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::Text;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;

// The page of "Main" that holds the store: 1100 x 640, its title in the top 60.
constexpr Vector2 kPage{1100.0f, 640.0f};
// BuildList centres the viewport at y 289, so it covers 4 to 574 of the page and stays clear of
// the title strip, which starts at 580.
constexpr Vector2 kViewport{1080.0f, 570.0f};
constexpr float kSectionSpacing = 8.0f;
// The title strip comes off this height: 196 - 34 leaves a row box of 162 for cells 150 high.
constexpr Vector2 kSection{1060.0f, 196.0f};
constexpr float kSectionTitle = 34.0f;
constexpr Vector2 kCell{196.0f, 150.0f};
// Five cells fill a section: 5 x 196 + 4 x 14 = 1036 of its 1060. A sixth cell would run past the
// edge.
constexpr float kCellSpacing = 14.0f;
constexpr Vector2 kIcon{64.0f, 64.0f};
constexpr Vector2 kBadge{76.0f, 26.0f};
constexpr int kCellFont = 20;
constexpr int kSmallFont = 16;
constexpr int kTitleFont = 24;
constexpr int kDialogFont = 24;
constexpr int kBuyDialogSortOrder = 78;
// Higher than kBuyDialogSortOrder, so the choice of payment draws over a purchase dialog that is
// still open.
constexpr int kChoosePaySortOrder = 81;

constexpr Color kText = CommonWindowTemplates::kTextColor;
constexpr Color kCellColor{0.19f, 0.24f, 0.34f, 1.0f};
constexpr Color kGiftColor{0.36f, 0.22f, 0.40f, 1.0f};
constexpr Color kAdColor{0.20f, 0.36f, 0.30f, 1.0f};
constexpr Color kCardColor{0.38f, 0.30f, 0.16f, 1.0f};
// Also the backing of the fragment icons in cells and dialogs, and the 已看完 strip, so a change here
// reaches further than the state badges.
constexpr Color kTaken{0.35f, 0.35f, 0.38f, 1.0f};
// Shared by the 免费 badge, the 观看 strip and the 免费 captions of the dialogs.
constexpr Color kFree{0.22f, 0.62f, 0.32f, 1.0f};
constexpr Color kTimer{0.10f, 0.10f, 0.12f, 0.85f};
constexpr Color kRedDot{0.90f, 0.15f, 0.15f, 1.0f};
constexpr Color kMoney{1.0f, 0.85f, 0.35f, 1.0f};
constexpr Color kCardIcon{0.95f, 0.75f, 0.25f, 1.0f};
constexpr Color kAdIcon{0.40f, 0.80f, 0.65f, 1.0f};

Handle<Text> Caption(const std::string& name, const Handle<GameObject>& parent, Vector2 centre, Vector2 size,
                     int font, Color color = kText, TextAnchor anchor = TextAnchor::MiddleCenter) {
    return Label(name, parent, centre, size, font, anchor, color);
}

// A badge of the state rule: a coloured strip with a word, or an empty object for 购买.
Handle<GameObject> Badge(const std::string& name, const Handle<GameObject>& cell, const std::string& word,
                         Color color) {
    // Six units in from the cell's top left corner: the centre is {44, 131}, so the strip covers x
    // 6 to 82 and y 118 to 144.
    const Vector2 at{kBadge.x / 2 + 6, kCell.y - kBadge.y / 2 - 6};
    if (word.empty()) {
        // The colour goes unused here, but the caller still gets a real object for this state, as
        // for the others.
        return Box(name, cell, at, kBadge);
    }
    const auto badge = Panel(name, cell, at, kBadge, color);
    badge->SetRaycastTarget(false);
    Caption(name + "Text", badge->GetGameObject(), {kBadge.x / 2, kBadge.y / 2}, kBadge, kSmallFont);
    // The text is found again by name, so this string must stay the same as the one given to
    // Caption above.
    badge->GetGameObject()->FindChild(name + "Text")->GetComponent<Text>()->SetText(word);
    return badge->GetGameObject();
}

// A price box: a currency mark and the price text (the box is the text's parent).
Handle<Text> PriceBox(const std::string& name, const Handle<GameObject>& parent, Vector2 centre, Color mark,
                      const std::string& textName, int font = kCellFont,
                      std::string_view picture = UIItemIcon::kGameCurrencyIcon) {
    // The mark covers x 10 to 34 and the text x 37 to 147. The text is left-aligned, so a longer
    // price grows to the right and the mark stays put.
    const Vector2 size{150.0f, 30.0f};
    const auto box = Box(name, parent, centre, size);
    UIItemIcon::ShowPicture(Panel("标志", box, {22, size.y / 2}, {24, 24}, mark), picture)
        ->SetRaycastTarget(false);
    return Caption(textName, box, {92, size.y / 2}, {110, size.y}, font, mark, TextAnchor::MiddleLeft);
}

// Leaves the picture to PriceBox's default, the game currency mark. Cells and dialogs that can be
// priced either way put this box and DiamondPrice's at the same spot, so only one of the two may
// be visible at a time.
Handle<Text> GameCurrencyPrice(const Handle<GameObject>& parent, Vector2 centre, int font = kCellFont) {
    return PriceBox("游戏币价格", parent, centre, UICurrencyColor::GetGameCurrencyColor(), "游戏币数量",
                    font);
}

// Has to name its picture, or the box would show the game currency mark beside an amount of
// diamonds.
Handle<Text> DiamondPrice(const Handle<GameObject>& parent, Vector2 centre, int font = kCellFont) {
    return PriceBox("钻石价格", parent, centre, UICurrencyColor::GetDiamondColor(), "钻石数量", font,
                    UIItemIcon::kDiamondIcon);
}

// The bar of fragments held against fragments needed, laid out as UIFragmentProgressBar finds its parts;
// none of its pieces takes pointers, so a tap on it is a tap on its cell.
Handle<UIFragmentProgressBar> FragmentBar(const Handle<GameObject>& parent, Vector2 centre, Vector2 size) {
    const auto object = Box("碎片进度条", parent, centre, size);
    // Made first, because it is as large as the whole bar and the later pieces have to draw on top
    // of it.
    Panel("底", object, {size.x / 2, size.y / 2}, size, Color{0.08f, 0.08f, 0.10f, 1.0f})
        ->SetRaycastTarget(false);
    const auto area = Fill("Fill Area", object);
    // The fill stretches over the area; the slider moves its right edge.
    auto fill = Fill("Fill", area)->AddComponent<engine::ui::Image>();
    fill->SetColor(Color::White());
    fill->SetRaycastTarget(false);
    const auto mask = Box("绿色移动遮罩", area, {size.x / 2, size.y / 2}, size);
    Panel("光", mask, {0, size.y / 2}, {10, size.y}, Color{1, 1, 1, 0.35f})->SetRaycastTarget(false);
    const auto handleArea = Box("Handle", object, {0, size.y / 2}, {10, size.y});
    Panel("光标", handleArea, {5, size.y / 2}, {10, size.y}, Color::White())->SetRaycastTarget(false);
    Caption("碎片数量", object, {size.x / 2, size.y / 2}, size, kSmallFont);
    auto slider = object->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    slider->SetHandleRect(handleArea->GetComponent<engine::ui::RectTransform>());
    // The slider only displays a value; the player cannot drag it.
    slider->SetInteractable(false);
    // Added last, when the slider and all the named pieces it works with are in place.
    return object->AddComponent<UIFragmentProgressBar>();
}

// The frame of a cell template: its background, the four state badges and the countdown.
struct CellFrame {
    Handle<GameObject> root;
    Handle<GameObject> buy, bought, free, obtained, timer;
    Handle<Text> timerText;
};

// With `states` false the four badge handles keep their default value. The advert cell asks for
// this and puts its count of remaining views in the corner where the badges would be.
CellFrame Frame(const std::string& name, const Handle<GameObject>& holder, Color color, bool states = true) {
    CellFrame frame;
    frame.root = Panel(name, holder, {kCell.x / 2, kCell.y / 2}, kCell, color)->GetGameObject();
    if (states) {
        frame.buy = Badge("购买", frame.root, "", kFree);
        frame.bought = Badge("已购买", frame.root, "已购买", kTaken);
        frame.free = Badge("免费", frame.root, "免费", kFree);
        frame.obtained = Badge("已获得", frame.root, "已获得", kTaken);
    }
    const Vector2 timerSize{104.0f, 24.0f};
    // The countdown takes the top right corner: its centre is {138, 131} and it covers x 86 to
    // 190, which leaves 4 units to a badge ending at 82. Widening either one means checking the
    // other.
    const auto timer =
        Panel("限购时间", frame.root, {kCell.x - timerSize.x / 2 - 6, kCell.y - timerSize.y / 2 - 7},
              timerSize, kTimer);
    timer->SetRaycastTarget(false);
    frame.timer = timer->GetGameObject();
    frame.timerText =
        Caption("限购时间显示", frame.timer, {timerSize.x / 2, timerSize.y / 2}, timerSize, kSmallFont);
    return frame;
}

template <class Cell>
void TakeFrame(const Handle<Cell>& cell, const CellFrame& frame) {
    cell->限购时间 = frame.timer;
    cell->限购时间显示 = frame.timerText;
    // Decided at compile time, so a cell that does not derive from UIMainStoreStateCell need not
    // have these four fields and takes only the countdown.
    if constexpr (std::is_base_of_v<UIMainStoreStateCell, Cell>) {
        cell->购买 = frame.buy;
        cell->已购买 = frame.bought;
        cell->免费 = frame.free;
        cell->已获得 = frame.obtained;
    }
}

Handle<engine::ui::Image> Icon(const std::string& name, const Handle<GameObject>& parent, Vector2 centre,
                               Color color = kCellColor, Vector2 size = kIcon) {
    return Panel(name, parent, centre, size, color);
}

// An icon of 64 units here covers y 56 to 120, just above the name line, which is 26 high and ends
// at 55.
constexpr Vector2 kIconAt{kCell.x / 2, 88.0f};
constexpr Vector2 kNameAt{kCell.x / 2, 42.0f};
constexpr Vector2 kPriceAt{kCell.x / 2, 17.0f};

// The price of a cell paid in money: the money mark and the amount.
template <class Cell>
void MoneyPrice(const Handle<Cell>& cell, const Handle<GameObject>& root) {
    const auto price = Box("价格", root, kPriceAt, {150, 30});
    // The mark is right-aligned in x 25 to 65 and the amount left-aligned in 65 to 135. They meet
    // at 65 and read as one price, however short either text is.
    cell->金钱标示 =
        Caption("金钱标示", price, {45, 15}, {40, 30}, kCellFont, kMoney, TextAnchor::MiddleRight);
    cell->金钱数量 =
        Caption("金钱数量", price, {100, 15}, {70, 30}, kCellFont, kMoney, TextAnchor::MiddleLeft);
}

// Each block follows the same steps: a frame, the component on its root, the frame's handles
// through TakeFrame, the parts of its own, and last the handle in the store's field. A new kind of
// cell needs all of them, since a field skipped here is not filled anywhere else in these
// builders.
void MakeTemplates(const Handle<UIMainStore>& store, const Handle<GameObject>& holder) {
    {
        const CellFrame frame = Frame("礼包模板", holder, kGiftColor);
        auto cell = frame.root->AddComponent<UIMainStoreGiftBoxItem>();
        TakeFrame(cell, frame);
        cell->图标 = Icon("图标", frame.root, kIconAt);
        cell->名字 = Caption("名字", frame.root, kNameAt, {kCell.x, 26}, kCellFont);
        MoneyPrice(cell, frame.root);
        store->礼包模板 = cell;
    }
    {
        const CellFrame frame = Frame("碎片模板", holder, kCellColor);
        auto cell = frame.root->AddComponent<UIMainStoreFragmentItem>();
        TakeFrame(cell, frame);
        // Raised by 4 and 70 high, the backing covers y 57 to 127. That leaves room below for the
        // bar at 33 to 51 and the price at 2 to 32.
        cell->背景 = Icon("背景", frame.root, {kIconAt.x, kIconAt.y + 4}, kTaken, {70, 70});
        // A child of the backing, so the centre is in the backing's units: {35, 35} is the middle
        // of 70 x 70, and the 58-unit icon leaves a rim of 6 all round.
        cell->图标 = Icon("图标", cell->背景->GetGameObject(), {35, 35}, kCellColor, {58, 58});
        cell->数量 = Caption("数量", frame.root, {kCell.x - 34, kIconAt.y - 20}, {60, 24}, kCellFont);
        cell->碎片进度条 = FragmentBar(frame.root, {kCell.x / 2, 42}, {150, 18});
        cell->游戏币数量 = GameCurrencyPrice(frame.root, kPriceAt);
        cell->钻石数量 = DiamondPrice(frame.root, kPriceAt);
        store->碎片模板 = cell;
    }
    {
        const CellFrame frame = Frame("宝箱模板", holder, kCellColor);
        auto cell = frame.root->AddComponent<UIMainStoreMagicBoxItem>();
        TakeFrame(cell, frame);
        // This cell has no name line, so the icon can be larger and sit lower: 76 units around y
        // 80 cover 42 to 118.
        cell->图标 = Icon("图标", frame.root, {kIconAt.x, kIconAt.y - 8}, kCellColor, {76, 76});
        cell->游戏币数量 = GameCurrencyPrice(frame.root, kPriceAt);
        cell->钻石数量 = DiamondPrice(frame.root, kPriceAt);
        store->宝箱模板 = cell;
    }
    {
        const CellFrame frame = Frame("游戏币模板", holder, kCellColor);
        auto cell = frame.root->AddComponent<UIMainStoreGameCurrencyItem>();
        TakeFrame(cell, frame);
        cell->图标 = Icon("图标", frame.root, kIconAt, Color::White()); // a picture in its own colours
        cell->数量 = Caption("数量", frame.root, kNameAt, {kCell.x, 26}, kCellFont,
                             UICurrencyColor::GetGameCurrencyColor());
        cell->钻石数量 = DiamondPrice(frame.root, kPriceAt);
        cell->游戏币图标 = {"UIs/Store/游戏币1", "UIs/Store/游戏币2", "UIs/Store/游戏币3"};
        store->游戏币模板 = cell;
    }
    {
        const CellFrame frame = Frame("钻石模板", holder, kCellColor);
        auto cell = frame.root->AddComponent<UIMainStoreDiamondItem>();
        TakeFrame(cell, frame);
        cell->图标 = Icon("图标", frame.root, kIconAt, Color::White());
        cell->数量 = Caption("数量", frame.root, kNameAt, {kCell.x, 26}, kCellFont,
                             UICurrencyColor::GetDiamondColor());
        MoneyPrice(cell, frame.root);
        cell->钻石图标 = {"UIs/Store/钻石1", "UIs/Store/钻石2", "UIs/Store/钻石3", "UIs/Store/钻石4"};
        store->钻石模板 = cell;
    }
    {
        const CellFrame frame = Frame("广告模板", holder, kAdColor, false);
        auto cell = frame.root->AddComponent<UIMainStoreWatchADsItem>();
        TakeFrame(cell, frame);
        UIItemIcon::ShowPicture(Icon("图标", frame.root, kIconAt, kAdIcon), UIItemIcon::kAdRewardIcon)
            ->SetRaycastTarget(false);
        cell->游戏币数量 =
            PriceBox("奖励", frame.root, kNameAt, UICurrencyColor::GetGameCurrencyColor(), "游戏币数量");
        const auto watch = Panel("观看", frame.root, kPriceAt, {120, 28}, kFree);
        Caption("观看Text", watch->GetGameObject(), {60, 14}, {120, 28}, kSmallFont)->SetText("观看广告");
        cell->观看 = watch->GetGameObject();
        // Covers the same rectangle as 观看, so only one of the two may be active at a time.
        const auto done = Panel("已看完", frame.root, kPriceAt, {120, 28}, kTaken);
        Caption("已看完Text", done->GetGameObject(), {60, 14}, {120, 28}, kSmallFont)->SetText("已看完");
        cell->已看完 = done->GetGameObject();
        cell->广告剩余次数 = Caption("广告剩余次数", frame.root, {50, kCell.y - 19}, {96, 24}, kSmallFont,
                                     kText, TextAnchor::MiddleLeft);
        // {0} is the slot for the number of views left: with 3 the text reads 剩余3次.
        cell->mADsRemainLocalizeFormat = "剩余{0}次";
        store->广告模板 = cell;
    }
    {
        const CellFrame frame = Frame("双倍密码卡模板", holder, kCardColor);
        auto cell = frame.root->AddComponent<UIMainStore2XPasswordCard>();
        TakeFrame(cell, frame);
        UIItemIcon::ShowPicture(Icon("图标", frame.root, kIconAt, kCardIcon),
                                UIItemIcon::kDoublePasswordCardIcon);
        // Name and picture are the same for every card, so they are set once here and the cell
        // gets no handle to either.
        Caption("名字", frame.root, kNameAt, {kCell.x, 26}, kCellFont)->SetText("双倍密码卡");
        cell->钻石数量 = DiamondPrice(frame.root, kPriceAt);
        store->双倍密码卡模板 = cell;
    }
}

// One page of the list: its title, and the row its cells go into.
template <class Page>
Handle<Page> Section(const std::string& name, const Handle<GameObject>& content, const std::string& title) {
    // Every section is created at this same position; the column layout of the content then sets
    // them apart.
    const auto section = Box(name, content, {kSection.x / 2, kSection.y / 2}, kSection);
    Caption("标题", section, {kSection.x / 2, kSection.y - kSectionTitle / 2},
            {kSection.x - 20, kSectionTitle}, kTitleFont, MenuParts::kAccent, TextAnchor::MiddleLeft)
        ->SetText(title);
    auto page = section->template AddComponent<Page>();
    // Fills what the title leaves: centred at y 81 and 162 high, it ends exactly where the title
    // strip begins.
    page->商店列表 = Box("商店列表", section, {kSection.x / 2, (kSection.y - kSectionTitle) / 2},
                         {kSection.x, kSection.y - kSectionTitle});
    auto row = page->商店列表->template AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Row);
    row->spacing = {kCellSpacing, 0};
    row->padding = {10, 0, 4, 0};
    return page;
}

// Connects one trigger event to a member function of the store. The listener keeps its own copy of
// the handle and tests it at each event, so nothing is called through an empty one. `handler` must
// point to a non-static member function that accepts the event.
template <class Handler>
void Bind(engine::ui::EventTrigger& trigger, engine::ui::EventTriggerType type,
          const Handle<UIMainStore>& store, Handler handler) {
    trigger.On(type).AddListener([store, handler](const engine::ui::PointerEventData& event) {
        if (store) {
            ((*store).*handler)(event);
        }
    });
}

void BuildList(const Handle<UIMainStore>& store, const Handle<GameObject>& page) {
    const auto view = Box("商店滚动", page, {kPage.x / 2, kViewport.y / 2 + 4}, kViewport);
    auto scroll = view->AddComponent<engine::ui::ScrollView>();
    scroll->movementType = engine::ui::MovementType::Clamped;
    const auto content = GameObject::Create("内容", view);
    auto rect = content->AddComponent<engine::ui::RectTransform>();
    // Anchored along the whole top edge of the viewport, with the pivot at the top centre. A size
    // delta of 0 in x therefore means the viewport's full width, and a growing height extends the
    // content downwards while its top stays in place.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0, 0});
    // A starting height of 5 x 204 = 1020 for the five sections. The fitter below then takes the
    // height from the column layout, so this is not the final value.
    rect->SetSizeDelta({0, 5 * (kSection.y + kSectionSpacing)});
    scroll->SetContent(rect);
    // The list area takes every tap itself: a graphic under it never clicks on its own.
    content->AddComponent<engine::ui::Image>()->SetColor(Color{0, 0, 0, 0});
    auto column = content->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Column);
    column->spacing = {0, kSectionSpacing};
    column->padding = {10, 0, 0, 0};
    auto fitter = content->AddComponent<engine::ui::ContentSizeFitter>();
    // Only the height is fitted; the width has to keep following the viewport through the anchors.
    fitter->vertical = engine::ui::FitMode::PreferredSize;
    auto trigger = content->AddComponent<engine::ui::EventTrigger>();
    using Type = engine::ui::EventTriggerType;
    // The store hears the release together with every stage of a drag, which is what it takes to
    // tell a tap from the release that ends a drag.
    Bind(*trigger, Type::PointerUp, store, &UIMainStore::OnUp);
    Bind(*trigger, Type::BeginDrag, store, &UIMainStore::OnBeginDrag);
    Bind(*trigger, Type::Drag, store, &UIMainStore::OnDrag);
    Bind(*trigger, Type::EndDrag, store, &UIMainStore::OnEndDrag);
    Bind(*trigger, Type::InitializePotentialDrag, store, &UIMainStore::OnInitializePotentialDrag);
    Bind(*trigger, Type::Scroll, store, &UIMainStore::OnScroll);
    store->商店滚动 = scroll;

    // The order of these calls is the order of the sections in the column, from the top down.
    store->活动商店 = Section<UIMainStoreActivity>("活动商店", content, "限时活动");
    auto daily = Section<UIMainStoreDaily>("日常商店", content, "日常商店");
    // Shares the title strip of its section: this text is right-aligned and ends at x 1050, while
    // the title starts from the left at x 10. A long title and a long time could meet in the
    // middle.
    daily->刷新时间 =
        Caption("刷新时间", daily->GetGameObject(), {kSection.x - 170, kSection.y - kSectionTitle / 2},
                {320, kSectionTitle}, kCellFont, kText, TextAnchor::MiddleRight);
    store->日常商店 = daily;
    store->宝箱商店 = Section<UIMainStoreMagicBox>("宝箱商店", content, "宝箱");
    store->游戏币商店 = Section<UIMainStoreGameCurrency>("游戏币商店", content, "游戏币");
    store->钻石商店 = Section<UIMainStoreDiamond>("钻石商店", content, "钻石");
}

// ---- the purchase dialogs --------------------------------------------------------------------------

constexpr Vector2 kDialog{620.0f, 420.0f};
constexpr Color kDialogPanel{0.13f, 0.16f, 0.22f, 1.0f};

struct DialogFrame {
    Handle<GameObject> root;
    Handle<GameObject> layer;
    Handle<GameObject> panel;
};

// Makes the shell that the six dialogs share: a root with its own canvas, a dimming layer over it,
// and the panel in the middle of the layer. Panel parts go under `panel`, so hiding the layer
// hides them all.
DialogFrame Dialog(const std::string& name, int sortOrder, Vector2 size, const std::string& title) {
    DialogFrame frame;
    frame.root = GameObject::Create(name);
    MakeCanvasRoot(frame.root, sortOrder);
    frame.layer = Fill("界面", frame.root);
    frame.layer->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    frame.panel =
        Panel("面板", frame.layer, {kScreen.x / 2, kScreen.y / 2}, size, kDialogPanel)->GetGameObject();
    // DialogName puts its line at this same place and size, so a dialog should have a title from
    // here or a name line, not both.
    if (!title.empty()) {
        Caption("标题", frame.panel, {size.x / 2, size.y - 34}, {size.x - 40, 44}, 30, MenuParts::kAccent)
            ->SetText(title);
    }
    return frame;
}

Handle<engine::ui::Button> DialogButton(const std::string& name, const Handle<GameObject>& panel,
                                        Vector2 centre, Color color, const std::string& caption) {
    Handle<Text> text;
    // CaptionButton hands its caption back through `text`, so the wording can only be set after
    // this call.
    auto button = CaptionButton(name, panel, centre, {170, 56}, color, kDialogFont, text);
    text->SetText(caption);
    return button;
}

// The buy and close buttons at the bottom of a purchase dialog.
template <class Dialog>
void BuyButtons(const Handle<Dialog>& dialog, const Handle<GameObject>& panel, Vector2 size) {
    // The two buttons stand 110 either side of the middle: on a panel 620 wide they cover x 115 to
    // 285 and 335 to 505, with 50 between them.
    DialogButton("购买按钮", panel, {size.x / 2 - 110, 48}, CommonWindowTemplates::kOkButton, "购买")
        ->onClick.AddListener([dialog] {
            // A click comes after this function has returned, so the listener holds a copy of the
            // handle and tests it each time.
            if (dialog) {
                dialog->OnBuy();
            }
        });
    DialogButton("关闭", panel, {size.x / 2 + 110, 48}, CommonWindowTemplates::kNoButton, "关闭")
        ->onClick.AddListener([dialog] {
            if (dialog) {
                dialog->Hide();
            }
        });
}

// The buttons of a purchase dialog, and the dialog hidden until it is shown.
template <class Dialog>
void FinishBuyDialog(const Handle<Dialog>& dialog, const DialogFrame& frame, Vector2 size) {
    BuyButtons(dialog, frame.panel, size);
    frame.layer->SetActive(false);
}

// The dialog's component, holding the dialog's layer as what it shows and hides.
template <class Dialog>
Handle<Dialog> AddDialog(const DialogFrame& frame) {
    // Sits on the root and not on the layer: hiding the layer must not switch off the object whose
    // component is to show it again.
    auto dialog = frame.root->AddComponent<Dialog>();
    dialog->界面 = frame.layer;
    return dialog;
}

// The name line at the top of a purchase dialog of the standard size.
Handle<Text> DialogName(const Handle<GameObject>& panel) {
    return Caption("名字", panel, {kDialog.x / 2, kDialog.y - 34}, {kDialog.x - 40, 44}, 30,
                   MenuParts::kAccent);
}

// Repeats the parts of the fragment cell at a larger size. The 104-unit icon leaves a rim of 8 on
// its backing of 120, and the bar starts at x 260, clear of the backing's right edge at 210.
void BuildFragmentDialog() {
    const DialogFrame frame = Dialog("UIBuyFragment", kBuyDialogSortOrder, kDialog, "");
    auto dialog = AddDialog<UIBuyFragment>(frame);
    const auto& p = frame.panel;
    dialog->名字 = DialogName(p);
    dialog->背景 = Icon("背景", p, {150, 250}, kTaken, {120, 120});
    dialog->图标 = Icon("图标", dialog->背景->GetGameObject(), {60, 60}, kCellColor, {104, 104});
    dialog->数量 = Caption("数量", p, {320, 280}, {200, 40}, 30, kText, TextAnchor::MiddleLeft);
    dialog->碎片进度条 = FragmentBar(p, {400, 225}, {280, 26});
    dialog->游戏币数量 = GameCurrencyPrice(p, {kDialog.x / 2, 130}, 28);
    dialog->钻石数量 = DiamondPrice(p, {kDialog.x / 2, 130}, 28);
    FinishBuyDialog(dialog, frame, kDialog);
}

// Priced in diamonds alone, so it has no game currency box, unlike the fragment and magic box
// dialogs.
void BuildGameCurrencyDialog() {
    const DialogFrame frame = Dialog("UIBuyGameCurrency", kBuyDialogSortOrder, kDialog, "");
    auto dialog = AddDialog<UIBuyGameCurrency>(frame);
    const auto& p = frame.panel;
    dialog->名字 = DialogName(p);
    dialog->图标 = Icon("图标", p, {180, 250}, Color::White(), {110, 110});
    dialog->数量 = Caption("数量", p, {380, 250}, {240, 44}, 32, UICurrencyColor::GetGameCurrencyColor(),
                           TextAnchor::MiddleLeft);
    dialog->钻石数量 = DiamondPrice(p, {kDialog.x / 2, 130}, 28);
    FinishBuyDialog(dialog, frame, kDialog);
}

void BuildMagicBoxDialog() {
    const DialogFrame frame = Dialog("UIBuyMagicBox", kBuyDialogSortOrder, kDialog, "");
    auto dialog = AddDialog<UIBuyMagicBox>(frame);
    const auto& p = frame.panel;
    dialog->名字 = DialogName(p);
    // Covers y 180 to 310, between the price box, which ends at 145, and the name line, which
    // starts at 364.
    dialog->图标 = Icon("图标", p, {kDialog.x / 2, 245}, kCellColor, {130, 130});
    dialog->游戏币数量 = GameCurrencyPrice(p, {kDialog.x / 2, 130}, 28);
    dialog->钻石数量 = DiamondPrice(p, {kDialog.x / 2, 130}, 28);
    FinishBuyDialog(dialog, frame, kDialog);
}

void Build2XPasswordCardDialog() {
    const DialogFrame frame = Dialog("UIBuy2XPasswordCard", kBuyDialogSortOrder, kDialog, "双倍密码卡");
    auto dialog = AddDialog<UIBuy2XPasswordCard>(frame);
    const auto& p = frame.panel;
    UIItemIcon::ShowPicture(Icon("图标", p, {170, 250}, kCardIcon, {110, 110}),
                            UIItemIcon::kDoublePasswordCardIcon);
    dialog->翻倍密码卡数量 =
        Caption("翻倍密码卡数量", p, {380, 280}, {240, 44}, 32, kText, TextAnchor::MiddleLeft);
    // This fixed caption ends at x 400, where the count below begins, so the two read as one line.
    Caption("拥有", p, {340, 220}, {120, 36}, kDialogFont, kText, TextAnchor::MiddleLeft)->SetText("已拥有");
    dialog->剩余翻倍密码卡数量 =
        Caption("剩余翻倍密码卡数量", p, {470, 220}, {140, 36}, kDialogFont, kText, TextAnchor::MiddleLeft);
    dialog->钻石数量 = DiamondPrice(p, {kDialog.x / 2, 130}, 28);
    // Centred on the same point as the price, so the two must not be visible together. The
    // component gets the whole object and can switch it on and off, since the wording never
    // changes.
    const auto free = Caption("免费", p, {kDialog.x / 2, 130}, {200, 40}, 28, kFree);
    free->SetText("免费");
    dialog->免费 = free->GetGameObject();
    FinishBuyDialog(dialog, frame, kDialog);
}

// Wide enough for five rows: 5 x 130 + 4 x 12 = 698 of the list's 720. More would need a wider
// dialog or narrower rows.
constexpr Vector2 kGiftDialog{760.0f, 460.0f};
constexpr Vector2 kGiftRow{130.0f, 150.0f};

void BuildGiftBoxDialog() {
    const DialogFrame frame = Dialog("UIBuyGiftBox", kBuyDialogSortOrder, kGiftDialog, "礼包");
    auto dialog = AddDialog<UIBuyGiftBox>(frame);
    const auto& p = frame.panel;
    dialog->礼包Icon = Icon("礼包Icon", p, {80, kGiftDialog.y - 40}, kGiftColor, {56, 56});
    const auto list = Box("内容", p, {kGiftDialog.x / 2, 255}, {kGiftDialog.x - 40, kGiftRow.y});
    auto row = list->AddComponent<engine::ui::LayoutGroup>(engine::ui::LayoutKind::Row);
    row->spacing = {12, 0};
    row->padding = {10, 0, 0, 0};

    const auto fragmentRow = Panel("碎片模板", list, {kGiftRow.x / 2, kGiftRow.y / 2}, kGiftRow, kCellColor);
    auto fragment = fragmentRow->GetGameObject()->AddComponent<UIBuyGiftBoxFragment>();
    // The parts are stacked without overlap in the row's 150 units: this backing at y 52 to 128,
    // the count at 23 to 49 and the bar at 6 to 22.
    fragment->背景 = Icon("背景", fragmentRow->GetGameObject(), {kGiftRow.x / 2, 90}, kTaken, {76, 76});
    fragment->武器图标 = Icon("武器图标", fragment->背景->GetGameObject(), {38, 38}, kCellColor, {64, 64});
    fragment->数量 =
        Caption("数量", fragmentRow->GetGameObject(), {kGiftRow.x / 2, 36}, {kGiftRow.x, 26}, kCellFont);
    fragment->碎片进度条 = FragmentBar(fragmentRow->GetGameObject(), {kGiftRow.x / 2, 14}, {110, 16});
    dialog->碎片模板 = fragment;

    const auto itemRow = Panel("物品模板", list, {kGiftRow.x / 2, kGiftRow.y / 2}, kGiftRow, kCellColor);
    auto item = itemRow->GetGameObject()->AddComponent<UIBuyGiftBoxItem>();
    item->图标 = Icon("图标", itemRow->GetGameObject(), {kGiftRow.x / 2, 90}, kCellColor, {76, 76});
    item->数量 = Caption("数量", itemRow->GetGameObject(), {kGiftRow.x / 2, 30}, {kGiftRow.x, 28}, kCellFont);
    dialog->物品模板 = item;
    // These two templates lie in the visible list itself, not in the store's hidden holder. Left
    // active, they would show as blank rows beside the real ones.
    fragmentRow->GetGameObject()->SetActive(false);
    itemRow->GetGameObject()->SetActive(false);

    const auto free = Caption("免费", p, {kGiftDialog.x / 2, 130}, {200, 40}, 28, kFree);
    free->SetText("免费");
    dialog->免费 = free->GetGameObject();
    // Shares its centre with 免费 above. The dialog gets handles to the two texts but not to this
    // box, so hiding the price means dealing with both texts.
    const auto price = Box("价格", p, {kGiftDialog.x / 2, 130}, {200, 40});
    dialog->金钱标示 = Caption("金钱标示", price, {70, 20}, {60, 40}, 28, kMoney, TextAnchor::MiddleRight);
    dialog->金钱数量 = Caption("金钱数量", price, {140, 20}, {80, 40}, 28, kMoney, TextAnchor::MiddleLeft);
    FinishBuyDialog(dialog, frame, kGiftDialog);
}

constexpr Vector2 kChoose{560.0f, 360.0f};

// Wires its own buttons and hides its own layer where the purchase dialogs use FinishBuyDialog,
// because its confirm button calls OnOK and not OnBuy.
void BuildChoosePay() {
    const DialogFrame frame = Dialog("UIChoosePay", kChoosePaySortOrder, kChoose, "支付方式");
    auto choose = AddDialog<UIChoosePay>(frame);
    const auto& p = frame.panel;
    // Captures by reference because it is called only while this function runs. The click
    // listeners further down outlive the function, so they capture `choose` by value.
    const auto option = [&](const std::string& name, float x, const std::string& caption, Color color) {
        auto button = DialogButton(name, p, {x, 200}, color, caption);
        // Placed in the button's units: x 85 is the middle of its 170, and y -10 puts the 8-unit
        // strip 6 units below the lower edge.
        const auto mark = Panel("选中", button->GetGameObject(), {85, -10}, {150, 8}, MenuParts::kAccent);
        mark->SetRaycastTarget(false);
        return std::pair{button, mark->GetGameObject()};
    };
    auto [alipay, alipayMark] =
        option("支付宝", kChoose.x / 2 - 120, "支付宝", Color{0.15f, 0.45f, 0.85f, 1});
    auto [wechat, wechatMark] =
        option("微信支付", kChoose.x / 2 + 120, "微信支付", Color{0.20f, 0.65f, 0.30f, 1});
    choose->选择支付宝 = alipayMark;
    choose->选择微信 = wechatMark;
    alipay->onClick.AddListener([choose] {
        if (choose) {
            choose->ChooseAlipay();
        }
    });
    wechat->onClick.AddListener([choose] {
        if (choose) {
            choose->ChooseWeChatPay();
        }
    });
    DialogButton("确定", p, {kChoose.x / 2 - 110, 56}, CommonWindowTemplates::kOkButton, "确定")
        ->onClick.AddListener([choose] {
            if (choose) {
                choose->OnOK();
            }
        });
    DialogButton("关闭", p, {kChoose.x / 2 + 110, 56}, CommonWindowTemplates::kNoButton, "关闭")
        ->onClick.AddListener([choose] {
            if (choose) {
                choose->Hide();
            }
        });
    frame.layer->SetActive(false);
}

} // namespace

// Expects a valid store and page, as both are used at once without a test. Nothing is looked up or
// reused, so a second call would build a second set of parts and dialogs.
void Build(const Handle<UIMainStore>& store, const Handle<GameObject>& page) {
    store->商店界面 = page;
    const auto holder = Box("缓存列表", page, {kCell.x / 2, kCell.y / 2}, kCell);
    // Switched off before the templates are made under it, so none of them shows on the page while
    // the rest is built.
    holder->SetActive(false);
    store->缓存列表 = holder;
    MakeTemplates(store, holder);
    BuildList(store, page);
    // A child of the store's own object, not of the page, so {140, 74} is measured in that
    // object's units.
    const auto dot = Panel("红点", store->GetGameObject(), {140, 74}, {16, 16}, kRedDot);
    dot->SetRaycastTarget(false);
    store->红点 = dot->GetGameObject();
    BuildFragmentDialog();
    BuildGameCurrencyDialog();
    BuildMagicBoxDialog();
    Build2XPasswordCardDialog();
    BuildGiftBoxDialog();
    BuildChoosePay();
    // Has to stay last: the templates, the sections, the scroll view and the dot are in the
    // store's fields only from here on.
    store->Init();
}

} // namespace StorePage
