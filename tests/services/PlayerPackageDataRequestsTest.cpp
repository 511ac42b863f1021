// The inventory's requests as the loopback main server receives them.

#include "LoginFixture.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/PlayerPackageData.h"

namespace {

// Checks that the four hero and weapon calls of the inventory each put one message with the right
// item id on the wire. A connection is enough, no login is made. The test makes all the calls,
// lets the client run, waits for the server and then picks each message out with Only.
class PlayerPackageDataRequestsTest : public LoginFixture {};

// Gives null for no message, for more than one and for one of another type, so a single null check
// covers count and type.
template <typename M>
std::shared_ptr<M> Only(const testpeers::MainServerPeer& server, std::uint16_t n) {
    const auto received = server.Received(n);
    return received.size() == 1 ? std::dynamic_pointer_cast<M>(received.front()) : nullptr;
}

} // namespace

TEST_F(PlayerPackageDataRequestsTest, EachRequestSendsOneMessageWithItsFields) {
    Connect();

    PlayerPackageData::UnlockHero(2001);
    PlayerPackageData::LevelUpHero(2002);
    PlayerPackageData::UnlockWeapon(3001);
    PlayerPackageData::LevelUpWeapon(3002);
    Run(0.1f);
    // The weapon upgrade is sent last, so the unlocks sent before it are not waited for
    // separately.
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqUpgradeWeapon, 1));
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqUpgradeHero, 1));

    const auto unlockHero = Only<Msgs::ReqUnlockHero>(server, MsgNoNS::Game::ReqUnlockHero);
    ASSERT_NE(unlockHero, nullptr);
    EXPECT_EQ(unlockHero->heroItemId, 2001);
    const auto upgradeHero = Only<Msgs::ReqUpgradeHero>(server, MsgNoNS::Game::ReqUpgradeHero);
    ASSERT_NE(upgradeHero, nullptr);
    EXPECT_EQ(upgradeHero->heroItemId, 2002);
    // LevelUpHero takes only the id; the request asks for one level.
    EXPECT_EQ(upgradeHero->addLevel, 1);
    const auto unlockWeapon = Only<Msgs::ReqUnlockWeapon>(server, MsgNoNS::Game::ReqUnlockWeapon);
    ASSERT_NE(unlockWeapon, nullptr);
    EXPECT_EQ(unlockWeapon->weaponItemId, 3001);
    const auto upgradeWeapon = Only<Msgs::ReqUpgradeWeapon>(server, MsgNoNS::Game::ReqUpgradeWeapon);
    ASSERT_NE(upgradeWeapon, nullptr);
    EXPECT_EQ(upgradeWeapon->weaponItemId, 3002);
}
