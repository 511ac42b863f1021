// The stores' list requests as the loopback main server receives them: their spacing while no reply
// comes, the retry after a request that could not go out, and replies that make the next read ask again.

#include "LoginFixture.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/Clock.h"
#include "services/PlayerStoreData.h"

#include <atomic>
#include <chrono>
#include <optional>

namespace {

using platform::TimeSpan;

class PlayerStoreDataRequestsTest : public LoginFixture {
protected:
    PlayerStoreDataRequestsTest() {
        PlayerStoreData::ResetForTests();
        PlayerStoreData::BindHandlers();
    }
    ~PlayerStoreDataRequestsTest() override { PlayerStoreData::ResetForTests(); }

    // The store ids of the list requests received so far, in order.
    std::vector<StoreID> Asked() const {
        std::vector<StoreID> ids;
        for (const auto& msg : server.Received(MsgNoNS::Game::ReqListOfStoreCommodity)) {
            ids.push_back(std::dynamic_pointer_cast<Msgs::ReqListOfStoreCommodity>(msg)->storeId);
        }
        return ids;
    }
    // Waits until `count` list requests have arrived. Requests go out in order on the one link, so when a
    // later one has arrived, any the reads before it sent have arrived too.
    bool WaitAsked(std::size_t count) {
        return server.WaitReceived(MsgNoNS::Game::ReqListOfStoreCommodity, count);
    }

    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 10, 25, 0, 30, 0).Ticks());
    platform::ScopedClock pinned{clock};
};

} // namespace

TEST_F(PlayerStoreDataRequestsTest, ReadsAskOncePerTenSecondsWhileNoReplyComes) {
    Connect();
    EXPECT_TRUE(PlayerStoreData::dailyStoreCommodities().empty());
    PlayerStoreData::dailyStoreCommodities();
    ASSERT_TRUE(WaitAsked(1));

    clock->Advance(TimeSpan::FromMilliseconds(9900));
    PlayerStoreData::dailyStoreCommodities();
    PlayerStoreData::magicBoxStoreCommodities(); // a request that shows the daily reads sent nothing
    ASSERT_TRUE(WaitAsked(2));
    EXPECT_EQ(Asked(), (std::vector<StoreID>{StoreID::日常商店, StoreID::宝箱商店}));

    clock->Advance(TimeSpan::FromMilliseconds(100));
    PlayerStoreData::dailyStoreCommodities();
    PlayerStoreData::dailyStoreCommodities();
    PlayerStoreData::gameCurrencyStoreCommodities();
    ASSERT_TRUE(WaitAsked(4));
    EXPECT_EQ(Asked(), (std::vector<StoreID>{StoreID::日常商店, StoreID::宝箱商店, StoreID::日常商店,
                                             StoreID::游戏币商店}));
}

TEST_F(PlayerStoreDataRequestsTest, ARequestThatCannotGoOutIsTriedAgainAfterOneSecond) {
    // No main-server link yet: nothing goes out, and nothing is logged for it.
    PlayerStoreData::dailyStoreCommodities();
    EXPECT_EQ((PlayerStoreData::dailyStoreData().expiryDate - platform::DateTime::UtcNow()).TotalSeconds(),
              1.0);
    EXPECT_EQ(AllLogText().find("未连接"), std::string::npos);

    Connect();
    clock->Advance(TimeSpan::FromMilliseconds(900));
    PlayerStoreData::dailyStoreCommodities();
    PlayerStoreData::gameStoreCommodities();
    ASSERT_TRUE(WaitAsked(1));
    EXPECT_EQ(Asked(), std::vector<StoreID>{StoreID::游戏商店});

    clock->Advance(TimeSpan::FromMilliseconds(100));
    PlayerStoreData::dailyStoreCommodities();
    ASSERT_TRUE(WaitAsked(2));
    EXPECT_EQ(Asked(), (std::vector<StoreID>{StoreID::游戏商店, StoreID::日常商店}));
}

TEST_F(PlayerStoreDataRequestsTest, RepliesFillTheStoreAndAZeroExpiryAsksAgainAtOnce) {
    // The server's thread reads it: the first replies end at once, the later ones never.
    std::atomic<bool> withoutEnd{false};
    server.On(MsgNoNS::Game::ReqListOfStoreCommodity, [&withoutEnd](const std::shared_ptr<Msg>& received) {
        const StoreID id = std::dynamic_pointer_cast<Msgs::ReqListOfStoreCommodity>(received)->storeId;
        auto res = std::make_shared<Msgs::ResListOfStoreCommodity>(
            id, withoutEnd ? std::nullopt : std::optional<std::int32_t>(0), 2);
        res->PushCommodity(0, 5001, 1, CurrencyEnum::钻石, 60, false);
        res->PushNullCommodity();
        return Peer::Reply(res);
    });
    int updates = 0;
    PlayerStoreData::listOfStoreCommodityUpdateEvent().Add([&updates](const StoreID&) { ++updates; });
    Connect();

    PlayerStoreData::dailyStoreCommodities();
    ASSERT_TRUE(Until([&] { return updates == 1; }));
    const auto& daily = PlayerStoreData::dailyStoreData().commoditys;
    ASSERT_EQ(daily.size(), 2u);
    EXPECT_EQ(daily[0]->itemId, 5001);
    EXPECT_EQ(daily[1], nullptr);
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 0);

    // Expired at once: the next read asks again, and this reply has no end.
    withoutEnd = true;
    PlayerStoreData::dailyStoreCommodities();
    ASSERT_TRUE(Until([&] { return updates == 2; }));
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 999999);

    clock->Advance(TimeSpan::FromDays(11));
    PlayerStoreData::dailyStoreCommodities();
    PlayerStoreData::magicBoxStoreCommodities();
    ASSERT_TRUE(WaitAsked(3));
    EXPECT_EQ(Asked(), (std::vector<StoreID>{StoreID::日常商店, StoreID::日常商店, StoreID::宝箱商店}));
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 999999 - 11 * 86400);
}
