#pragma once

// UIMainStore: the store tab of "Main". It holds the five store pages in one scrolling list, owns the
// pools of idle shelf cells that the pages take from, turns a tap in the list into one click on the
// cell under the finger (a drag scrolls and clicks nothing), rebuilds a page when its store's list
// arrives, plays the reward effect of a successful purchase and shows the activity store's red dot.
//
// Buy is the one entry through which every cell and purchase dialog buys a shelf: game currency and
// diamonds go to the server as a plain store request; real money goes through the purchase routine
// (the server's "BanShu" and "AndroidEnabledRecharge" switches, the phone binding, then the payment
// service the phone's switches choose); an advertisement shelf buys nothing here. A shelf the server
// marked empty (index -1) is never bought. Nothing of a payment (orders, keys, signatures) is logged.
//
// The store events are subscribed once per process and act on whichever tab is alive. Main thread only.

#include "engine/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "foundation/CSRoutine.h"
#include "gamedata/StoreID.h"
#include "services/PlayerStoreData.h"
#include "ui/menus/ScrollListPointer.h"
#include "ui/menus/UIMainMenuTab.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine::ui {
class ScrollView;
} // namespace engine::ui

class UIMainStoreActivity;
class UIMainStoreDaily;
class UIMainStoreMagicBox;
class UIMainStoreGameCurrency;
class UIMainStoreDiamond;
class UIMainStoreSub;
class UIMainStoreGiftBoxItem;
class UIMainStoreFragmentItem;
class UIMainStoreMagicBoxItem;
class UIMainStoreGameCurrencyItem;
class UIMainStoreDiamondItem;
class UIMainStoreWatchADsItem;
class UIMainStore2XPasswordCard;

namespace SDK {

// The payment service of a real-money purchase.
enum class PayEnum : int {
    无 = 0,
    微信支付 = 1,
    支付宝支付 = 2,
    苹果支付 = 3,
    谷歌支付 = 4,
};

} // namespace SDK

class UIMainStore final : public UIMainMenuTab {
public:
    using StoreCommodity = PlayerStoreData::StoreCommodity;
    static constexpr int kPoolStart = 3;
    static constexpr std::string_view kBanShuKey = "BanShu";
    static constexpr std::string_view kEnabledRechargeKey = "AndroidEnabledRecharge";

    static engine::Handle<UIMainStore> instance();
    static bool sIsAddEvent;

    // Buys one shelf (see the top of the file). True when a plain store request went out in the call,
    // so that a purchase reply (PlayerStoreData::buyResultEvent) will follow; false when nothing was sent
    // (a real-money purchase on its way through the payment services, an advertisement, an empty shelf).
    // Throws std::invalid_argument "未处理的支付类型:{0}" for a currency it does not know.
    static bool Buy(const std::shared_ptr<StoreCommodity>& data);
    static CSRoutine _Buy(std::shared_ptr<StoreCommodity> data);
    static CSRoutine BindPhoneNumber();

    // The phone-binding window, as its scene provides it: opening it and whether it is still open.
    // Without one the phone check ends at once (the purchase then ends unless a phone is bound).
    struct PhoneBindingWindow {
        std::function<void()> show;
        std::function<bool()> isOpen;
    };
    static PhoneBindingWindow& phoneBindingWindow();

    // Tests and tools: the next tab subscribes to the store events again.
    static void ResetForTests();

    // The pointer events of the list area.
    void OnUp(const engine::ui::PointerEventData& event);
    void OnBeginDrag(const engine::ui::PointerEventData& event);
    void OnEndDrag(const engine::ui::PointerEventData& event);
    void OnDrag(const engine::ui::PointerEventData& event);
    void OnInitializePotentialDrag(const engine::ui::PointerEventData& event);
    void OnScroll(const engine::ui::PointerEventData& event);

    engine::Handle<engine::GameObject> 商店界面;
    engine::Handle<engine::ui::ScrollView> 商店滚动;
    engine::Handle<engine::GameObject> 缓存列表;
    engine::Handle<engine::GameObject> 红点;
    engine::Handle<UIMainStoreActivity> 活动商店;
    engine::Handle<UIMainStoreDaily> 日常商店;
    engine::Handle<UIMainStoreMagicBox> 宝箱商店;
    engine::Handle<UIMainStoreGameCurrency> 游戏币商店;
    engine::Handle<UIMainStoreDiamond> 钻石商店;
    engine::Handle<UIMainStoreGiftBoxItem> 礼包模板;
    engine::Handle<UIMainStoreFragmentItem> 碎片模板;
    engine::Handle<UIMainStoreMagicBoxItem> 宝箱模板;
    engine::Handle<UIMainStoreGameCurrencyItem> 游戏币模板;
    engine::Handle<UIMainStoreDiamondItem> 钻石模板;
    engine::Handle<UIMainStoreWatchADsItem> 广告模板;
    engine::Handle<UIMainStore2XPasswordCard> 双倍密码卡模板;
    std::vector<engine::Handle<UIMainStoreGiftBoxItem>> 礼包缓存;
    std::vector<engine::Handle<UIMainStoreFragmentItem>> 碎片缓存;
    std::vector<engine::Handle<UIMainStoreMagicBoxItem>> 宝箱缓存;
    std::vector<engine::Handle<UIMainStoreGameCurrencyItem>> 游戏币缓存;
    std::vector<engine::Handle<UIMainStoreDiamondItem>> 钻石缓存;
    std::vector<engine::Handle<UIMainStoreWatchADsItem>> 广告缓存;
    std::vector<engine::Handle<UIMainStore2XPasswordCard>> 双倍密码卡缓存;
    ScrollListPointer mPointer;

    // Makes the pools, subscribes the store events (once per process) and builds the five pages; the
    // scene's builder calls it once the fields are set.
    void Init();

protected:
    void Awake() override;
    void Update() override;
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    static void OnListUpdate(StoreID storeId);
    static void OnBuyResult(bool result, StoreID storeId, int itemId, int number);
};
