// Buying in the store: a real-money shelf goes to the payment service that the server's and the phone's
// switches choose (the recording bridge sees the call; the goods come only with the server's push, and
// nothing of the order reaches a log), the phone check, and the purchase dialogs: the balance checks
// (the exchange or shortage dialog instead of a request), one request in flight per dialog, closing once
// the purchase succeeded, and the gift box's content rows.

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/LogCapture.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "ui/menus/StoreTestSupport.h"
#include "ui/menus/UIBuyDialogs.h"
#include "ui/menus/UIChoosePay.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIGet2XPasswordCard.h"
#include "ui/menus/UIGetFragment.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Handle;
using platform::PluginClass;
using Shelf = testpeers::MainServerPlayer::Shelf;
// The ordinary store request. Tests count it to tell a purchase sent to the server from one that
// was stopped by a dialog or handed to a payment service.
constexpr auto kBuy = MsgNoNS::Game::ReqBuyStoreCommodity;

// A null handle counts as closed. Activity is taken through the hierarchy, so a window that is
// itself active under a hidden parent is closed as well.
bool Open(const Handle<engine::GameObject>& window) {
    return window && window->IsActiveInHierarchy();
}

// Keeps the page's order and drops cells without the wanted component, so an index such as
// fragments[2] counts cells of that type alone and not positions on the page. A page without such
// cells gives an empty vector, hence the size checks before indexing in several tests.
template <class Cell>
std::vector<Handle<Cell>> CellsOf(StoreScreen& store, const Handle<UIMainStoreSub>& page) {
    std::vector<Handle<Cell>> found;
    for (const auto& cell : store.Cells(page)) {
        if (const auto typed = cell->GetComponent<Cell>()) {
            found.push_back(typed);
        }
    }
    return found;
}

// Alpha is left out, so a fade does not affect the comparison. The channels are compared exactly,
// without a tolerance.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// ---- real money --------------------------------------------------------------------------------------

enum class Route { Alipay, WeChatPay, Google, Nothing, PlainRequest };

// One combination of switches with the route it must lead to. The first three flags are the
// phone's, given to the bridge; `banShu` is the server's, given to its configuration.
struct RouteCase {
    const char* name;
    bool alipay;
    bool wechat;
    bool google;
    bool banShu;
    Route route;
};

class RealMoneyTest : public testing::TestWithParam<RouteCase> {
protected:
    StoreScreen store;
};

TEST_P(RealMoneyTest, ADiamondShelfGoesToTheServiceTheSwitchesChooseAndTheDiamondsComeWithThePush) {
    const RouteCase& c = GetParam();
    // Both the switches and the server's configuration are set before the store is opened, so they
    // are in force from the sign-in on.
    store.bridge->switches = {
        {"Vek_UseAliPay", c.alipay}, {"Vek_UseWXPay", c.wechat}, {"Vek_GoogleIAB", c.google}};
    for (const auto& [plugin, method] : {std::pair{PluginClass::AlipayPay, "Buy"},
                                         {PluginClass::WxPay, "Buy"},
                                         {PluginClass::GoogleIAB, "Buy"},
                                         {PluginClass::GoogleIAB, "Init"}}) {
        store.bridge->fake.ScriptDefault(plugin, method, platform::FakeBridge::Reply::Value({}));
    }
    if (c.banShu) {
        store.screen.SetServerConfig("BanShu", "true");
    }
    // Capturing starts before the store opens, so the log checks at the end cover the whole
    // purchase and not just the payment call.
    LogCapture log;
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto diamonds = CellsOf<UIMainStoreDiamondItem>(store, UIMainStore::instance()->钻石商店);
    ASSERT_FALSE(diamonds.empty());
    diamonds[0]->OnClick();
    store.Step(3);

    const auto choose = UIChoosePay::instance();
    const bool choice = c.route == Route::Alipay || c.route == Route::WeChatPay;
    // The choice window belongs to the two Chinese services only; on the other routes it must stay
    // shut after the click.
    ASSERT_EQ(Open(choose->界面), choice);
    if (choice) {
        // Confirming with nothing chosen keeps the window open and gives a toast, so the same
        // window can be used for the real choice below.
        choose->OnOK();
        store.Step(2);
        ASSERT_TRUE(Open(choose->界面)) << "no choice yet";
        EXPECT_EQ(store.screen.Texts("UIMessageTip").front(), "请选择支付方式");
        // The WeChat case chooses Alipay first and then changes its mind. The service called
        // afterwards must be the last one chosen, and the other must see no call.
        choose->ChooseAlipay();
        if (c.route == Route::WeChatPay) {
            choose->ChooseWeChatPay();
        }
        choose->OnOK();
    }
    const auto bought = [&](std::string_view plugin) {
        return !store.bridge->fake.CallsOf(plugin, "Buy").empty();
    };
    switch (c.route) {
    case Route::Alipay:
        ASSERT_TRUE(store.WaitUntil([&] { return bought(PluginClass::AlipayPay); }));
        // The first argument handed to the bridge is the id of the order prepared by the server,
        // numbered from 0.
        EXPECT_EQ(store.bridge->fake.CallsOf(PluginClass::AlipayPay, "Buy")[0].Text(0), "alipay-order-0");
        EXPECT_FALSE(bought(PluginClass::WxPay));
        break;
    case Route::WeChatPay:
        ASSERT_TRUE(store.WaitUntil([&] { return bought(PluginClass::WxPay); }));
        EXPECT_FALSE(bought(PluginClass::AlipayPay));
        break;
    case Route::Google:
        ASSERT_TRUE(store.WaitUntil([&] { return bought(PluginClass::GoogleIAB); }));
        break;
    case Route::Nothing:
    // Neither route may prepare an order or call a payment service, so there is no event to wait
    // for and a fixed number of steps passes instead. The request count after the switch is what
    // tells the two apart.
    case Route::PlainRequest:
        store.Step(30);
        EXPECT_TRUE(store.player->PreparedOrders().empty());
        EXPECT_FALSE(bought(PluginClass::AlipayPay) || bought(PluginClass::WxPay) ||
                     bought(PluginClass::GoogleIAB));
        break;
    }
    EXPECT_EQ(store.Requests(kBuy), c.route == Route::PlainRequest ? 1u : 0u);
    store.Step(10);
    // The payment call has been answered by now, yet the balance is unchanged: the bridge's reply
    // must not be taken for the goods.
    EXPECT_EQ(MyPlayer::instance()->diamond(), 100) << "the bridge brings no goods";
    if (c.route == Route::Alipay || c.route == Route::WeChatPay || c.route == Route::Google) {
        // Completing the order makes the server push the goods: 100 diamonds plus the 60 of the
        // first shelf give 160.
        ASSERT_TRUE(store.player->CompleteOrder(store.screen.GetServer()));
        EXPECT_TRUE(store.WaitUntil([] { return MyPlayer::instance()->diamond() == 160; }));
    }
    // The order's key and values are handed on, never written down.
    for (const auto& event : log.events()) {
        EXPECT_EQ(event.text.find("alipay-order"), std::string::npos) << event.text;
        EXPECT_EQ(event.text.find("wx-prepay"), std::string::npos) << event.text;
        EXPECT_EQ(event.text.find("google-payload"), std::string::npos) << event.text;
    }
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("alipay-order"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("wx-prepay"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("google-payload"), std::string::npos) << line.text;
    }
}

// The first case has the Google switch on as well, so the Chinese pair wins over it. One Chinese
// service alone opens nothing, and BanShu overrides all three switches. The case names become test
// names and must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Switches, RealMoneyTest,
    testing::Values(RouteCase{"BothChinesePaysAlipay", true, true, true, false, Route::Alipay},
                    RouteCase{"BothChinesePaysWeChat", true, true, false, false, Route::WeChatPay},
                    RouteCase{"GoogleOnly", false, false, true, false, Route::Google},
                    RouteCase{"OneChinesePayOnly", false, true, false, false, Route::Nothing},
                    RouteCase{"BanShu", true, true, true, true, Route::PlainRequest}),
    [](const testing::TestParamInfo<RouteCase>& param) { return param.param.name; });

class StorePurchaseTest : public testing::Test {
protected:
    StoreScreen store;
};

TEST_F(StorePurchaseTest, RechargeSwitchedOffByTheServerSaysSoAndBuysNothing) {
    store.screen.SetServerConfig("AndroidEnabledRecharge", "false");
    ASSERT_TRUE(store.Open());
    CellsOf<UIMainStoreDiamondItem>(store, UIMainStore::instance()->钻石商店)[0]->OnClick();
    store.Step(5);
    const auto box = store.screen.Texts("UIMessageBox");
    // Searched for among the box's texts, since the box may hold others and their order is not the
    // point here.
    EXPECT_NE(std::find(box.begin(), box.end(), "暂未开放充值功能！"), box.end());
    EXPECT_FALSE(Open(UIChoosePay::instance()->界面));
}

// Two rounds with the same cell: in the first the binding window closes without a number and the
// purchase ends, in the second a number has been set by then and the choice of payment opens. The
// second round also shows that an abandoned purchase does not block the next.
TEST_F(StorePurchaseTest, WithoutABoundPhoneTheBindingWindowOpensAndOnlyABindingGoesOn) {
    store.bridge->switches = {{"Vek_UseAliPay", true}, {"Vek_UseWXPay", true}};
    ASSERT_TRUE(store.Open());
    MyPlayer::instance()->bindPhoneNumber.clear();
    bool open = false;
    int opened = 0;
    // A fake binding window made of two functions: the first opens it and counts the openings, the
    // second tells whether it is still open. The test closes it by setting `open` to false.
    UIMainStore::phoneBindingWindow() = {[&] {
                                             open = true;
                                             ++opened;
                                         },
                                         [&] {
                                             return open;
                                         }};
    const auto cell = CellsOf<UIMainStoreDiamondItem>(store, UIMainStore::instance()->钻石商店)[0];
    cell->OnClick();
    store.Step(3);
    EXPECT_EQ(opened, 1);
    open = false; // closed without binding
    store.Step(5);
    EXPECT_FALSE(Open(UIChoosePay::instance()->界面)) << "the purchase ends silently";

    cell->OnClick();
    store.Step(3);
    EXPECT_EQ(opened, 2);
    // The number is set before the window closes, because the purchase looks at it once the window
    // is no longer open. In the other order a step between the two would end the purchase.
    MyPlayer::instance()->bindPhoneNumber = "13900000000";
    open = false;
    store.Step(5);
    EXPECT_TRUE(Open(UIChoosePay::instance()->界面));
}

// ---- the purchase dialogs --------------------------------------------------------------------------

TEST_F(StorePurchaseTest, AFragmentShortOfGameCurrencyShowsThePriceAsShortAndOffersTheExchange) {
    ASSERT_TRUE(store.Open({300, 100, {}}));
    const auto fragments = CellsOf<UIMainStoreFragmentItem>(store, UIMainStore::instance()->日常商店);
    ASSERT_GE(fragments.size(), 3u);
    // Guards the arithmetic below: with a price of 1000 and 300 held, the exchange must ask for
    // 700.
    ASSERT_EQ(fragments[2]->数据->price, 1000);
    fragments[2]->OnClick();
    store.Step(2);
    const auto dialog = UIBuyFragment::instance();
    ASSERT_TRUE(Open(dialog->界面));
    EXPECT_EQ(dialog->游戏币数量->GetText(), "1000");
    EXPECT_TRUE(SameColor(dialog->游戏币数量->GetColor(), UICurrencyColor::GetNoEnoughColor()));
    EXPECT_EQ(dialog->名字->GetText(), "左轮手枪");

    // The dialog checks the balance itself, so being short opens the exchange in place of a
    // request; the server never sees this attempt.
    dialog->OnBuy();
    store.Step(3);
    const auto exchange = UIDiamondExchangeGameCurrency::instance();
    EXPECT_TRUE(Open(exchange->界面));
    EXPECT_EQ(exchange->mLackGameCurrency, 700);
    EXPECT_EQ(store.Requests(kBuy), 0u);

    // Raised while the dialog is open and without the exchange. One step is enough for the price
    // to turn white, so the colour follows the balance and is not fixed when the dialog opens.
    MyPlayer::instance()->gameCurrency(1000);
    store.Step();
    EXPECT_TRUE(SameColor(dialog->游戏币数量->GetColor(), engine::Color{1, 1, 1, 1}))
        << "white once it is enough";
}

TEST_F(StorePurchaseTest, ABoxShortOfDiamondsOpensTheShortageWhoseOkClosesThePurchase) {
    ASSERT_TRUE(store.Open({1000, 10, {}}));
    const auto boxes = CellsOf<UIMainStoreMagicBoxItem>(store, UIMainStore::instance()->宝箱商店);
    ASSERT_FALSE(boxes.empty());
    boxes[0]->OnClick();
    store.Step(2);
    const auto dialog = UIBuyMagicBox::instance();
    ASSERT_TRUE(Open(dialog->界面));
    EXPECT_TRUE(SameColor(dialog->钻石数量->GetColor(), UICurrencyColor::GetNoEnoughColor()));
    dialog->OnBuy();
    store.Step(3);
    const auto shortage = UINoEnoughDiamond::instance();
    ASSERT_TRUE(Open(shortage->界面));
    // OK on the shortage also closes the purchase dialog behind it, so the player is not left with
    // a purchase that cannot be paid.
    shortage->OnOk();
    store.Step();
    EXPECT_FALSE(Open(dialog->界面));
    EXPECT_EQ(store.Requests(kBuy), 0u);
}

TEST_F(StorePurchaseTest, ADialogHasOnePurchaseInFlightUntilItsReplyAndARefusalCanBeTriedAgain) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    // The server receives the request but never replies, which keeps the purchase in flight for as
    // long as the test needs. The reply is pushed by hand further down.
    store.screen.GetServer().On(kBuy, [](const auto&) { return testpeers::MainServerPeer::Silence(); });
    const auto boxes = CellsOf<UIMainStoreMagicBoxItem>(store, UIMainStore::instance()->宝箱商店);
    boxes[0]->OnClick();
    store.Step(2);
    const auto dialog = UIBuyMagicBox::instance();
    // Two calls within one step and a third five steps later: the guard must hold both before the
    // request has gone out and while its reply is awaited.
    dialog->OnBuy();
    dialog->OnBuy();
    store.Step(5);
    dialog->OnBuy();
    ASSERT_TRUE(store.WaitRequests(kBuy, 1));
    // The wait above ends at the first request; these steps give a second one time to arrive,
    // without which the count of one would prove little.
    store.Step(10);
    EXPECT_EQ(store.Requests(kBuy), 1u) << "one purchase in flight";

    auto refused = std::make_shared<Msgs::ResBuyStoreCommodity>(false, StoreID::宝箱商店, 0, 0, 0);
    ASSERT_TRUE(store.screen.GetServer().Push(refused));
    ASSERT_TRUE(store.WaitUntil([&] { return !dialog->IsBuying(); }));
    // Longer than the 12 steps after which the dialogs of successful purchases are found closed
    // below, so a dialog that was going to close would have done so.
    store.Step(15);
    EXPECT_TRUE(Open(dialog->界面)) << "a refused purchase leaves the dialog open";
    dialog->OnBuy();
    EXPECT_TRUE(store.WaitRequests(kBuy, 2)) << "and may be tried again";
}

// The second pack gives 5000 game currency for 50 diamonds: 1000 becomes 6000 and 100 becomes 50.
// The balances are final when the fly starts, and the dialog closes during it without waiting for
// its end.
TEST_F(StorePurchaseTest, BuyingGameCurrencyClosesItsDialogAsTheCurrencyFlyStarts) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto packs = CellsOf<UIMainStoreGameCurrencyItem>(store, UIMainStore::instance()->游戏币商店);
    ASSERT_EQ(packs.size(), 3u);
    packs[1]->OnClick();
    store.Step(2);
    const auto dialog = UIBuyGameCurrency::instance();
    ASSERT_TRUE(Open(dialog->界面));
    EXPECT_EQ(dialog->数量->GetText(), "5000");
    EXPECT_EQ(dialog->图标->GetSprite(), packs[1]->图标->GetSprite());
    dialog->OnBuy();
    const auto fly = UIGameCurrency::instance()->获取游戏币;
    ASSERT_TRUE(store.WaitUntil([&] { return fly->正在进行中; }));
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 6000);
    EXPECT_EQ(MyPlayer::instance()->diamond(), 50);
    store.Step(12);
    EXPECT_FALSE(Open(dialog->界面));
}

TEST_F(StorePurchaseTest, AFreeDoublePasswordCardShowsFreeOpensItsDialogAndClosesAfterTheSuccess) {
    ASSERT_TRUE(store.Open());
    Shelf card{4, 3, CurrencyEnum::钻石, 0, true, false, std::nullopt, false};
    // The activity shelf list is replaced on the server and then pushed. The cells are looked up
    // only after the push, since they are built from the list it brings.
    store.player->SetStore(StoreID::活动商店, {card});
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    const auto cells = CellsOf<UIMainStore2XPasswordCard>(store, UIMainStore::instance()->活动商店);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(Open(cells[0]->免费));
    cells[0]->OnClick();
    store.Step(2);
    const auto dialog = UIBuy2XPasswordCard::instance();
    ASSERT_TRUE(Open(dialog->界面)) << "free or not, the card has its dialog";
    EXPECT_TRUE(Open(dialog->免费));
    // The amount's parent is checked, so the whole price display has to be hidden and not just the
    // number.
    EXPECT_FALSE(Open(dialog->钻石数量->GetGameObject()->GetParent()));
    EXPECT_EQ(dialog->翻倍密码卡数量->GetText(), "×3");
    dialog->OnBuy();
    ASSERT_TRUE(store.WaitUntil([] { return MyPlayer::instance()->doublePasswordCard() == 3; }));
    EXPECT_TRUE(store.WaitUntil([&] { return !Open(dialog->界面); }));
    EXPECT_TRUE(Open(UIGet2XPasswordCard::instance()->界面)) << "the dialog gave way to the card pop-up";
}

TEST_F(StorePurchaseTest, AGiftBoxShowsItsContentsInOrderAndASmallerBoxHidesTheExtraRows) {
    ASSERT_TRUE(store.Open());
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    const auto gifts = CellsOf<UIMainStoreGiftBoxItem>(store, UIMainStore::instance()->活动商店);
    ASSERT_EQ(gifts.size(), 3u);
    const auto dialog = UIBuyGiftBox::instance();
    // Reads the amounts of the visible rows in sibling order. The template shares their parent, so
    // the test for an active object leaves out rows that are hidden.
    const auto shown = [&] {
        std::vector<std::string> rows;
        const auto list = dialog->碎片模板->GetGameObject()->GetParent();
        for (std::size_t i = 0; i < list->GetChildCount(); ++i) {
            const auto row = list->GetChild(i);
            if (row->IsActiveSelf()) {
                rows.push_back(row->FindChild("数量")->GetComponent<engine::ui::Text>()->GetText());
            }
        }
        return rows;
    };
    gifts[1]->OnClick(); // 10级礼包: 5000 game currency, 100 diamonds, 20 + 20 fragments
    store.Step(2);
    ASSERT_TRUE(Open(dialog->界面));
    EXPECT_EQ(shown(), (std::vector<std::string>{"+5000", "+100", "×20", "×20"}));
    EXPECT_EQ(dialog->金钱数量->GetText(), "30");
    EXPECT_FALSE(Open(dialog->免费));
    // The dialog is closed and given time before the other box is opened, so the second opening
    // has to reuse rows that the first one filled.
    dialog->Hide();
    store.Step(10);
    gifts[0]->OnClick(); // 5级礼包: 3000 game currency, 20 + 20 fragments
    store.Step(2);
    // The smaller box has no diamonds, so the +100 row of the first box must be hidden; left
    // visible, it would promise goods this box does not contain.
    EXPECT_EQ(shown(), (std::vector<std::string>{"+3000", "×20", "×20"}));
    // Two entries although the first box showed four rows, so not every visible row is in this
    // list. The second box adds none, as its two fragments reuse the existing ones.
    EXPECT_EQ(dialog->物品些.size(), 2u) << "rows only grow";
}

TEST_F(StorePurchaseTest, BuyingAFragmentFliesItAndClosesTheDialogAsTheFlyStarts) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto fragments = CellsOf<UIMainStoreFragmentItem>(store, UIMainStore::instance()->日常商店);
    ASSERT_GE(fragments.size(), 3u);
    fragments[2]->OnClick(); // 4001 ×10 for 1000
    store.Step(2);
    const auto dialog = UIBuyFragment::instance();
    ASSERT_TRUE(Open(dialog->界面));
    dialog->OnBuy();
    const auto fly = UIGetFragment::instance()->获取碎片;
    ASSERT_TRUE(store.WaitUntil([&] { return fly->正在进行中; }));
    // The price takes the whole 1000, which also shows that a balance exactly equal to the price
    // is enough to buy.
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 0);
    store.Step(12);
    EXPECT_FALSE(Open(dialog->界面));
}

// The reply event is fired by hand, with the balance already raised to 130 as the server's push
// would leave it. The fly must count up from 130 - 30 = 100, not from the present balance.
TEST_F(StorePurchaseTest, APurchaseReplyFliesTheCurrencyFromTheBalanceBeforeItAndNothingForAHero) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto diamonds = UIDiamond::instance();
    const auto game = UIGameCurrency::instance();
    MyPlayer::instance()->diamond(130); // the balance pushed before the reply
    PlayerStoreData::buyResultEvent().Fire(true, StoreID::日常商店, 2, 30);
    // Checked without a step in between: the fly starts inside the event itself. The checks at the
    // end rely on this when they look for no fly straight after firing.
    EXPECT_TRUE(diamonds->获取钻石->正在进行中);
    store.Step();
    EXPECT_EQ(diamonds->钻石数量->GetText(), "100") << "from the balance before the purchase";
    // The first fly has to be over before the next events, or the final check of the diamonds
    // would see this one still running.
    ASSERT_TRUE(store.WaitUntil([&] { return !diamonds->获取钻石->正在进行中; }));

    // A hero from a box has no currency to fly, and the failed purchase names 5000 game currency
    // that was never received. Neither may start any of the three flies.
    PlayerStoreData::buyResultEvent().Fire(true, StoreID::宝箱商店, 1001, 1);
    PlayerStoreData::buyResultEvent().Fire(false, StoreID::游戏币商店, 1, 5000);
    EXPECT_FALSE(diamonds->获取钻石->正在进行中);
    EXPECT_FALSE(game->获取游戏币->正在进行中);
    EXPECT_FALSE(UIGetFragment::instance()->获取碎片->正在进行中);
}

} // namespace
