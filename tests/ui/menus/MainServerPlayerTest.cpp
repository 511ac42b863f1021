// The loopback main server's account: unlocks, level-ups and the diamond exchange answered from the
// tables, the new balances and inventory pushed before the reply (so that what the reply's listeners
// read is already the new state), and a request the account cannot pay for answered with silence.

#include "tools/testpeers/MainServerPlayer.h"

#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "services/PlayerPackageData.h"
#include "ui/menus/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Signs a client in against a loopback server, with an account whose balances and items the test
// chooses, then acts through PlayerPackageData or a raw message and waits for client state to
// change. SignIn builds that account, gives it to the server-side player and pushes its state to
// the client. After that the tests compare what the client holds, read from MyPlayer and
// PlayerPackageData, with what the player object holds. Listeners record state at the moment they
// run, which is how the order of push and reply is checked.
constexpr int kHero = 1002;
constexpr int kHeroFragment = 3002;
constexpr int kWeapon = 2001;
constexpr int kWeaponFragment = 4001;

class MainServerPlayerTest : public testing::Test {
protected:
    // The items must include at least one kHeroFragment, because the last step takes a count above
    // zero as the sign that the inventory has arrived. Tests that have no other use for it still
    // pass one.
    void SignIn(int gameCurrency, int diamond, std::map<int, int> items) {
        testpeers::MainServerPlayer::Account account;
        account.gameCurrency = gameCurrency;
        account.diamond = diamond;
        account.items = std::move(items);
        auto data = std::make_shared<PlayerData>();
        data->mGameCurrency = account.gameCurrency;
        data->mDiamond = account.diamond;
        // Listing an id here does not make it owned: kHero is listed, yet player->Item(kHero) is 0
        // until it is unlocked. Ownership comes from items, as in {kWeapon, 1}.
        account.heroes = {kHero};
        account.weapons = {kWeapon};
        PlayerPackageData::ResetForTests();
        // Bound before the sign-in and the pushes, so that the inventory messages find their
        // handlers.
        PlayerPackageData::BindHandlers();
        // The account is moved away here, so its balances had to be copied into data before this
        // line.
        player.emplace(std::move(account));
        player->Serve(screen.GetServer());
        ASSERT_TRUE(screen.SignIn("玩家一", data));
        for (const auto& msg : player->StateMessages()) {
            ASSERT_TRUE(screen.GetServer().Push(msg));
        }
        ASSERT_TRUE(screen.WaitUntil([] { return PlayerPackageData::GetFragmentNumber(kHeroFragment) > 0; }));
    }
    void TearDown() override { PlayerPackageData::ResetForTests(); }

    MenuScreen screen;
    std::optional<testpeers::MainServerPlayer> player;
};

TEST_F(MainServerPlayerTest, AnUnlockTakesTheFragmentsAndTheInventoryArrivesBeforeTheReply) {
    SignIn(100, 0, {{kHeroFragment, 25}});
    // The price is read from the hero's data instead of being written down, so the test holds for
    // any price from 1 to 25 fragments.
    const int need = PlayerPackageData::GetHeroData(kHero)->unlockFragment();
    ASSERT_GT(need, 0);
    ASSERT_LE(need, 25);
    // Serves as both flag and value: empty until the listener has run, then the lock state the
    // listener saw.
    std::optional<bool> lockedAtReply;
    PlayerPackageData::heroUnlockEvent().Add([&](const int& id, const bool& success) {
        EXPECT_EQ(id, kHero);
        EXPECT_TRUE(success);
        lockedAtReply = PlayerPackageData::GetHeroData(kHero)->isLock();
    });
    PlayerPackageData::UnlockHero(kHero);
    ASSERT_TRUE(screen.WaitUntil([&] { return lockedAtReply.has_value(); }));
    EXPECT_FALSE(*lockedAtReply) << "the inventory is pushed before the reply";
    EXPECT_EQ(PlayerPackageData::GetHeroData(kHero)->level(), 1);
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(kHeroFragment), 25 - need);
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 100) << "unlocking costs no game currency";
    EXPECT_EQ(player->Item(kHero), 1);
}

TEST_F(MainServerPlayerTest, ALevelUpTakesItsCostsAndTheBalanceArrivesBeforeTheReply) {
    SignIn(100000, 0, {{kWeapon, 1}, {kWeaponFragment, 500}, {kHeroFragment, 1}});
    const auto* weapon = PlayerPackageData::GetWeaponData(kWeapon);
    ASSERT_FALSE(weapon->isMaxLevel);
    // Both costs are copied before the request, while the weapon is still at level 1, because the
    // expectations below need the price of that step and not of the next.
    const int cost = weapon->levelUpGameCurrency;
    const int fragments = weapon->levelUpFragment;
    std::optional<int> balanceAtReply;
    PlayerPackageData::weaponUpgradeEventEvent().Add(
        [&](const int& id, const int& oldLevel, const int& level) {
            EXPECT_EQ(id, kWeapon);
            EXPECT_EQ(oldLevel, 1);
            EXPECT_EQ(level, 2);
            balanceAtReply = MyPlayer::instance()->gameCurrency();
        });
    PlayerPackageData::LevelUpWeapon(kWeapon);
    ASSERT_TRUE(screen.WaitUntil([&] { return balanceAtReply.has_value(); }));
    EXPECT_EQ(*balanceAtReply, 100000 - cost) << "the balances are pushed before the reply";
    EXPECT_EQ(PlayerPackageData::GetWeaponData(kWeapon)->level(), 2);
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(kWeaponFragment), 500 - fragments);
    EXPECT_EQ(player->gameCurrency(), 100000 - cost);
}

TEST_F(MainServerPlayerTest, WhatTheAccountCannotPayForIsAnsweredWithSilenceAndChangesNothing) {
    SignIn(0, 0, {{kWeapon, 1}, {kWeaponFragment, 500}, {kHeroFragment, 1}});
    int replies = 0;
    PlayerPackageData::upgradeEvent().Add([&](const int&, const int&, const int&) { ++replies; });
    PlayerPackageData::unlockEvent().Add([&](const int&, const bool&) { ++replies; });
    PlayerPackageData::LevelUpWeapon(kWeapon);                                        // no game currency
    PlayerPackageData::UnlockHero(kHero);                                             // one fragment
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(250)); // no diamonds
    // This shows that the request reached the server, not that no answer is coming; the marker
    // below settles that.
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqDiamondExchangeGameCurrency, 1));
    // A marker answered after the three: when it has come back, nothing else is on its way.
    screen.GetServer().On(MsgNoNS::Game::ReqHeartbeat, [](const auto&) {
        // The marker reports 499 fragments where the client holds 500, so its arrival can be seen.
        // The account itself is not touched, which is why player->Item still gives 500 below.
        return testpeers::MainServerPeer::Reply(std::make_shared<Msgs::CmdPackageItems>(
            std::vector<std::pair<std::int32_t, std::int32_t>>{{kWeapon, 1}, {kWeaponFragment, 499}}));
    });
    NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
    ASSERT_TRUE(
        screen.WaitUntil([] { return PlayerPackageData::GetFragmentNumber(kWeaponFragment) == 499; }));
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(player->Item(kWeapon), 1);
    EXPECT_EQ(player->Item(kWeaponFragment), 500);
    EXPECT_EQ(player->Item(kHero), 0);
    EXPECT_EQ(player->Item(kHeroFragment), 1);
}

TEST_F(MainServerPlayerTest, AnExchangeChargesTheTablesPriceAndPushesTheBalances) {
    SignIn(30, 10, {{kHeroFragment, 1}});
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(250));
    // The 30 held plus the 250 bought make 280. The price takes 2 of the 10 diamonds, leaving 8,
    // and the diamonds are read without a further wait, so they must be there once the currency
    // is.
    ASSERT_TRUE(screen.WaitUntil([] { return MyPlayer::instance()->gameCurrency() == 280; }));
    EXPECT_EQ(MyPlayer::instance()->diamond(), 8) << "2.5 diamonds round to the even 2";
    EXPECT_EQ(player->diamond(), 8);
    EXPECT_EQ(player->gameCurrency(), 280);
}

TEST_F(MainServerPlayerTest, RepeatedTapsSendOneRequestPerItemUntilTheServersPushArrives) {
    SignIn(100000, 0, {{kWeapon, 1}, {kWeaponFragment, 500}, {kHeroFragment, 25}});
    // The server keeps silent on both requests at first.
    screen.GetServer().On(MsgNoNS::Game::ReqUpgradeWeapon, nullptr);
    screen.GetServer().On(MsgNoNS::Game::ReqUnlockHero, nullptr);
    // Nothing is received between the taps, so the second and third find the first request still
    // open: six calls, but one request for the weapon and one for the hero.
    for (int tap = 0; tap < 3; ++tap) {
        PlayerPackageData::LevelUpWeapon(kWeapon);
        PlayerPackageData::UnlockHero(kHero);
    }
    // A marker sent after the taps: when it has arrived, every request of the taps has too. Its answer
    // is an inventory push.
    screen.GetServer().On(MsgNoNS::Game::ReqHeartbeat, [](const auto&) {
        return testpeers::MainServerPeer::Reply(std::make_shared<Msgs::CmdPackageItems>(
            std::vector<std::pair<std::int32_t, std::int32_t>>{{kWeapon, 1}, {kWeaponFragment, 499}}));
    });
    NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqHeartbeat, 1));
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqUpgradeWeapon).size(), 1u);
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqUnlockHero).size(), 1u);

    // Once the push has come, the next tap sends again.
    ASSERT_TRUE(
        screen.WaitUntil([] { return PlayerPackageData::GetFragmentNumber(kWeaponFragment) == 499; }));
    // Puts the player's own answers back in place of the null handlers, so that the next tap gets
    // a real reply.
    player->Serve(screen.GetServer());
    int upgrades = 0;
    PlayerPackageData::weaponUpgradeEventEvent().Add([&](const int&, const int&, const int&) { ++upgrades; });
    PlayerPackageData::LevelUpWeapon(kWeapon);
    ASSERT_TRUE(screen.WaitUntil([&] { return upgrades == 1; }));
    // The record is cumulative: one request from the three taps and one from the tap after the
    // push.
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqUpgradeWeapon).size(), 2u);
}

} // namespace
