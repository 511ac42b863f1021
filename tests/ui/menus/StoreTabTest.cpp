// The store tab: each page lays out its store's list as the loopback main server sends it (empty shelves
// get no cell), a countdown reaching 0 brings the store's new list and the page rebuilds, one tap on a
// cell sends one request however many graphics lie under the finger (a drag sends none), the goods
// arrive only with the server's push, and the activity store's red dot goes when the tab opens.

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/TimeSpan.h"
#include "services/MyPlayer.h"
#include "ui/menus/StoreTestSupport.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Handle;
using Shelf = testpeers::MainServerPlayer::Shelf;
constexpr auto kBuy = MsgNoNS::Game::ReqBuyStoreCommodity;
constexpr auto kList = MsgNoNS::Game::ReqListOfStoreCommodity;

// Filters the page's cells by component type and keeps the order of Cells, since one page can mix
// several kinds. The daily page holds four fragment cells and one currency cell, so an index here
// counts within one kind, not within the page.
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

// The message number is shared by the stores, so each received request is cast and matched on its
// storeId; one that fails the cast is not counted.
std::size_t ListRequests(StoreScreen& store, StoreID storeId) {
    const auto received = store.screen.GetServer().Received(kList);
    return static_cast<std::size_t>(
        std::count_if(received.begin(), received.end(), [storeId](const auto& msg) {
            const auto req = std::dynamic_pointer_cast<Msgs::ReqListOfStoreCommodity>(msg);
            return req && req->storeId == storeId;
        }));
}

// A null handle reads as hidden, so an expectation of false also passes when the object does not
// exist.
bool Shown(const Handle<engine::GameObject>& object) {
    return object && object->IsActiveInHierarchy();
}

std::string TextOf(const Handle<engine::ui::Text>& text) {
    return text ? text->GetText() : std::string();
}

// Unlike Shown and TextOf, this does not check for null, so the image must exist.
Handle<engine::ui::RectTransform> RectOf(const Handle<engine::ui::Image>& image) {
    return image->GetComponent<engine::ui::RectTransform>();
}

// Googletest builds a new fixture for each test, so every test starts with its own StoreScreen and
// must call Open itself.
class StoreTabTest : public testing::Test {
protected:
    StoreScreen store;
};

TEST_F(StoreTabTest, EachPageLaysOutItsStoresListWithPricesAndStates) {
    ASSERT_TRUE(store.Open());
    // The activity list is pushed by hand because Open does not ask for it; the countdown test
    // below relies on that when it expects exactly one request.
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    const auto tab = UIMainStore::instance();

    const auto fragments = CellsOf<UIMainStoreFragmentItem>(store, tab->日常商店);
    const auto dailyCurrency = CellsOf<UIMainStoreGameCurrencyItem>(store, tab->日常商店);
    ASSERT_EQ(fragments.size(), 4u);
    ASSERT_EQ(dailyCurrency.size(), 1u) << "the free game-currency shelf";
    EXPECT_EQ(fragments[0]->数据->itemId, 3001);
    EXPECT_EQ(TextOf(fragments[0]->游戏币数量), "2000");
    EXPECT_EQ(TextOf(fragments[0]->数量), "×10");
    EXPECT_TRUE(Shown(fragments[0]->购买));
    // The amount's parent is the box that holds it, so checking the parent proves the whole
    // diamond price is hidden, not just its number.
    EXPECT_FALSE(Shown(fragments[0]->钻石数量->GetGameObject()->GetParent())) << "the game-currency box only";
    EXPECT_TRUE(Shown(dailyCurrency[0]->免费));
    EXPECT_FALSE(Shown(dailyCurrency[0]->购买));

    EXPECT_EQ(CellsOf<UIMainStoreMagicBoxItem>(store, tab->宝箱商店).size(), 3u);
    const auto packs = CellsOf<UIMainStoreGameCurrencyItem>(store, tab->游戏币商店);
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(TextOf(packs[1]->数量), "5000");
    EXPECT_EQ(TextOf(packs[1]->钻石数量), "50");
    EXPECT_EQ(packs[1]->图标->GetSprite(), "UIs/Store/游戏币2") << "the picture of its shelf index";

    const auto diamonds = CellsOf<UIMainStoreDiamondItem>(store, tab->钻石商店);
    ASSERT_EQ(diamonds.size(), 5u);
    EXPECT_EQ(TextOf(diamonds[0]->金钱标示), "￥");
    EXPECT_EQ(TextOf(diamonds[0]->金钱数量), "6");
    // Index 4 has no picture of its own and falls back to 钻石1, whereas the currency pack at index
    // 1 above gets picture 2, its index plus one.
    EXPECT_EQ(diamonds[4]->图标->GetSprite(), "UIs/Store/钻石1") << "beyond the pictures: the first";

    // Five cells in all: one advertisement, one card and three gift boxes, each kind counted
    // below.
    ASSERT_EQ(store.Cells(tab->活动商店).size(), 5u);
    EXPECT_EQ(CellsOf<UIMainStoreWatchADsItem>(store, tab->活动商店).size(), 1u);
    EXPECT_EQ(CellsOf<UIMainStore2XPasswordCard>(store, tab->活动商店).size(), 1u);
    const auto gifts = CellsOf<UIMainStoreGiftBoxItem>(store, tab->活动商店);
    ASSERT_EQ(gifts.size(), 3u);
    EXPECT_EQ(TextOf(gifts[0]->名字), "5级礼包");
    EXPECT_TRUE(Shown(gifts[0]->限购时间));
    // Hours are not carried over into days, so two days read as 48 hours.
    EXPECT_EQ(TextOf(gifts[0]->限购时间显示), "48:00:00");
    EXPECT_TRUE(store.screen.IsShown("UIMain/商店界面/商店滚动/内容/活动商店"));
}

TEST_F(StoreTabTest, AFragmentBarsFillCoversItsShareOfTheBarAndNoMore) {
    ASSERT_TRUE(store.Open());
    const auto fragments = CellsOf<UIMainStoreFragmentItem>(store, UIMainStore::instance()->日常商店);
    ASSERT_FALSE(fragments.empty());
    store.screen.Step();
    for (const auto& cell : fragments) {
        const auto slider = cell->碎片进度条->GetGameObject()->GetComponent<engine::ui::Slider>();
        ASSERT_TRUE(slider && slider->GetFillRect());
        const float bar =
            cell->碎片进度条->GetGameObject()->GetComponent<engine::ui::RectTransform>()->GetSize().x;
        const float fill = slider->GetFillRect()->GetSize().x;
        // The fill's width must equal the bar's width times the slider's value, within half a
        // unit: a bar 200 wide at 0.25 needs a fill between 49.5 and 50.5.
        EXPECT_NEAR(fill, bar * slider->GetValue(), 0.5f) << cell->GetGameObject()->GetPath();
    }
}

TEST_F(StoreTabTest, RebuildingKeepsTheCellsInUseAndMakesNoCellWhileAPoolHasOne) {
    ASSERT_TRUE(store.Open());
    const auto tab = UIMainStore::instance();
    const auto before = store.Cells(tab->日常商店);
    // The idle count is taken before the refreshes, so a cell that is lost or made needlessly on a
    // rebuild shows up as a difference afterwards.
    const std::size_t idleFragments = tab->碎片缓存.size();
    tab->日常商店->Refresh();
    // A second refresh in a row catches a pool that is right after one rebuild but drifts with
    // each further one.
    tab->日常商店->Refresh();
    const auto after = store.Cells(tab->日常商店);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(tab->碎片缓存.size(), idleFragments);
    // The template waits under the holder of idle cells too.
    const auto fragmentCopies = tab->缓存列表->GetComponentsInChildren<UIMainStoreFragmentItem>(true).size() -
                                1 + CellsOf<UIMainStoreFragmentItem>(store, tab->日常商店).size();
    // The search includes inactive objects, so idle copies count as well. With only the template
    // under the holder the sum is 1 - 1 + 4 = 4; any spare copy would raise it.
    EXPECT_EQ(fragmentCopies, 4u) << "four in use, none made beyond what the page needed";
}

TEST_F(StoreTabTest, EmptyShelvesGetNoCellAndAreNeverBought) {
    ASSERT_TRUE(store.Open());
    Shelf empty;
    empty.empty = true;
    Shelf fragment{3001, 10, CurrencyEnum::游戏币, 100, true, false, std::nullopt, false};
    Shelf diamonds{2, 60, CurrencyEnum::金钱, 6, false, false, std::nullopt, false};
    Shelf card{4, 5, CurrencyEnum::钻石, 50, true, false, 3600, false};
    // Even an empty shelf with time left on it must get no cell, so the countdown is set on
    // purpose.
    empty.residueSeconds = 3600;
    store.player->SetStore(StoreID::日常商店, {empty, fragment}, 86400);
    store.player->SetStore(StoreID::充值商店, {empty, diamonds});
    store.player->SetStore(StoreID::活动商店, {empty, card});
    ASSERT_TRUE(store.PushList(StoreID::日常商店));
    ASSERT_TRUE(store.PushList(StoreID::充值商店));
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    store.Step(3);
    const auto tab = UIMainStore::instance();
    EXPECT_EQ(store.Cells(tab->日常商店).size(), 1u);
    ASSERT_EQ(store.Cells(tab->钻石商店).size(), 1u);
    // The only cell shown keeps index 1, its place in the server's list. Skipping the empty shelf
    // before it must not renumber it, or a purchase would name the wrong shelf.
    EXPECT_EQ(ShelfOf(store.Cells(tab->钻石商店)[0])->shelvesIndex, 1);
    EXPECT_EQ(store.Cells(tab->活动商店).size(), 1u);

    // The stored list still holds both entries; the empty one is marked with index -1 and is left
    // out only when cells are laid out.
    ASSERT_EQ(PlayerStoreData::rechargeStoreCommodities().size(), 2u);
    const auto marked = PlayerStoreData::rechargeStoreCommodities().front();
    ASSERT_EQ(marked->shelvesIndex, -1);
    EXPECT_FALSE(UIMainStore::Buy(marked));
    EXPECT_FALSE(UIMainStore::Buy(nullptr));
    // These steps give a wrongly sent request time to reach the server before the counts are read.
    store.Step(10);
    EXPECT_EQ(store.Requests(kBuy), 0u);
    // Recharge goods are paid for with money, so prepared orders are checked as well as store
    // purchase requests.
    EXPECT_TRUE(store.player->PreparedOrders().empty());
}

TEST_F(StoreTabTest, TheDailyCountdownReachingZeroBringsTheNewListOnceAndThePageRebuilds) {
    Shelf fragment{3001, 10, CurrencyEnum::游戏币, 100, true, false, std::nullopt, false};
    ASSERT_TRUE(store.Open());
    store.player->SetStore(StoreID::日常商店, {fragment}, 5);
    ASSERT_TRUE(store.PushList(StoreID::日常商店));
    const auto tab = UIMainStore::instance();
    store.Step(2);
    EXPECT_EQ(TextOf(tab->日常商店->刷新时间), "00:00:05后刷新");
    // Opening the tab may already have asked for this list, so the count is taken as a baseline
    // and compared with one more later.
    const std::size_t asked = ListRequests(store, StoreID::日常商店);

    Shelf next{4003, 20, CurrencyEnum::游戏币, 300, true, false, std::nullopt, false};
    // The server's new list is set before the clock moves, so the request sent at zero is answered
    // with it. Two shelves instead of one make the rebuild visible in the cell count.
    store.player->SetStore(StoreID::日常商店, {next, next}, 86400);
    store.clock->Advance(platform::TimeSpan::FromSeconds(5));
    ASSERT_TRUE(store.WaitUntil([&] { return store.Cells(tab->日常商店).size() == 2; }));
    EXPECT_EQ(ShelfOf(store.Cells(tab->日常商店)[0])->itemId, 4003);
    // Further steps would expose a countdown that keeps asking on every frame while it stands at
    // zero.
    store.Step(30);
    EXPECT_EQ(ListRequests(store, StoreID::日常商店), asked + 1) << "asked once";
    EXPECT_EQ(TextOf(tab->日常商店->刷新时间), "24:00:00后刷新");
}

TEST_F(StoreTabTest, AShelfsCountdownReachingZeroAsksForItsStoresListOnce) {
    ASSERT_TRUE(store.Open());
    Shelf card{4, 5, CurrencyEnum::钻石, 50, true, false, 3, false};
    store.player->SetStore(StoreID::活动商店, {card});
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    const auto tab = UIMainStore::instance();
    const auto cards = CellsOf<UIMainStore2XPasswordCard>(store, tab->活动商店);
    ASSERT_EQ(cards.size(), 1u);
    store.Step(2);
    EXPECT_EQ(TextOf(cards[0]->限购时间显示), "00:00:03");

    Shelf ad{7001, 1, CurrencyEnum::观看广告, 0, true, false, 86400, false};
    store.player->SetStore(StoreID::活动商店, {ad, card});
    // Four seconds pass on a countdown of three, so without a stop at zero the remainder would be
    // -1.
    store.clock->Advance(platform::TimeSpan::FromSeconds(4));
    store.Step(2);
    // This reads the cell fetched before the new list arrives; the wait for the rebuilt page comes
    // only afterwards.
    EXPECT_EQ(TextOf(cards[0]->限购时间显示), "00:00:00") << "it stops at zero";
    ASSERT_TRUE(store.WaitUntil([&] { return store.Cells(tab->活动商店).size() == 2; }));
    store.Step(30);
    EXPECT_EQ(ListRequests(store, StoreID::活动商店), 1u);
}

TEST_F(StoreTabTest, OneTapOnACellWithSeveralGraphicsSendsOneRequestAndTheGoodsComeWithThePush) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto tab = UIMainStore::instance();
    const auto free = CellsOf<UIMainStoreGameCurrencyItem>(store, tab->日常商店);
    ASSERT_EQ(free.size(), 1u);
    const auto icon = RectOf(free[0]->图标);
    // At least two graphics must lie under the point, or the single request expected below would
    // prove nothing about duplicate clicks.
    ASSERT_GE(engine::ui::EventSystem::Current().RaycastAll(icon->GetScreenRect().Center()).size(), 2u)
        << "the icon over the cell's background";

    store.TapAt(icon);
    ASSERT_TRUE(store.WaitRequests(kBuy, 1));
    // The balance starts at 1000 and reaches 1500 through the server's push of the 500 bought.
    ASSERT_TRUE(store.WaitUntil([] { return MyPlayer::instance()->gameCurrency() == 1500; }));
    // The cells are looked up anew on each try, because the page may have been rebuilt since the
    // tap and the earlier handle may no longer be the one on show.
    ASSERT_TRUE(store.WaitUntil(
        [&] { return Shown(CellsOf<UIMainStoreGameCurrencyItem>(store, tab->日常商店)[0]->已获得); }));
    store.Step(10);
    EXPECT_EQ(store.Requests(kBuy), 1u);

    store.TapAt(RectOf(CellsOf<UIMainStoreGameCurrencyItem>(store, tab->日常商店)[0]->图标));
    const auto toast = store.screen.Texts("UIMessageTip");
    ASSERT_FALSE(toast.empty());
    EXPECT_EQ(toast.front(), "已获得");
    store.Step(10);
    EXPECT_EQ(store.Requests(kBuy), 1u) << "a shelf already taken is not bought again";
}

TEST_F(StoreTabTest, ADragFromACellScrollsAndClicksNothingAndTheNextTapClicks) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    const auto tab = UIMainStore::instance();
    const auto free = CellsOf<UIMainStoreGameCurrencyItem>(store, tab->日常商店);
    ASSERT_EQ(free.size(), 1u);
    const auto content =
        tab->商店滚动->GetGameObject()->FindChild("内容")->GetComponent<engine::ui::RectTransform>();
    const float before = content->GetAnchoredPosition().y;
    store.DragFrom(RectOf(free[0]->图标), 80);
    store.Step(10);
    EXPECT_NE(content->GetAnchoredPosition().y, before) << "the list scrolled";
    EXPECT_EQ(store.Requests(kBuy), 0u);
    // Tapping the same cell after the drag shows that the drag left no state behind that swallows
    // the next click.
    store.TapAt(RectOf(free[0]->图标));
    EXPECT_TRUE(store.WaitRequests(kBuy, 1));
}

TEST_F(StoreTabTest, OpeningTheTabHidesTheRedDotAndStoresThat) {
    ASSERT_TRUE(store.Open());
    const auto tab = UIMainStore::instance();
    const auto game = UIMainGame::instance();
    // The main game tab is shown first, so the new list arrives while the store is not the open
    // tab and the dot can appear.
    game->Show();
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    store.Step(2);
    EXPECT_TRUE(Shown(tab->红点)) << "a new activity";
    tab->Show();
    store.Step(2);
    EXPECT_FALSE(Shown(tab->红点));
    // The default of 1 is returned when the key is missing, so only a stored 0 passes.
    EXPECT_EQ(
        store.screen.GetEngine().GetPlayerPrefs().GetInt(PlayerStoreData::kActivityStoreShowRedDotKey, 1), 0);
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    store.Step(2);
    EXPECT_FALSE(Shown(tab->红点)) << "the same activity version";
}

TEST_F(StoreTabTest, TheAdvertisementCellPlaysWhilePlaysAreLeftAndFliesItsReward) {
    ASSERT_TRUE(store.Open({1000, 100, {}}));
    ASSERT_TRUE(store.PushList(StoreID::活动商店));
    const auto ads = CellsOf<UIMainStoreWatchADsItem>(store, UIMainStore::instance()->活动商店);
    ASSERT_EQ(ads.size(), 1u);
    const auto ad = ads[0];
    store.Step(2);
    EXPECT_TRUE(Shown(ad->已看完)) << "no plays left before the server says so";
    ad->OnClick();
    store.Step(2);
    EXPECT_FALSE(store.screen.IsShown("UIProcessTip/界面")) << "a tap with no plays left does nothing";

    // The message grants two plays, which swaps the cell from its used-up state to its playable
    // one.
    ASSERT_TRUE(store.screen.GetServer().Push(std::make_shared<Msgs::CmdAdInfo>(2, false)));
    ASSERT_TRUE(store.WaitUntil([&] { return Shown(ad->观看); }));
    EXPECT_FALSE(Shown(ad->已看完));
    EXPECT_EQ(TextOf(ad->广告剩余次数), "剩余2次");
    EXPECT_EQ(TextOf(ad->游戏币数量), "200");
    ad->OnClick();
    store.Step(2);
    EXPECT_TRUE(store.screen.IsShown("UIProcessTip/界面"));
    EXPECT_EQ(store.Requests(kBuy), 0u) << "an advertisement is no store purchase";

    // The balance is set straight to 1200, the starting 1000 plus the reward of 200, before the
    // finish callback is called by hand; no advertisement has to play.
    MyPlayer::instance()->gameCurrency(1200);
    ad->OnADStoreFinish(true);
    // Checked before any step, as the flight must start within the callback itself.
    EXPECT_TRUE(UIGameCurrency::instance()->获取游戏币->正在进行中);
    store.Step(15);
    EXPECT_FALSE(store.screen.IsShown("UIProcessTip/界面"));
}

} // namespace
