/*
 * Turns store shelves into cells and taps on cells into purchases. A page hands a shelf to
 * SetData, which stores it before filling pictures, texts, countdown and state, since the shared
 * helpers read the stored shelf. OnClick then either shows a toast for a taken shelf, buys at once
 * through UIMainStore::Buy, or opens the purchase dialog of its kind. The advertisement cell
 * differs: it listens to the reward event of ADSDK and takes its state from the number of plays
 * left, not from the shelf.
 */
#include "ui/menus/UIMainStoreCells.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/ADCsv.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/ItemCsv.h"
#include "services/ADSDK.h"
#include "services/MyPlayer.h"
#include "services/PlayerPackageData.h"
#include "ui/common/UIMessageTip.h"
#include "ui/common/UIProcessTip.h"
#include "ui/menus/ItemPictures.h"
#include "ui/menus/UIBuyDialogs.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIItemQuality.h"
#include "ui/menus/UIMainStore.h"

#include <fmt/format.h>

#include <exception>

namespace {

// A failed lookup is logged and looks like an unknown item to the caller, which has to test for
// null.
const ItemCsv::ItemData* Item(int itemId) {
    try {
        return ItemCsv::GetItemData(itemId);
    } catch (const std::exception& e) {
        Util::LogException(e);
        return nullptr;
    }
}

// A cell may lack some of its objects, so this helper and SetText skip an empty handle; the cells
// can then set every part without testing each one.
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

// Entry `index` of a picture list, or entry 0 when the index is outside it.
std::string PictureAt(const std::vector<std::string>& pictures, int index) {
    // The empty list is handled first because front() needs an entry. With three pictures, index 2
    // gives the last one, while 3 or -1 falls back to the first.
    if (pictures.empty()) {
        return {};
    }
    return index >= 0 && static_cast<std::size_t>(index) < pictures.size()
               ? pictures[static_cast<std::size_t>(index)]
               : pictures.front();
}

// Buys the shelf at once; an unknown currency ends the tap with a log line.
void BuyNow(const std::shared_ptr<PlayerStoreData::StoreCommodity>& data) {
    // UIMainStore::Buy throws for a currency it does not know; caught here, the exception does not
    // leave the click handler. The result is not needed, as the reward effect comes with the
    // reply.
    try {
        UIMainStore::Buy(data);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

} // namespace

void ShowPriceBox(const engine::Handle<engine::ui::Text>& price, int value) {
    if (!price) {
        return;
    }
    // The box is the parent object of the price text, so showing or hiding it takes along
    // everything placed beside the number. The text must therefore not sit directly under an
    // object shared with other parts.
    if (const auto box = price->GetGameObject()->GetParent()) {
        box->SetActive(true);
    }
    price->SetText(std::to_string(value));
}

void HidePriceBox(const engine::Handle<engine::ui::Text>& price) {
    if (!price) {
        return;
    }
    if (const auto box = price->GetGameObject()->GetParent()) {
        box->SetActive(false);
    }
}

void ShowFragmentProgress(UIFragmentProgressBar& bar, int fragmentItemId) {
    // A fragment belongs to a hero or a weapon, and that owner's state decides what the bar counts
    // towards. If the owner or its data is not found, or it is of another category, the bar keeps
    // what it showed before.
    const int ownerId = FragmentCsv::GetItemId(fragmentItemId);
    const ItemCsv::ItemData* owner = Item(ownerId);
    if (owner == nullptr) {
        return;
    }
    PlayerPackageData::UnitData* unit = nullptr;
    if (owner->category == ItemCategory::英雄) {
        unit = PlayerPackageData::GetHeroData(ownerId);
    } else if (owner->category == ItemCategory::武器) {
        unit = PlayerPackageData::GetWeaponData(ownerId);
    } else {
        return;
    }
    if (unit == nullptr) {
        return;
    }
    const int held = PlayerPackageData::GetFragmentNumber(fragmentItemId);
    // A locked unit counts towards its unlock need and is never at the top level: 12 held with a
    // need of 30 gives SetData(12, 30, false). An unlocked one counts towards its next level and
    // passes its own top-level flag.
    if (unit->isLock()) {
        bar.SetData(held, unit->unlockFragment(), false);
    } else {
        bar.SetData(held, unit->levelUpFragment, unit->isMaxLevel);
    }
}

// ---- the base --------------------------------------------------------------------------------------

bool UIMainStoreCommodity::CountdownEnded() const {
    // Only a countdown that was above zero at SetCountdown can end: 5 seconds then and 0 now gives
    // true, but a shelf that arrives at 0 gives false. Once true, it stays so until SetCountdown
    // runs again or the remaining time changes.
    if (数据 == nullptr || !mCountdownRunning) {
        return false;
    }
    const auto seconds = 数据->residueSeconds();
    return seconds.has_value() && *seconds <= 0;
}

void UIMainStoreCommodity::SetCountdown() {
    // No value means the shelf has no time limit, which hides the countdown object; a limit of 0
    // still shows it, though it does not count as running.
    const auto seconds = 数据 != nullptr ? 数据->residueSeconds() : std::nullopt;
    mCountdownRunning = seconds.has_value() && *seconds > 0;
    SetActive(限购时间, seconds.has_value());
    UpdateCountdown();
}

void UIMainStoreCommodity::UpdateCountdown() {
    if (数据 == nullptr) {
        return;
    }
    // The remaining time is read afresh at each call, so no timer is kept here. Without a limit
    // the old text stays, inside the object that SetCountdown has hidden.
    if (const auto seconds = 数据->residueSeconds()) {
        SetText(限购时间显示, OrbUtil::FormatTime(static_cast<float>(*seconds)));
    }
}

void UIMainStoreCommodity::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(限购时间);
    visit(限购时间显示);
}

// All four objects are switched off first because a reused cell may still show the state of its
// former shelf. Then one comes on: 购买 or 已购买 for a priced shelf, 免费 or 已获得 for a free one, the
// first of each pair while canBuy holds.
void UIMainStoreStateCell::ApplyState(bool priced) {
    SetActive(购买, false);
    SetActive(已购买, false);
    SetActive(免费, false);
    SetActive(已获得, false);
    const bool canBuy = 数据 != nullptr && 数据->canBuy;
    if (priced) {
        SetActive(canBuy ? 购买 : 已购买, true);
    } else {
        SetActive(canBuy ? 免费 : 已获得, true);
    }
}

void UIMainStoreStateCell::TakenToast(bool priced) {
    UIMessageTip::ShowMessage(priced ? "已购买" : "已获得");
}

void UIMainStoreStateCell::TapToBuy(const std::shared_ptr<StoreCommodity>& data,
                                    const std::function<void()>& openDialog) {
    // The order of the tests matters: a taken shelf gives a toast even when it is free, a free
    // shelf is bought without a dialog, and only a priced one that can still be bought calls
    // openDialog. That call happens before this method returns.
    if (data == nullptr) {
        return;
    }
    const bool priced = data->price != 0;
    if (!data->canBuy) {
        TakenToast(priced);
    } else if (!priced) {
        BuyNow(data);
    } else {
        openDialog();
    }
}

void UIMainStoreStateCell::ShowCurrencyPrice(const engine::Handle<engine::ui::Text>& gameCurrency,
                                             const engine::Handle<engine::ui::Text>& diamond,
                                             const StoreCommodity& data) {
    // Both boxes are hidden first, so a cell reused for another currency does not show two prices.
    // Any currency other than 游戏币 uses the diamond box.
    HidePriceBox(gameCurrency);
    HidePriceBox(diamond);
    ShowPriceBox(data.currency == CurrencyEnum::游戏币 ? gameCurrency : diamond, data.price);
}

void UIMainStoreStateCell::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreCommodity::VisitReferences(visit);
    visit(购买);
    visit(已购买);
    visit(免费);
    visit(已获得);
}

// ---- gift box --------------------------------------------------------------------------------------

bool UIMainStoreGiftBoxItem::Priced() const {
    // The price of a gift box is the text in its recharge data, not the shelf's price number. No
    // recharge data or an empty text counts as free.
    return 数据 != nullptr && 数据->recharge && !数据->recharge->price().empty();
}

void UIMainStoreGiftBoxItem::SetData(std::shared_ptr<StoreCommodity> data) {
    // The shelf must not be null, here and in the other SetData methods, since its fields are read
    // straight away. It is stored first because SetCountdown and Priced work on the member.
    数据 = std::move(data);
    ItemPictures::SetIcon(图标, 数据->itemId);
    SetText(名字, MyPlayer::GetItemName(数据->itemId));
    SetCountdown();
    SetText(金钱标示, 数据->recharge ? 数据->recharge->priceSymbol() : std::string());
    SetText(金钱数量, 数据->recharge ? 数据->recharge->price() : std::string());
    ApplyState(Priced());
}

void UIMainStoreGiftBoxItem::OnClick() {
    if (数据 == nullptr) {
        return;
    }
    // The same order as TapToBuy, written out because that method judges a shelf by its price
    // number and this cell by Priced().
    if (!数据->canBuy) {
        TakenToast(Priced());
    } else if (!Priced()) {
        BuyNow(数据);
    } else {
        UIBuyGiftBox::Show(数据);
    }
}

void UIMainStoreGiftBoxItem::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(图标);
    visit(名字);
    visit(金钱标示);
    visit(金钱数量);
}

// ---- fragment --------------------------------------------------------------------------------------

void UIMainStoreFragmentItem::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    ItemPictures::SetQualityFrame(背景, 数据->itemId);
    ItemPictures::SetFramedIcon(图标, 数据->itemId);
    SetText(数量, fmt::format("×{0}", 数据->itemNumber));
    SetCountdown();
    ShowCurrencyPrice(游戏币数量, 钻石数量, *数据);
    ApplyState(数据->price != 0);
    // Fills the progress bar and the countdown at once instead of leaving old values until the
    // next frame.
    Update();
}

void UIMainStoreFragmentItem::Update() {
    // The held fragments are read again every frame, so the bar follows fragments gained elsewhere
    // while the cell is on screen.
    if (数据 != nullptr && 碎片进度条) {
        ShowFragmentProgress(*碎片进度条, 数据->itemId);
    }
    UpdateCountdown();
}

void UIMainStoreFragmentItem::OnClick() {
    // Capturing this is fine because TapToBuy does not keep the function.
    TapToBuy(数据, [this] { UIBuyFragment::Show(数据); });
}

void UIMainStoreFragmentItem::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(背景);
    visit(图标);
    visit(数量);
    visit(游戏币数量);
    visit(钻石数量);
    visit(碎片进度条);
}

// ---- reward box ------------------------------------------------------------------------------------

void UIMainStoreMagicBoxItem::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    ItemPictures::SetIcon(图标, 数据->itemId);
    SetCountdown();
    // Needs the new shelf's currency and price; ApplyState then shows a price of 0 as free,
    // whatever number the box holds.
    ShowCurrencyPrice(游戏币数量, 钻石数量, *数据);
    ApplyState(数据->price != 0);
}

void UIMainStoreMagicBoxItem::OnClick() {
    TapToBuy(数据, [this] { UIBuyMagicBox::Show(数据); });
}

void UIMainStoreMagicBoxItem::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(图标);
    visit(游戏币数量);
    visit(钻石数量);
}

// ---- game currency ---------------------------------------------------------------------------------

void UIMainStoreGameCurrencyItem::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    if (图标) {
        // The shelf's position picks the picture: shelf 0 takes the first entry, and a shelf
        // beyond the list takes the first one again.
        图标->SetSprite(PictureAt(游戏币图标, 数据->shelvesIndex));
    }
    SetText(数量, std::to_string(数据->itemNumber));
    SetText(钻石数量, std::to_string(数据->price));
    SetCountdown();
    ApplyState(数据->price != 0);
}

void UIMainStoreGameCurrencyItem::OnClick() {
    // The dialog gets the sprite this cell currently shows, so both display the same picture.
    TapToBuy(数据, [this] { UIBuyGameCurrency::Show(数据, 图标 ? 图标->GetSprite() : std::string()); });
}

void UIMainStoreGameCurrencyItem::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(图标);
    visit(数量);
    visit(钻石数量);
}

// ---- diamond ---------------------------------------------------------------------------------------

void UIMainStoreDiamondItem::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    if (图标) {
        图标->SetSprite(PictureAt(钻石图标, 数据->shelvesIndex));
    }
    SetText(数量, std::to_string(数据->itemNumber));
    SetCountdown();
    // With recharge data the price is a text with its own symbol, so the state objects are set
    // directly to 购买; ApplyState would judge by the price number instead.
    if (数据->recharge) {
        SetText(金钱标示, 数据->recharge->priceSymbol());
        SetText(金钱数量, 数据->recharge->price());
        SetActive(已购买, false);
        SetActive(免费, false);
        SetActive(已获得, false);
        SetActive(购买, true);
    } else {
        ApplyState(数据->price != 0);
    }
}

void UIMainStoreDiamondItem::OnClick() {
    if (数据 == nullptr) {
        return;
    }
    // This cell has no dialog of its own: a tap goes straight to UIMainStore::Buy, which leads
    // real money on to the payment steps.
    if (!数据->canBuy) {
        TakenToast(数据->price != 0);
    } else {
        BuyNow(数据);
    }
}

void UIMainStoreDiamondItem::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(图标);
    visit(数量);
    visit(金钱标示);
    visit(金钱数量);
}

// ---- double password card --------------------------------------------------------------------------

void UIMainStore2XPasswordCard::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    ShowPriceBox(钻石数量, 数据->price);
    SetCountdown();
    ApplyState(数据->price != 0);
}

void UIMainStore2XPasswordCard::OnClick() {
    if (数据 == nullptr) {
        return;
    }
    // Unlike TapToBuy, a card that can be bought opens its dialog even at a price of 0.
    if (!数据->canBuy) {
        TakenToast(数据->price != 0);
    } else {
        UIBuy2XPasswordCard::Show(数据);
    }
}

void UIMainStore2XPasswordCard::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreStateCell::VisitReferences(visit);
    visit(钻石数量);
}

// ---- advertisement ---------------------------------------------------------------------------------

void UIMainStoreWatchADsItem::OnEnable() {
    // OnEnable runs each time the cell is shown again, and the flag keeps it to one listener. The
    // listener stays through a disable, so a reward that arrives while the cell is hidden is still
    // handled.
    if (!mSubscribed) {
        mSubscribed = true;
        // A weak reference: the cell holds this listener, so a strong one would keep the cell forever.
        const std::weak_ptr<UIMainStoreWatchADsItem> self = GetComponent<UIMainStoreWatchADsItem>().Shared();
        mListener = ADSDK::adStoreRewardEvent().Add([self](const bool& result) {
            // The cell may be gone, or destroyed but still referenced, when the event fires, so
            // both are tested before the call.
            if (const auto cell = self.lock(); cell && !cell->IsDestroyed()) {
                cell->OnADStoreFinish(result);
            }
        });
    }
}

void UIMainStoreWatchADsItem::OnDestroy() {
    // Removes the listener only if one was added, as a cell that was never enabled has no valid
    // mListener.
    if (mSubscribed) {
        ADSDK::adStoreRewardEvent().Remove(mListener);
        mSubscribed = false;
    }
}

void UIMainStoreWatchADsItem::SetData(std::shared_ptr<StoreCommodity> data) {
    数据 = std::move(data);
    // The amount comes from the advertisement table, the same source OnADStoreFinish uses for its
    // effect, and not from the shelf's item number.
    SetText(游戏币数量, std::to_string(ADCsv::每次奖励游戏币()));
    SetCountdown();
}

void UIMainStoreWatchADsItem::Refresh() {
    // Read on every frame through Update, so the cell changes over by itself when the last play is
    // used up. Each branch sets both 观看 and 已看完, which keeps them from showing together.
    const int left = ADSDK::residuePlayCount();
    if (left <= 0) {
        if (广告剩余次数) {
            广告剩余次数->GetGameObject()->SetActive(false);
        }
        SetActive(观看, false);
        SetActive(已看完, true);
    } else {
        if (广告剩余次数) {
            广告剩余次数->GetGameObject()->SetActive(true);
            std::string text;
            try {
                // The format comes from a translation, so it is known only at run time and a
                // malformed one throws; the bare number is shown then. With 3 left, "{0} left"
                // gives "3 left".
                text = fmt::format(fmt::runtime(mADsRemainLocalizeFormat), left);
            } catch (const std::exception&) {
                text = std::to_string(left);
            }
            广告剩余次数->SetText(text);
        }
        SetActive(观看, true);
        SetActive(已看完, false);
    }
    UpdateCountdown();
}

void UIMainStoreWatchADsItem::Update() {
    Refresh();
}

void UIMainStoreWatchADsItem::OnLocalize(const std::string& translation) {
    mADsRemainLocalizeFormat = translation;
    // Refreshing at once replaces the text in the former language without waiting for the next
    // frame.
    Refresh();
}

void UIMainStoreWatchADsItem::OnClick() {
    // The count is tested again at the tap, so no advertisement is requested once none are left.
    if (ADSDK::residuePlayCount() <= 0) {
        return;
    }
    // The tip stays up until OnADStoreFinish hides it, so it is shown before the advertisement is
    // requested.
    UIProcessTip::Show("正在加载广告");
    ADSDK::ShowStoreAd();
}

void UIMainStoreWatchADsItem::OnADStoreFinish(bool result) {
    if (result) {
        const int reward = ADCsv::每次奖励游戏币();
        const auto player = MyPlayer::instance();
        const auto counter = UIGameCurrency::instance();
        if (player && counter) {
            // The balance is taken as already holding the reward: 1000 now with a reward of 50
            // starts the counter at 950 and counts 50 in.
            counter->ShowGetFly(player->gameCurrency() - reward, reward, {0, 0});
        }
    }
    // Outside the test on purpose of order: a failed or broken-off advertisement has to take the
    // loading tip down as well.
    UIProcessTip::Hide();
}

void UIMainStoreWatchADsItem::VisitReferences(engine::ReferenceVisitor& visit) {
    // The base class reports its own handles first; leaving out this call would drop the countdown
    // objects from the visit.
    UIMainStoreCommodity::VisitReferences(visit);
    visit(观看);
    visit(已看完);
    visit(广告剩余次数);
    visit(游戏币数量);
}
