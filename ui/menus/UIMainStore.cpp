/*
 * Runs the store tab from list building to payment. Init fills the cell pools, hooks static
 * handlers to the store events and refreshes the pages; from then on an arriving list refreshes
 * its page and a successful purchase starts its reward effect, both through the tab that Awake put
 * in sStore. Pointer events go through mPointer, which decides whether a release counts as a tap.
 * Buy splits shelves by currency: a plain request leaves at once, while real money continues in
 * the _Buy coroutine, which may wait on BindPhoneNumber before it opens a payment service.
 */
#include "ui/menus/UIMainStore.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/GameConfig.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/AlipayIAP.h"
#include "services/ChannelConfig.h"
#include "services/GoogleIAB.h"
#include "services/MyPlayer.h"
#include "services/WXPayIAP.h"
#include "ui/common/UIMessageBox.h"
#include "ui/menus/UIChoosePay.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIGet2XPasswordCard.h"
#include "ui/menus/UIGetFragment.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// The tab that static code acts on. Awake sets it, and a later tab replaces an earlier one, so the
// event handlers look it up on each call and keep no tab of their own.
engine::Handle<UIMainStore> sStore;

// A switch of the server configuration: on only for the text "true".
bool ServerSwitch(std::string_view key) {
    // A missing key, a failed read and any text other than the exact "true" all leave the switch
    // off, so "True" or "1" does not turn it on.
    try {
        return GameConfig::serverConfig().Get<std::string>(key, "false").value_or("false") == "true";
    } catch (const std::exception&) {
        return false;
    }
}

// An id without a name is shown as its number, which keeps the unknown-store log line useful.
std::string StoreName(StoreID storeId) {
    const std::string_view name = StoreIDName(storeId);
    return name.empty() ? std::to_string(static_cast<int>(storeId)) : std::string(name);
}

// Sends the plain store request of a shelf; true when it went out.
bool SendBuy(const PlayerStoreData::StoreCommodity& data) {
    // The connection is tested first because the result tells the caller whether to expect a
    // purchase reply; without a connection nothing is sent and the result is false.
    if (!NetworkClient::IsTcpConnected()) {
        Util::LogWarning("UIMainStore.Buy: 未连接服务器，购买没有发出");
        return false;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(data.storeId, data.shelvesIndex));
    return true;
}

// A lookup that throws is logged and gives the same empty name as an unknown item, so a payment
// can still go on without one.
std::string ItemName(int itemId) {
    try {
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId);
        return item != nullptr ? item->name : std::string();
    } catch (const std::exception& e) {
        Util::LogException(e);
        return {};
    }
}

// Idle copies of a cell template, made under the holder of idle cells.
template <class Cell>
void FillPool(const engine::Handle<Cell>& cellTemplate, const engine::Handle<engine::GameObject>& holder,
              std::vector<engine::Handle<Cell>>& pool) {
    // One call adds one cell. A template the scene did not set leaves its pool as it is.
    if (!cellTemplate) {
        return;
    }
    const auto copy = engine::GameObject::Instantiate(cellTemplate->GetGameObject(), holder);
    copy->SetActive(false);
    pool.push_back(copy->template GetComponent<Cell>());
}

template <class Cell>
void HideTemplate(const engine::Handle<Cell>& cellTemplate) {
    if (cellTemplate) {
        cellTemplate->GetGameObject()->SetActive(false);
    }
}

} // namespace

// Guards the event subscription in Init. It is static because the listeners outlive a single tab.
bool UIMainStore::sIsAddEvent = false;

engine::Handle<UIMainStore> UIMainStore::instance() {
    return sStore;
}

// The window lives in a function-local static, so the returned reference stays valid for the whole
// process and the scene can fill in both functions at any time.
UIMainStore::PhoneBindingWindow& UIMainStore::phoneBindingWindow() {
    static PhoneBindingWindow window;
    return window;
}

void UIMainStore::ResetForTests() {
    sIsAddEvent = false;
}

void UIMainStore::Awake() {
    sStore = GetComponent<UIMainStore>();
}

void UIMainStore::Init() {
    HideTemplate(礼包模板);
    HideTemplate(碎片模板);
    HideTemplate(宝箱模板);
    HideTemplate(游戏币模板);
    HideTemplate(钻石模板);
    HideTemplate(广告模板);
    HideTemplate(双倍密码卡模板);
    // Each pass adds one cell per template, so with kPoolStart at 3 every pool with a template
    // gains three idle cells.
    for (int i = 0; i < kPoolStart; ++i) {
        FillPool(礼包模板, 缓存列表, 礼包缓存);
        FillPool(碎片模板, 缓存列表, 碎片缓存);
        FillPool(宝箱模板, 缓存列表, 宝箱缓存);
        FillPool(游戏币模板, 缓存列表, 游戏币缓存);
        FillPool(钻石模板, 缓存列表, 钻石缓存);
        FillPool(广告模板, 缓存列表, 广告缓存);
        FillPool(双倍密码卡模板, 缓存列表, 双倍密码卡缓存);
    }
    // The listeners capture nothing and find the tab through instance(), so one subscription
    // serves later tabs too. Subscribing for each tab would refresh pages and play reward effects
    // several times per event.
    if (!sIsAddEvent) {
        sIsAddEvent = true;
        PlayerStoreData::listOfStoreCommodityUpdateEvent().Add(
            [](const StoreID& storeId) { OnListUpdate(storeId); });
        PlayerStoreData::buyResultEvent().Add(
            [](const bool& result, const StoreID& storeId, const int& itemId, const int& number) {
                OnBuyResult(result, storeId, itemId, number);
            });
    }
    // The pages come last because they take their cells from the pools filled above. A page the
    // scene did not set is skipped.
    const std::initializer_list<UIMainStoreSub*> pages{活动商店.Get(), 日常商店.Get(), 宝箱商店.Get(),
                                                       游戏币商店.Get(), 钻石商店.Get()};
    for (UIMainStoreSub* page : pages) {
        if (page != nullptr) {
            page->Refresh();
        }
    }
}

// The dot is polled every frame, so it follows the flag without an event of its own; _Show clears
// that flag when the player opens the tab.
void UIMainStore::Update() {
    if (红点) {
        红点->SetActive(PlayerStoreData::activityStoreShowRedDot());
    }
}

void UIMainStore::_Show() {
    if (商店界面) {
        商店界面->SetActive(true);
    }
    PlayerStoreData::activityStoreShowRedDot(false);
}

void UIMainStore::_Hide() {
    if (商店界面) {
        商店界面->SetActive(false);
    }
}

void UIMainStore::OnListUpdate(StoreID storeId) {
    const auto store = instance();
    if (!store) {
        return;
    }
    UIMainStoreSub* page = nullptr;
    switch (storeId) {
    case StoreID::充值商店:
        page = store->钻石商店.Get();
        break;
    case StoreID::日常商店:
        page = store->日常商店.Get();
        break;
    case StoreID::宝箱商店:
        page = store->宝箱商店.Get();
        break;
    case StoreID::游戏币商店:
        page = store->游戏币商店.Get();
        break;
    case StoreID::活动商店:
        page = store->活动商店.Get();
        break;
    default:
        // An id without a page is logged and changes nothing; the other pages keep their cells.
        Util::LogWarning("未知商店:" + StoreName(storeId));
        return;
    }
    if (page != nullptr) {
        page->Refresh();
    }
}

void UIMainStore::OnBuyResult(bool result, StoreID, int itemId, int number) {
    // A failed purchase, or a reply that comes while no tab exists, plays no effect. The store id
    // is not needed, since the item's category alone picks the effect.
    if (!result || !instance()) {
        return;
    }
    const auto player = MyPlayer::instance();
    const ItemCsv::ItemData* item = nullptr;
    try {
        item = ItemCsv::GetItemData(itemId);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    if (item == nullptr || !player) {
        return;
    }
    switch (item->category) {
    case ItemCategory::游戏币:
        if (const auto counter = UIGameCurrency::instance()) {
            // The player's balance is taken as already holding the reward, so the counter starts
            // from the amount before it: a balance of 500 after a purchase of 200 starts at 300
            // and counts 200 in. Diamonds work the same way.
            counter->ShowGetFly(player->gameCurrency() - number, number, {0, 0});
        }
        break;
    case ItemCategory::钻石:
        if (const auto counter = UIDiamond::instance()) {
            counter->ShowGetFly(player->diamond() - number, number, {0, 0});
        }
        break;
    case ItemCategory::碎片:
        if (const auto fly = UIGetFragment::instance()) {
            fly->ShowGetFly(itemId, number, {0, 0});
        }
        break;
    case ItemCategory::双倍密码卡:
        UIGet2XPasswordCard::Show(number);
        break;
    default:
        break;
    }
}

void UIMainStore::OnUp(const engine::ui::PointerEventData& event) {
    // mPointer also receives the drag events below, so it must get all of them for this answer to
    // be right.
    if (mPointer.ReleaseIsTap()) {
        ClickRowsUnder<UIMainStoreCommodity>(event);
    }
}

void UIMainStore::OnBeginDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnBeginDrag(商店滚动, event);
}

void UIMainStore::OnEndDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnEndDrag(商店滚动, event);
}

void UIMainStore::OnDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnDrag(商店滚动, event);
}

void UIMainStore::OnInitializePotentialDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnInitializePotentialDrag(商店滚动, event);
}

void UIMainStore::OnScroll(const engine::ui::PointerEventData& event) {
    mPointer.OnScroll(商店滚动, event);
}

bool UIMainStore::Buy(const std::shared_ptr<StoreCommodity>& data) {
    if (data == nullptr || data->shelvesIndex < 0) {
        // An empty shelf of the server's list: there is nothing to buy.
        Util::LogWarning("UIMainStore.Buy: 空货架，不购买");
        return false;
    }
    switch (data->currency) {
    case CurrencyEnum::游戏币:
    case CurrencyEnum::钻石:
        return SendBuy(*data);
    case CurrencyEnum::金钱: {
        // For real money the result is true only when the "BanShu" route applies and the
        // connection is up, because only that route ends in a plain request. The connection is
        // read before the routine starts, matching the test SendBuy makes inside it.
        bool sent = false;
        // The routine's first step runs inside the call: a plain request of "BanShu" goes out here.
        if (ServerSwitch(kBanShuKey)) {
            sent = NetworkClient::IsTcpConnected();
        }
        CSThreadCoroutine::StartCoroutine(_Buy(data), CSThreadCoroutine::neverDestroy());
        return sent;
    }
    case CurrencyEnum::观看广告:
        return false;
    }
    // Reached only by a currency outside the cases above, since each of them returns. A caller
    // that must survive bad data has to catch this.
    throw std::invalid_argument(fmt::format("未处理的支付类型:{0}", static_cast<int>(data->currency)));
}

CSRoutine UIMainStore::_Buy(std::shared_ptr<StoreCommodity> data) {
    if (ServerSwitch(kBanShuKey)) {
        // The server sells real-money shelves as plain purchases while this switch is on.
        SendBuy(*data);
        co_return;
    }
    // The recharge switch is read after "BanShu", so plain purchases work even while recharging is
    // closed.
    if (!ServerSwitch(kEnabledRechargeKey)) {
        UIMessageBox::ShowOk("充值", "暂未开放充值功能！", 0.01f, nullptr);
        co_return;
    }
    // Waits for the nested routine to end. The player is looked up again afterwards, so a number
    // bound in the window counts; closing it without binding ends the purchase here.
    co_yield CSThreadCoroutine::StartCoroutine(BindPhoneNumber(), CSThreadCoroutine::neverDestroy());
    const auto player = MyPlayer::instance();
    if (!player || player->bindPhoneNumber.empty()) {
        co_return;
    }
    // The values are copied out because the payment choice is made later, when this routine has
    // already finished and its data may be gone.
    const StoreID storeId = data->storeId;
    const int shelvesIndex = data->shelvesIndex;
    const std::string name = ItemName(data->itemId);
    // The choice window needs both services switched on; Google payment is considered only when
    // they are not both on.
    if (ChannelConfig::使用微信支付() && ChannelConfig::使用支付宝支付()) {
        UIChoosePay::Show([storeId, shelvesIndex, name](SDK::PayEnum pay) {
            switch (pay) {
            case SDK::PayEnum::支付宝支付:
                AlipayIAP::Buy(storeId, shelvesIndex, name);
                break;
            case SDK::PayEnum::微信支付:
                WXPayIAP::Buy(storeId, shelvesIndex, name);
                break;
            default:
                Util::LogWarning(fmt::format("未处理的支付方式:{0}", static_cast<int>(pay)));
                break;
            }
        });
    } else if (ChannelConfig::使用谷歌支付()) {
        GoogleIAB::Buy(storeId, shelvesIndex, [](const std::string& text, bool success) {
            if (success) {
                Util::Log("购买成功！");
                return;
            }
            // The service's own text is shown when it gives one, otherwise the general message
            // that the charge did not succeed.
            const std::string message =
                text.empty() ? std::string(ScriptLocalization::内购::扣款未成功()) : text;
            UIMessageBox::ShowOk(ScriptLocalization::内购::购买失败(), message, 0.2f, [] {});
        });
    }
}

CSRoutine UIMainStore::BindPhoneNumber() {
    const auto player = MyPlayer::instance();
    if (player && !player->bindPhoneNumber.empty()) {
        co_return;
    }
    const PhoneBindingWindow& window = phoneBindingWindow();
    // Both functions are required: without isOpen the loop below could not tell when the player is
    // done.
    if (!window.show || !window.isOpen) {
        Util::LogWarning("UIMainStore.BindPhoneNumber: 没有绑定手机的界面");
        co_return;
    }
    window.show();
    // Tested again at each resume, and isOpen itself is checked too, because the scene may clear
    // the window's functions while this routine waits.
    while (window.isOpen && window.isOpen()) {
        co_yield nullptr;
    }
}

// Reports the handles and the pools of the tab to the visitor; a handle field added to the class
// needs its own line here.
void UIMainStore::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(商店界面);
    visit(商店滚动);
    visit(缓存列表);
    visit(红点);
    visit(活动商店);
    visit(日常商店);
    visit(宝箱商店);
    visit(游戏币商店);
    visit(钻石商店);
    visit(礼包模板);
    visit(碎片模板);
    visit(宝箱模板);
    visit(游戏币模板);
    visit(钻石模板);
    visit(广告模板);
    visit(双倍密码卡模板);
    visit(礼包缓存);
    visit(碎片缓存);
    visit(宝箱缓存);
    visit(游戏币缓存);
    visit(钻石缓存);
    visit(广告缓存);
    visit(双倍密码卡缓存);
}
