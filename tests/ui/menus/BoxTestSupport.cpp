/*
 * Puts both ends of a box test in step: the constructor clears the static client data and binds
 * its message handlers, and Start gives the same balances, level and cards to the server's account
 * and to the sign-in data. `player` is empty until Start has run, so tests call Start first.
 */
#include "ui/menus/BoxTestSupport.h"

#include "services/MyPlayer.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "services/PlayerPackageData.h"
#include "ui/menus/UIPasswordCard.h"

BoxScreenTest::BoxScreenTest() {
    PlayerPackageData::ResetForTests();
    PlayerMagicBoxSequenceData::ResetForTests();
    PlayerPackageData::BindHandlers();
    PlayerMagicBoxSequenceData::BindHandlers();
    UIPasswordCard::BindHandlers();
    UIPasswordCard::sIsAdd = false;
}

BoxScreenTest::~BoxScreenTest() {
    UIPasswordCard::sIsAdd = false;
    PlayerPackageData::ResetForTests();
    PlayerMagicBoxSequenceData::ResetForTests();
}

void BoxScreenTest::Start(int gameCurrency, int diamond, testpeers::MainServerPlayer::BoxAccount boxes) {
    testpeers::MainServerPlayer::Account account;
    account.gameCurrency = gameCurrency;
    account.diamond = diamond;
    account.heroes = {1002};
    account.weapons = {2001};
    auto data = std::make_shared<PlayerData>();
    data->mGameCurrency = gameCurrency;
    data->mDiamond = diamond;
    data->mLevel = boxes.level;
    data->mPasswordCard = boxes.passwordCard;
    player.emplace(std::move(account));
    // `boxes` is moved from here, so its level and card count are copied into the sign-in data
    // above.
    player->SetBoxes(std::move(boxes));
    player->Serve(screen.GetServer());
    ASSERT_TRUE(screen.SignIn("玩家一", data));
    for (const auto& msg : player->StateMessages()) {
        ASSERT_TRUE(screen.GetServer().Push(msg));
    }
    ASSERT_TRUE(screen.GetServer().Push(player->BoxRowMessage()));
    // A push arrives some frames later; the scene loads only once the row is in the static data.
    ASSERT_TRUE(screen.WaitUntil([] { return !PlayerMagicBoxSequenceData::slotInfos().empty(); }));
    ASSERT_TRUE(screen.Load("Main"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap("UIMain/菜单/玩家"));
    screen.Step(20);
}

std::string BoxScreenTest::Text(const std::string& path) {
    const auto texts = screen.Texts("UIMain/" + path);
    return texts.empty() ? std::string() : texts.front();
}
