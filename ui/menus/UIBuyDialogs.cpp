/*
 * Runs the five purchase dialogs of the store on one common base. A static Show hands the
 * commodity to ShowThis, which stores it, has the dialog's own Fill paint it and fades the window
 * in. OnBuy checks the balance, sends the purchase through UIMainStore and starts the dialog's
 * wait routine, which decides when the window closes. The store's buy-result event separately ends
 * the in-flight state and records success. Fill reads the commodity without a null test, so
 * dialogs must be opened through ShowDialog, which turns null away.
 */
#include "ui/menus/UIBuyDialogs.h"

#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/WaitForSeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/GiftBoxCsv.h"
#include "gamedata/ItemCsv.h"
#include "services/MyPlayer.h"
#include "ui/menus/ItemPictures.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIGet2XPasswordCard.h"
#include "ui/menus/UIGetFragment.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIItemQuality.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"

#include <fmt/format.h>

#include <exception>

namespace {

// One handle per dialog type, each set in that dialog's Awake; they stay null in a scene that
// lacks the window, and ShowDialog then logs an error.
engine::Handle<UIBuy2XPasswordCard> s2XPasswordCard;
engine::Handle<UIBuyFragment> sFragment;
engine::Handle<UIBuyGameCurrency> sGameCurrency;
engine::Handle<UIBuyGiftBox> sGiftBox;
engine::Handle<UIBuyMagicBox> sMagicBox;

// Fade-in and fade-out share this name, so stopping it ends whichever of them is running.
constexpr const char* kFadeRoutine = "fade";

// A failed lookup is logged and becomes null, so one bad id does not abort the filling of a whole
// dialog. Callers must test the result.
const ItemCsv::ItemData* Item(int itemId) {
    try {
        return ItemCsv::GetItemData(itemId);
    } catch (const std::exception& e) {
        Util::LogException(e);
        return nullptr;
    }
}

int GameCurrency() {
    const auto player = MyPlayer::instance();
    // Without a player the balance is 0, so a positive price shows as not affordable.
    return player ? player->gameCurrency() : 0;
}

int Diamond() {
    const auto player = MyPlayer::instance();
    return player ? player->diamond() : 0;
}

// A price coloured against a balance: the not-enough colour when the balance is short of it.
void ColourPrice(const engine::Handle<engine::ui::Text>& price, int value, int balance) {
    if (price) {
        // The test is strict: a balance of 100 against a price of 100 stays white, while 99 gets
        // the not-enough colour.
        price->SetColor(balance < value ? UICurrencyColor::GetNoEnoughColor() : engine::Color{1, 1, 1, 1});
    }
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// The price of a shelf in its currency's box (game currency, else diamonds), coloured against the
// matching balance.
void ShowCurrencyPrice(const PlayerStoreData::StoreCommodity& data,
                       const engine::Handle<engine::ui::Text>& gameCurrency,
                       const engine::Handle<engine::ui::Text>& diamond) {
    // Both boxes are hidden first, because the dialog is reused and its last commodity may have
    // been priced in the other currency.
    HidePriceBox(gameCurrency);
    HidePriceBox(diamond);
    if (data.currency == CurrencyEnum::游戏币) {
        ShowPriceBox(gameCurrency, data.price);
        ColourPrice(gameCurrency, data.price, GameCurrency());
    } else {
        ShowPriceBox(diamond, data.price);
        ColourPrice(diamond, data.price, Diamond());
    }
}

// Whether the window of a component exists with its root 界面 active.
template <class Window>
bool IsOpen(const engine::Handle<Window>& window) {
    // Checked from the outside in, so a missing component or root counts as closed.
    return window && window->界面 && window->界面->IsActiveInHierarchy();
}

template <class Dialog>
void ShowDialog(const engine::Handle<Dialog>& dialog, std::shared_ptr<PlayerStoreData::StoreCommodity> data,
                const char* name) {
    // Null is refused before the window is looked at; Fill and the balance checks rely on this.
    if (data == nullptr) {
        return;
    }
    if (!dialog) {
        Util::LogError(std::string(name) + ": no such window in this scene");
        return;
    }
    dialog->ShowThis(std::move(data));
}

} // namespace

// ---- the common part -------------------------------------------------------------------------------

void UIStoreBuyDialog::Start() {
    // A weak reference: the dialog holds this listener, so a strong one would keep the dialog forever.
    const std::weak_ptr<UIStoreBuyDialog> self = GetComponent<UIStoreBuyDialog>().Shared();
    mListener = PlayerStoreData::buyResultEvent().Add(
        [self](const bool& result, const StoreID& storeId, const int&, const int&) {
            // The lock can succeed on a component that the engine has destroyed but something
            // still holds, hence the second test.
            if (const auto dialog = self.lock(); dialog && !dialog->IsDestroyed()) {
                dialog->OnBuyResult(result, storeId);
            }
        });
}

void UIStoreBuyDialog::OnDestroy() {
    // The event outlives the dialog, so the listener has to be taken off by hand.
    PlayerStoreData::buyResultEvent().Remove(mListener);
}

void UIStoreBuyDialog::ShowThis(std::shared_ptr<StoreCommodity> data) {
    // The order matters. Fill runs before the window is activated, so the previous commodity is
    // not seen. The old fade is stopped first, because a fade-out left running would end by
    // deactivating the window just opened. Stopping the wait routine keeps an earlier purchase
    // from closing this new showing.
    数据 = std::move(data);
    mBuying = false;
    Fill();
    StopCoroutine(kFadeRoutine);
    SetActive(界面, true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    StopCoroutine(kWaitRoutine);
}

void UIStoreBuyDialog::Hide() {
    mBuying = false;
    StopCoroutine(kFadeRoutine);
    // The fade ends later, so its callback holds its own handle to the root and tests it before
    // use.
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
    StopCoroutine(kWaitRoutine);
}

// Closes without a fade. Unlike Hide it leaves the wait routine alone, so that routine can call
// this as its own last step.
void UIStoreBuyDialog::CloseNow() {
    mBuying = false;
    StopCoroutine(kFadeRoutine);
    SetActive(界面, false);
}

void UIStoreBuyDialog::OnBuy() {
    if (数据 == nullptr || mBuying) {
        return; // one purchase in flight
    }
    // A failed check may already have opened another window, such as the currency exchange, so
    // nothing more is done here.
    if (!CheckBalance()) {
        return;
    }
    bool sent = false;
    try {
        sent = UIMainStore::Buy(数据);
    } catch (const std::exception& e) {
        Util::LogException(e);
        return;
    }
    // Without a request out, no reply will end the purchase: the dialog can buy again at once.
    mBuying = sent;
    // Reset before the wait starts; a success left over from an earlier purchase would make
    // CloseAfterSuccess close the dialog straight away.
    mSucceeded = false;
    StartCoroutine(WaitBuySuceessed(), kWaitRoutine);
}

void UIStoreBuyDialog::OnBuyResult(bool result, StoreID storeId) {
    // The event reports purchases from the whole store, so a result counts only while this dialog
    // is buying and when it names the same shelf.
    if (mBuying && 数据 != nullptr && 数据->storeId == storeId) {
        mBuying = false;
        mSucceeded = result;
    }
}

engine::Routine UIStoreBuyDialog::CloseAfterSuccess(float delay) {
    const auto self = GetComponent<UIStoreBuyDialog>();
    // Polls once a frame. A failed purchase leaves the flag false, so the dialog stays open and
    // the routine goes on until it is stopped by name.
    while (self && !self->mSucceeded) {
        co_yield nullptr;
    }
    co_yield engine::WaitForSeconds(delay);
    // Tested again because the dialog can disappear during the delay.
    if (self) {
        self->CloseNow();
    }
}

bool UIStoreBuyDialog::CheckGameCurrency() {
    // Offers to exchange exactly the shortfall: a price of 500 with a balance of 320 asks for 180.
    // A commodity in another currency passes, so this can be chained with CheckDiamond.
    if (数据->currency == CurrencyEnum::游戏币 && GameCurrency() < 数据->price) {
        UIDiamondExchangeGameCurrency::Show(数据->price - GameCurrency(), nullptr, nullptr);
        return false;
    }
    return true;
}

bool UIStoreBuyDialog::CheckDiamond() {
    // The counterpart for diamonds; other currencies pass unchecked. Like CheckGameCurrency it
    // needs a commodity, which OnBuy has made sure of.
    if (数据->currency == CurrencyEnum::钻石 && Diamond() < 数据->price) {
        NoEnoughDiamond();
        return false;
    }
    return true;
}

void UIStoreBuyDialog::ColourGameCurrencyPrice(const engine::Handle<engine::ui::Text>& price) const {
    // Can run from Update before the first showing, when there is no commodity yet, hence the null
    // test.
    if (数据 != nullptr && 数据->currency == CurrencyEnum::游戏币) {
        ColourPrice(price, 数据->price, GameCurrency());
    }
}

void UIStoreBuyDialog::NoEnoughDiamond() {
    const auto self = GetComponent<UIStoreBuyDialog>();
    UINoEnoughDiamond::NoEnoughDiamond(
        [self] {
            if (self) {
                self->CloseNow();
            }
        },
        nullptr);
}

// Reports just the shared root; each dialog calls this first and then adds its own handles.
void UIStoreBuyDialog::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
}

// ---- double password cards -------------------------------------------------------------------------

engine::Handle<UIBuy2XPasswordCard> UIBuy2XPasswordCard::instance() {
    return s2XPasswordCard;
}

void UIBuy2XPasswordCard::Awake() {
    s2XPasswordCard = GetComponent<UIBuy2XPasswordCard>();
}

void UIBuy2XPasswordCard::Show(std::shared_ptr<StoreCommodity> data) {
    ShowDialog(instance(), std::move(data), "UIBuy2XPasswordCard");
}

void UIBuy2XPasswordCard::Fill() {
    SetActive(免费, false);
    HidePriceBox(钻石数量);
    // A price of 0 shows the free mark in place of the price box. Both were hidden above, since
    // the dialog is reused between commodities.
    if (数据->price != 0) {
        ShowPriceBox(钻石数量, 数据->price);
        ColourPrice(钻石数量, 数据->price, Diamond());
    } else {
        SetActive(免费, true);
    }
    SetText(翻倍密码卡数量, fmt::format("×{0}", 数据->itemNumber));
    const auto player = MyPlayer::instance();
    SetText(剩余翻倍密码卡数量, std::to_string(player ? player->doublePasswordCard() : 0));
}

engine::Routine UIBuy2XPasswordCard::WaitBuySuceessed() {
    const auto self = GetComponent<UIBuy2XPasswordCard>();
    // Waits for the window that presents the cards rather than for the buy result, then stays
    // kCloseDelay longer before closing underneath it.
    while (self && !IsOpen(UIGet2XPasswordCard::instance())) {
        co_yield nullptr;
    }
    co_yield engine::WaitForSeconds(kCloseDelay);
    if (self) {
        self->CloseNow();
    }
}

void UIBuy2XPasswordCard::VisitReferences(engine::ReferenceVisitor& visit) {
    UIStoreBuyDialog::VisitReferences(visit);
    visit(免费);
    visit(钻石数量);
    visit(翻倍密码卡数量);
    visit(剩余翻倍密码卡数量);
}

// ---- fragments -------------------------------------------------------------------------------------

engine::Handle<UIBuyFragment> UIBuyFragment::instance() {
    return sFragment;
}

void UIBuyFragment::Awake() {
    sFragment = GetComponent<UIBuyFragment>();
}

void UIBuyFragment::Show(std::shared_ptr<StoreCommodity> data) {
    ShowDialog(instance(), std::move(data), "UIBuyFragment");
}

void UIBuyFragment::Fill() {
    ItemPictures::SetQualityFrame(背景, 数据->itemId);
    ItemPictures::SetFramedIcon(图标, 数据->itemId);
    SetText(数量, fmt::format("×{0}", 数据->itemNumber));
    // A fragment is shown under the name of the hero or weapon it belongs to, so its id is first
    // mapped to the owner's and the owner's category picks the name table.
    const int ownerId = FragmentCsv::GetItemId(数据->itemId);
    if (const ItemCsv::ItemData* owner = Item(ownerId)) {
        if (owner->category == ItemCategory::英雄) {
            SetText(名字, PerformHero::GetHeroName(owner->name));
        } else if (owner->category == ItemCategory::武器) {
            SetText(名字, PerformWeapon::GetWeaponName(owner->name));
        }
    }
    if (碎片进度条) {
        ShowFragmentProgress(*碎片进度条, 数据->itemId);
    }
    ShowCurrencyPrice(*数据, 游戏币数量, 钻石数量);
}

void UIBuyFragment::Update() {
    // Repainted each frame because the balance can change while the dialog is open, for example
    // through the exchange that CheckGameCurrency offers. A diamond price is coloured in Fill
    // only.
    ColourGameCurrencyPrice(游戏币数量);
}

bool UIBuyFragment::CheckBalance() {
    return CheckGameCurrency() && CheckDiamond();
}

engine::Routine UIBuyFragment::WaitBuySuceessed() {
    const auto self = GetComponent<UIBuyFragment>();
    while (self) {
        const auto fly = UIGetFragment::instance();
        // Closes as the fragment-gain effect begins. If the effect or its window is missing there
        // is nothing to wait for, so the dialog closes at once instead of waiting forever.
        if (!fly || !fly->获取碎片 || fly->获取碎片->正在进行中) {
            // Hide also stops this routine by name, so nothing but the return may follow it.
            self->Hide();
            co_return;
        }
        co_yield nullptr;
    }
}

void UIBuyFragment::VisitReferences(engine::ReferenceVisitor& visit) {
    UIStoreBuyDialog::VisitReferences(visit);
    visit(名字);
    visit(背景);
    visit(图标);
    visit(数量);
    visit(游戏币数量);
    visit(钻石数量);
    visit(碎片进度条);
    visit(购买);
    visit(已购买);
}

// ---- game currency ---------------------------------------------------------------------------------

engine::Handle<UIBuyGameCurrency> UIBuyGameCurrency::instance() {
    return sGameCurrency;
}

void UIBuyGameCurrency::Awake() {
    sGameCurrency = GetComponent<UIBuyGameCurrency>();
}

void UIBuyGameCurrency::Show(std::shared_ptr<StoreCommodity> data, const std::string& icon) {
    if (const auto dialog = instance()) {
        // Set before ShowDialog, because Fill reads the icon while the dialog is being shown. A
        // missing dialog is skipped here and reported by ShowDialog.
        dialog->mIcon = icon;
    }
    ShowDialog(instance(), std::move(data), "UIBuyGameCurrency");
}

void UIBuyGameCurrency::Fill() {
    SetText(名字, MyPlayer::GetItemName(数据->itemId));
    if (图标) {
        图标->SetSprite(mIcon);
    }
    SetText(数量, std::to_string(数据->itemNumber));
    SetText(钻石数量, std::to_string(数据->price));
    ColourPrice(钻石数量, 数据->price, Diamond());
}

bool UIBuyGameCurrency::CheckBalance() {
    // Game currency is the goods here, so diamonds are the one balance to check.
    return CheckDiamond();
}

engine::Routine UIBuyGameCurrency::WaitBuySuceessed() {
    const auto self = GetComponent<UIBuyGameCurrency>();
    while (self) {
        const auto counter = UIGameCurrency::instance();
        // Follows the fragment dialog's pattern with the currency counter: close when its gain
        // effect starts, or at once when there is no counter or effect.
        if (!counter || !counter->获取游戏币 || counter->获取游戏币->正在进行中) {
            self->Hide();
            co_return;
        }
        co_yield nullptr;
    }
}

void UIBuyGameCurrency::VisitReferences(engine::ReferenceVisitor& visit) {
    UIStoreBuyDialog::VisitReferences(visit);
    visit(名字);
    visit(图标);
    visit(数量);
    visit(钻石数量);
}

// ---- gift boxes ------------------------------------------------------------------------------------

void UIBuyGiftBoxFragment::SetData(int fragmentId, int addNum) {
    ItemPictures::SetQualityFrame(背景, fragmentId);
    ItemPictures::SetFramedIcon(武器图标, fragmentId);
    SetText(数量, fmt::format("×{0}", addNum));
    if (碎片进度条) {
        ShowFragmentProgress(*碎片进度条, fragmentId);
    }
}

void UIBuyGiftBoxFragment::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(背景);
    visit(武器图标);
    visit(数量);
    visit(碎片进度条);
}

void UIBuyGiftBoxItem::SetData(int id, int num) {
    ItemPictures::SetIcon(图标, id);
    SetText(数量, fmt::format("+{0}", num));
}

void UIBuyGiftBoxItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(图标);
    visit(数量);
}

engine::Handle<UIBuyGiftBox> UIBuyGiftBox::instance() {
    return sGiftBox;
}

void UIBuyGiftBox::Awake() {
    sGiftBox = GetComponent<UIBuyGiftBox>();
    // The templates serve only as sources for copies, so they are hidden. Fill activates each row
    // it uses, whatever state the copy starts in.
    if (碎片模板) {
        碎片模板->GetGameObject()->SetActive(false);
    }
    if (物品模板) {
        物品模板->GetGameObject()->SetActive(false);
    }
}

void UIBuyGiftBox::Show(std::shared_ptr<StoreCommodity> data) {
    ShowDialog(instance(), std::move(data), "UIBuyGiftBox");
}

namespace {

// The next row of a list not yet used for this box (a new copy of the template when all are).
template <class Row>
engine::Handle<Row> NextRow(std::vector<engine::Handle<Row>>& rows, std::size_t& used,
                            const engine::Handle<Row>& rowTemplate) {
    // Rows are kept between showings. After a box with 3 fragments, one with 1 reuses the first
    // row and leaves two for HideUnused, while one with 5 reuses three and makes two copies.
    if (used >= rows.size()) {
        if (!rowTemplate) {
            // Without a template there is no row; the used count stays put and the caller skips
            // the entry.
            return nullptr;
        }
        const auto copy = engine::GameObject::Instantiate(rowTemplate->GetGameObject(),
                                                          rowTemplate->GetGameObject()->GetParent());
        rows.push_back(copy->template GetComponent<Row>());
    }
    return rows[used++];
}

template <class Row>
void HideUnused(const std::vector<engine::Handle<Row>>& rows, std::size_t used) {
    // Starts at the first row this box did not take, so rows left from a larger box disappear but
    // stay available.
    for (std::size_t i = used; i < rows.size(); ++i) {
        if (rows[i]) {
            rows[i]->GetGameObject()->SetActive(false);
        }
    }
}

} // namespace

void UIBuyGiftBox::Fill() {
    ItemPictures::SetIcon(礼包Icon, 数据->itemId);
    SetActive(免费, false);
    HidePriceBox(金钱数量);
    // The price is the recharge entry's ready-made text, not the commodity's number. No entry, or
    // an empty text, shows the box as free.
    const std::string price = 数据->recharge ? 数据->recharge->price() : std::string();
    if (price.empty()) {
        SetActive(免费, true);
    } else {
        if (金钱数量) {
            // The label's parent is the price box that HidePriceBox turned off above, so it has to
            // be turned on again here.
            if (const auto box = 金钱数量->GetGameObject()->GetParent()) {
                box->SetActive(true);
            }
        }
        SetText(金钱标示, 数据->recharge->priceSymbol());
        SetText(金钱数量, price);
    }
    std::size_t fragments = 0;
    std::size_t items = 0;
    // Typed null, so that after a failed lookup the pointer is still null and the loop is skipped.
    const auto* contents = static_cast<const std::vector<std::pair<int, int>>*>(nullptr);
    try {
        contents = GiftBoxCsv::GetContainItemInfos(数据->itemId);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    if (contents != nullptr) {
        std::size_t position = 0;
        for (const auto& [id, count] : *contents) {
            const ItemCsv::ItemData* item = Item(id);
            // An id without item data is not dropped: it goes to the plain item branch and still
            // gets a row.
            if (item != nullptr && item->category == ItemCategory::碎片) {
                if (const auto row = NextRow(碎片些, fragments, 碎片模板)) {
                    row->GetGameObject()->SetActive(true);
                    // The position counts across both kinds of row, so the table's order survives
                    // the split into two lists: fragment, item, fragment get indices 0, 1 and 2.
                    row->GetGameObject()->SetSiblingIndex(position);
                    row->SetData(id, count);
                }
            } else if (const auto row = NextRow(物品些, items, 物品模板)) {
                row->GetGameObject()->SetActive(true);
                row->GetGameObject()->SetSiblingIndex(position);
                row->SetData(id, count);
            }
            ++position;
        }
    }
    // Runs even when the contents could not be read, so the previous box's rows do not stay on
    // screen.
    HideUnused(碎片些, fragments);
    HideUnused(物品些, items);
}

engine::Routine UIBuyGiftBox::WaitBuySuceessed() {
    // A bought box is not opened by the store yet: the dialog closes on the purchase's success.
    return CloseAfterSuccess(kCloseDelay);
}

void UIBuyGiftBox::VisitReferences(engine::ReferenceVisitor& visit) {
    UIStoreBuyDialog::VisitReferences(visit);
    visit(礼包Icon);
    visit(免费);
    visit(金钱标示);
    visit(金钱数量);
    visit(碎片模板);
    visit(物品模板);
    // The lists hold the copies made at run time, which are reported along with the templates.
    visit(碎片些);
    visit(物品些);
}

// ---- reward boxes ----------------------------------------------------------------------------------

engine::Handle<UIBuyMagicBox> UIBuyMagicBox::instance() {
    return sMagicBox;
}

void UIBuyMagicBox::Awake() {
    sMagicBox = GetComponent<UIBuyMagicBox>();
}

void UIBuyMagicBox::Show(std::shared_ptr<StoreCommodity> data) {
    ShowDialog(instance(), std::move(data), "UIBuyMagicBox");
}

void UIBuyMagicBox::Fill() {
    SetText(名字, MyPlayer::GetItemName(数据->itemId));
    ItemPictures::SetIcon(图标, 数据->itemId);
    ShowCurrencyPrice(*数据, 游戏币数量, 钻石数量);
}

void UIBuyMagicBox::Update() {
    // Only a game-currency price is recoloured here; the helper ignores a commodity priced
    // otherwise.
    ColourGameCurrencyPrice(游戏币数量);
}

bool UIBuyMagicBox::CheckBalance() {
    // A commodity has one currency, so at most one of the two checks can fail and open its window.
    return CheckGameCurrency() && CheckDiamond();
}

engine::Routine UIBuyMagicBox::WaitBuySuceessed() {
    // A bought box is not opened by the store yet: the dialog closes on the purchase's success.
    return CloseAfterSuccess(kCloseDelay);
}

void UIBuyMagicBox::VisitReferences(engine::ReferenceVisitor& visit) {
    UIStoreBuyDialog::VisitReferences(visit);
    visit(名字);
    visit(图标);
    visit(游戏币数量);
    visit(钻石数量);
}
