// The heroes and weapons tabs of "Main" against the loopback main server's account: the cells in their
// order with levels, locked labels and badges, the introduction panel, unlocking and levelling up through
// the buttons with the pop-ups the server's results open, the toasts of too few fragments, and a level-up
// short of game currency going through the diamond exchange (and its fly effect) or ending in the
// diamond shortage.

#include "client/HeroTemplates.h"
#include "client/WeaponTemplates.h"
#include "combat/Weapon.h"
#include "engine/GameObject.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/Resource.h"
#include "foundation/ResourceLoader.h"
#include "gamedata/TableState.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "services/PlayerPackageData.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/menus/RosterKind.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIMainUnitItem.h"
#include "ui/menus/UIMainUnitTab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// Item ids double as cell names in the grid, so a page path plus "/列表/1001" addresses one hero's
// cell. The fragment ids in these tests lie 2000 above their unit's id: 1002 has 3002, 2001 has
// 4001 and 2002 has 4002.
constexpr int kFireWaterfall = 1001; // blue, owned from the start
constexpr int kKillerX = 1002;       // green
constexpr int kKillerXFragment = 3002;
constexpr int kRevolver = 2001; // blue, owned from the start
constexpr int kRevolverFragment = 4001;

// Object paths in the loaded scene, with the panel paths built from the page paths. The tests
// append child names to them, so a renamed object in the scene has to be followed here.
const std::string kHeroes = "UIMain/英雄界面";
const std::string kWeapons = "UIMain/武器界面";
const std::string kHeroPanel = kHeroes + "/英雄介绍界面";
const std::string kWeaponPanel = kWeapons + "/武器介绍界面";

// The repository's resources with the configuration naming the test's server, and one file of the
// test's own in place of the repository's.
class OverridingLoader final : public ResourceLoader {
public:
    OverridingLoader(std::string config, std::string path, std::string content)
        : mConfig(std::move(config))
        , mPath(std::move(path))
        , mContent(std::move(content)) {}

    // Own files are converted from LoadAsString, so the binary and text forms cannot differ.
    // "Config_test.txt" is reported as absent even if the directory holds one; otherwise it could
    // compete with the configuration that names this test's server.
    std::optional<std::vector<std::uint8_t>> LoadAsBinary(std::string_view root,
                                                          std::string_view path) override {
        if (Own(path)) {
            const std::string text = LoadAsString(root, path);
            return std::vector<std::uint8_t>(text.begin(), text.end());
        }
        return path == "Config_test.txt" ? std::nullopt : mFiles.LoadAsBinary(root, path);
    }
    std::string LoadAsString(std::string_view root, std::string_view path) override {
        // The configuration is compared first, so an override whose path were also "Config.txt"
        // would never be returned.
        if (path == "Config.txt") {
            return mConfig;
        }
        if (path == mPath) {
            return mContent;
        }
        return path == "Config_test.txt" ? std::string() : mFiles.LoadAsString(root, path);
    }
    std::optional<std::vector<std::string>> LoadAsStringLines(std::string_view root,
                                                              std::string_view path) override {
        // Whatever is not the test's own goes to the file loader, which splits the lines its own
        // way; the splitting below concerns the two in-memory texts.
        if (!Own(path)) {
            return mFiles.LoadAsStringLines(root, path);
        }
        std::vector<std::string> lines;
        std::istringstream in(LoadAsString(root, path));
        // std::getline yields no extra empty line after a final newline: a table text of a header
        // and one row, each ending in "\n", gives exactly two lines. Empty text gives none.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    // The one place that decides which paths are served from memory. LoadAsString must have a
    // branch for each path accepted here, since the other two loaders call it after this check.
    bool Own(std::string_view path) const { return path == "Config.txt" || path == mPath; }

    std::string mConfig;
    std::string mPath;
    std::string mContent;
    FileSystemResourceLoader mFiles;
};

// Each test gets a fresh screen, but the inventory and the pages' event flags are static and
// outlive it. Open therefore resets them before signing in, and TearDown clears the inventory
// again for whichever test runs next in the process.
class RosterPagesTest : public testing::Test {
protected:
    void TearDown() override { PlayerPackageData::ResetForTests(); }

    // Signs in with the account's balances and items, the server answering from the account, and opens
    // "Main" on `tab`.
    void Open(int gameCurrency, int diamond, std::map<int, int> items, const std::string& tab) {
        // Templates and weapon resources are registered with this screen's engine before "Main" is
        // loaded further down, so they are in place when the pages are built.
        HeroTemplates::Register(screen.GetEngine().GetResources(), screen.GetEngine().GetLayers());
        weapon_templates::Register(screen.GetEngine().GetResources());
        Weapon::InitResources();
        testpeers::MainServerPlayer::Account account;
        account.gameCurrency = gameCurrency;
        account.diamond = diamond;
        // Copied before the move on the next line, which leaves `items` unspecified; the wait
        // below compares the client's inventory with this copy.
        const std::map<int, int> expected = items;
        account.items = std::move(items);
        account.heroes = {1001, 1002, 1003, 1004};
        account.weapons = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
        auto data = std::make_shared<PlayerData>();
        data->mGameCurrency = gameCurrency;
        data->mDiamond = diamond;
        // The inventory is emptied and its handlers are bound before the sign-in and the pushes,
        // so the messages that follow fill a clean inventory and none arrives unhandled.
        PlayerPackageData::ResetForTests();
        PlayerPackageData::BindHandlers();
        // Static flags keep the value an earlier test left. They go back to false before the scene
        // loads, so the new pages do not start from that value.
        UIMainHeroes::sIsAddEvent = false;
        UIMainWeapons::sIsAddEvent = false;
        // The account is known only here, hence the optional. Serving starts before the sign-in,
        // so requests made from then on are answered from this account.
        player.emplace(std::move(account));
        player->Serve(screen.GetServer());
        ASSERT_TRUE(screen.SignIn("玩家一", data));
        for (const auto& msg : player->StateMessages()) {
            ASSERT_TRUE(screen.GetServer().Push(msg));
        }
        // The pushed inventory, not the starting items held before it: every item as the account has it.
        ASSERT_TRUE(screen.WaitUntil([&expected] {
            // Units are compared by level and other items by number: {1001, 1} waits for level 1,
            // {3001, 10} for ten fragments. dynamic_cast of a null pointer gives null, so an item
            // that has not arrived yet reaches the null check below and simply keeps the wait
            // going.
            for (const auto& [id, value] : expected) {
                const auto* unit =
                    dynamic_cast<const PlayerPackageData::UnitData*>(PlayerPackageData::GetItemData(id));
                const auto* item = PlayerPackageData::GetItemData(id);
                if (item == nullptr || (unit != nullptr ? unit->level() : item->number) != value) {
                    return false;
                }
            }
            return true;
        }));
        ASSERT_TRUE(screen.Load("Main"));
        // The scene gets two steps before its menu is tapped, and the opened page twenty before a
        // test reads it.
        screen.Step(2);
        ASSERT_TRUE(screen.Tap("UIMain/菜单/" + tab));
        screen.Step(20);
    }

    // Gives the first text under the path, or an empty string when there is none. An expected ""
    // thus passes both for an empty text and for a path that yields no texts.
    std::string Text(const std::string& path) {
        const auto texts = screen.Texts(path);
        return texts.empty() ? std::string() : texts.front();
    }
    // The cells of a page as the grid lists them (their names are their item ids).
    std::vector<std::string> Cells(const std::string& page) {
        // Children are read in sibling order, which is the order the tests assert. Inactive
        // children are skipped, and a grid that is not found gives an empty list, so a wrong page
        // path shows up as a failed comparison and not as a crash.
        std::vector<std::string> names;
        const auto grid = engine::GameObject::Find(page + "/列表");
        for (std::size_t i = 0; grid && i < grid->GetChildCount(); ++i) {
            if (const auto cell = grid->GetChild(i); cell->IsActiveSelf()) {
                names.push_back(cell->GetName());
            }
        }
        return names;
    }
    std::string Toast() { return Text("UIMessageTip"); }

    MenuScreen screen;
    // Declared after the screen and so destroyed before it. It also serves as the server's view of
    // the account, which tests compare with what the client shows.
    std::optional<testpeers::MainServerPlayer> player;
};

TEST_F(RosterPagesTest, TheHeroesAreListedByQualityWithTheirLevelsLocksAndBadges) {
    // FireWaterfall can level up (10 of 10 fragments), KillerX can be unlocked (15 of 15), the others not.
    Open(0, 0, {{kFireWaterfall, 1}, {kRevolver, 1}, {3001, 10}, {kKillerXFragment, 15}, {3003, 3}}, "英雄");
    EXPECT_THAT(Cells(kHeroes), ElementsAre("1001", "1002", "1003", "1004"));
    EXPECT_THAT(screen.Texts(kHeroes + "/列表/1001"), ElementsAre("火瀑", "1级"));
    EXPECT_THAT(screen.Texts(kHeroes + "/列表/1002"), ElementsAre("杀手X", "未解锁"));
    EXPECT_TRUE(screen.IsShown(kHeroes + "/列表/1001/绿点"));
    EXPECT_TRUE(screen.IsShown(kHeroes + "/列表/1002/绿点"));
    EXPECT_FALSE(screen.IsShown(kHeroes + "/列表/1003/绿点"));
    // A locked cell swaps its icon for the grey one; both are checked because showing the two
    // together would also be wrong.
    EXPECT_TRUE(screen.IsShown(kHeroes + "/列表/1002/背景/灰度图标"));
    EXPECT_FALSE(screen.IsShown(kHeroes + "/列表/1002/背景/图标"));
    EXPECT_EQ(Text("UIMain/菜单/英雄/角标/绿点"), "2") << "a locked hero that can be unlocked counts too";
    EXPECT_EQ(Text("UIMain/菜单/武器/角标/绿点"), "") << "no weapon can move on: no badge";

    // The panel opens on the first cell, which alone is highlighted.
    EXPECT_EQ(Text(kHeroPanel + "/名字"), "火瀑");
    EXPECT_TRUE(screen.IsShown(kHeroes + "/列表/1001/被选择"));
    EXPECT_FALSE(screen.IsShown(kHeroes + "/列表/1002/被选择"));
    // Fragments alone bring up this button: 10 of 10 are held while the currency is 0 against 500.
    // The missing currency shows in the colour of the cost, not in the choice of button.
    EXPECT_TRUE(screen.IsShown(kHeroPanel + "/升级/能升级"));
    EXPECT_EQ(Text(kHeroPanel + "/升级/升级游戏币数量"), "500");
    EXPECT_EQ(screen.Find(kHeroPanel + "/升级/升级游戏币数量")->color, UICurrencyColor::GetNoEnoughColor())
        << "0 game currency against a cost of 500";
    // Enough fragments: the statistics show the differences to level 2.
    EXPECT_THAT(screen.Texts(kHeroPanel + "/属性"),
                ElementsAre("最大生命", "150", "+10", "移动速度", "5", "", "受创体积", "0.50", ""));
}

// Level 5 is the top of this hero's table. The 500 fragments are there to prove that a surplus
// brings back neither the badge nor the level-up button once no level is left.
TEST_F(RosterPagesTest, AHeroAtTheTopLevelShowsFullWithoutBadgeLevelUpOrBar) {
    Open(0, 0, {{kFireWaterfall, 5}, {kRevolver, 1}, {3001, 500}}, "英雄");
    EXPECT_THAT(screen.Texts(kHeroes + "/列表/1001"), ElementsAre("火瀑", "满级"));
    EXPECT_FALSE(screen.IsShown(kHeroes + "/列表/1001/绿点"));
    EXPECT_FALSE(screen.IsShown(kHeroPanel + "/升级"));
    EXPECT_FALSE(screen.IsShown(kHeroPanel + "/碎片进度条"));
    // The texts come in threes: name, value, difference to the next level. With no next level the
    // differences stay empty, as they do for a value that would not change.
    EXPECT_THAT(screen.Texts(kHeroPanel + "/属性"),
                ElementsAre("最大生命", "190", "", "移动速度", "5.20", "", "受创体积", "0.50", ""));
    // With nothing to move on, the tab's whole badge object is hidden, not just its number.
    EXPECT_FALSE(screen.IsShown("UIMain/菜单/英雄/角标"));
}

// Follows one unlock through both sides: the request takes 15 of the 20 fragments, the server's
// account gains the hero at level 1, the client's inventory drops to 5, and the cell and panel
// redraw from it.
TEST_F(RosterPagesTest, UnlockingAHeroThroughThePageOpensTheUnlockedPopUp) {
    Open(0, 0, {{kFireWaterfall, 1}, {kRevolver, 1}, {kKillerXFragment, 20}}, "英雄");
    ASSERT_TRUE(screen.Tap(kHeroes + "/列表/1002"));
    screen.Step(2);
    EXPECT_EQ(Text(kHeroPanel + "/名字"), "杀手X");
    EXPECT_EQ(Text(kHeroPanel + "/介绍"), "能力：移动速度快，善于绕后偷袭。");
    EXPECT_TRUE(screen.IsShown(kHeroes + "/列表/1002/被选择"));
    // Held over needed, and not capped: 20 fragments against the 15 of the unlock show as 20/15.
    EXPECT_EQ(Text(kHeroPanel + "/碎片进度条/碎片数量"), "20/15");
    // A locked hero shows the values of level 1 without differences.
    EXPECT_THAT(screen.Texts(kHeroPanel + "/属性"),
                ElementsAre("最大生命", "130", "", "移动速度", "5.80", "", "受创体积", "0.45", ""));
    ASSERT_TRUE(screen.Tap(kHeroPanel + "/解锁/能解锁"));
    // The result of this tap is ignored on purpose, because the button may already be gone. What
    // matters is the count of one request at the end of the test.
    screen.Tap(kHeroPanel + "/解锁/能解锁"); // a second tap, before or after the reply, sends nothing
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIHeroUnlocked/界面"); }));
    EXPECT_EQ(Text("UIHeroUnlocked/界面/面板/名字"), "杀手X");
    EXPECT_EQ(player->Item(kKillerX), 1);
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(kKillerXFragment), 5);
    screen.Step(2);
    EXPECT_THAT(screen.Texts(kHeroes + "/列表/1002"), ElementsAre("杀手X", "1级")) << "the cell follows";
    EXPECT_TRUE(screen.IsShown(kHeroPanel + "/升级/不能升级")) << "5 of 15 fragments for level 2";
    ASSERT_TRUE(screen.Tap("UIHeroUnlocked/界面/面板/关闭"));
    screen.Step(20);
    EXPECT_FALSE(screen.IsShown("UIHeroUnlocked/界面"));
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqUnlockHero).size(), 1u);
}

// Currency is plentiful at 100000, so the fragments are the one thing short: 3 of 10 for the
// level-up and 14 of 15 for the unlock, the latter just below its limit.
TEST_F(RosterPagesTest, TooFewFragmentsGiveTheirToastAndSendNothing) {
    Open(100000, 0, {{kFireWaterfall, 1}, {kRevolver, 1}, {3001, 3}, {kKillerXFragment, 14}}, "英雄");
    ASSERT_TRUE(screen.Tap(kHeroPanel + "/升级/不能升级"));
    screen.Step(2);
    EXPECT_EQ(Toast(), "升级碎片不足");
    ASSERT_TRUE(screen.Tap(kHeroes + "/列表/1002"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap(kHeroPanel + "/解锁/不能解锁"));
    screen.Step(2);
    EXPECT_EQ(Toast(), "解锁碎片不足");
    // A marker answered after the taps: when it is in, so would the requests be.
    screen.GetServer().On(MsgNoNS::Game::ReqHeartbeat, nullptr);
    NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqHeartbeat, 1));
    // These checks must stay behind the wait for the marker. Made right after the taps, they would
    // also pass while a request was still on its way.
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqUnlockHero).empty());
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqUpgradeHero).empty());
}

// The numbers in order: 100 held against 500 leaves 400 to exchange, which costs 4 of the 10
// diamonds, giving 500 and 6. The level-up then takes all 500. The revolver's 30 fragments are
// enough, so currency is the only obstacle.
TEST_F(RosterPagesTest, ALevelUpShortOfGameCurrencyGoesThroughTheExchangeAndItsFlyThenUpgrades) {
    Open(100, 10, {{kFireWaterfall, 1}, {kRevolver, 1}, {kRevolverFragment, 30}}, "武器");
    EXPECT_EQ(Text(kWeaponPanel + "/名字"), "左轮手枪");
    EXPECT_EQ(Text(kWeaponPanel + "/介绍"), "威力可靠的随身手枪。");
    ASSERT_TRUE(screen.Tap(kWeaponPanel + "/升级/能升级"));
    screen.Step(10);
    ASSERT_TRUE(screen.IsShown("UIDiamondExchangeGameCurrency/界面")) << "100 game currency against 500";
    EXPECT_THAT(Text("UIDiamondExchangeGameCurrency/界面/面板/消息"), testing::HasSubstr("400游戏币"));
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqUpgradeWeapon).empty());

    ASSERT_TRUE(screen.Tap("UIDiamondExchangeGameCurrency/界面/面板/确定"));
    const auto counter = UIGameCurrency::instance();
    // Waiting for the fly to start and then for its end separates two moments: the balances are
    // already final while it runs, whereas the top bar is read once it is over.
    ASSERT_TRUE(screen.WaitUntil([&] { return counter->获取游戏币->正在进行中; })) << "the exchange's fly";
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 500);
    EXPECT_EQ(MyPlayer::instance()->diamond(), 6);
    ASSERT_TRUE(screen.WaitUntil([&] { return !counter->获取游戏币->正在进行中; }));
    EXPECT_EQ(Text("UIMain/顶栏/游戏币"), "500");

    screen.Step(2);
    // White, unlike the first test's shortage colour, because 500 held now meets the cost of
    // exactly 500. The level-up is then asked for with a second tap.
    EXPECT_EQ(screen.Find(kWeaponPanel + "/升级/升级游戏币数量")->color, engine::Color::White());
    ASSERT_TRUE(screen.Tap(kWeaponPanel + "/升级/能升级"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIWeaponUpgrade/界面"); }));
    EXPECT_EQ(Text("UIWeaponUpgrade/界面/面板/名字"), "左轮手枪");
    EXPECT_EQ(Text("UIWeaponUpgrade/界面/面板/等级"), "2级");
    // Level 1 to 2 changes the damage and the reload time only.
    EXPECT_THAT(screen.Texts("UIWeaponUpgrade/界面/面板/属性"),
                ElementsAre("伤害", "20", "+1", "换弹匣CD", "1.50", "-0.05"));
    // Read from the server's account, not the client: the level was raised and the 500 taken
    // there, so the pop-up was not merely local.
    EXPECT_EQ(player->Item(kRevolver), 2);
    EXPECT_EQ(player->gameCurrency(), 0);
    screen.Step(2);
    EXPECT_THAT(screen.Texts(kWeapons + "/列表/2001"), ElementsAre("左轮手枪", "2级"));
}

// The exchange dialog opens even though 1 diamond cannot pay for it; the diamonds are checked when
// its OK is tapped. At that point it gives way to the shortage dialog, and neither request may
// have left the client.
TEST_F(RosterPagesTest, ALevelUpShortOfCurrencyAndDiamondsEndsInTheShortageDialog) {
    Open(100, 1, {{kFireWaterfall, 1}, {kRevolver, 1}, {kRevolverFragment, 30}}, "武器");
    ASSERT_TRUE(screen.Tap(kWeaponPanel + "/升级/能升级"));
    screen.Step(10);
    ASSERT_TRUE(screen.Tap("UIDiamondExchangeGameCurrency/界面/面板/确定"));
    screen.Step(20);
    EXPECT_TRUE(screen.IsShown("UINoEnoughDiamond/界面")) << "4 diamonds needed, 1 held";
    EXPECT_FALSE(screen.IsShown("UIDiamondExchangeGameCurrency/界面"));
    screen.GetServer().On(MsgNoNS::Game::ReqHeartbeat, nullptr);
    NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqHeartbeat, 1));
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqDiamondExchangeGameCurrency).empty());
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqUpgradeWeapon).empty());
}

TEST_F(RosterPagesTest, UnlockingAWeaponOpensItsPopUpAndAFailedUnlockOpensNone) {
    Open(0, 0, {{kFireWaterfall, 1}, {kRevolver, 1}, {4002, 10}}, "武器");
    // The order is not by id: 2004 comes after 2006. The page sorts by quality and then by the
    // weapons' own key, which RosterOrderTest below checks on small inputs.
    EXPECT_THAT(Cells(kWeapons), ElementsAre("2001", "2002", "2003", "2005", "2006", "2004", "2007", "2008"));
    // Fired directly on the client, without the server, because the account would grant this
    // unlock. It must come before the real one, while no pop-up has been opened yet.
    PlayerPackageData::weaponUnlockEvent().Fire(2002, false);
    screen.Step(5);
    EXPECT_FALSE(screen.IsShown("UIWeaponUnlocked/界面")) << "a failure shows nothing";
    ASSERT_TRUE(screen.Tap(kWeapons + "/列表/2002"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap(kWeaponPanel + "/解锁/能解锁"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIWeaponUnlocked/界面"); }));
    // Compared with the panel's name instead of a literal: the pop-up has to name the weapon that
    // is selected behind it.
    EXPECT_EQ(Text("UIWeaponUnlocked/界面/面板/名字"), Text(kWeaponPanel + "/名字"));
    EXPECT_EQ(player->Item(2002), 1);
}

TEST_F(RosterPagesTest, ALockedHeroWhoseTableHasNoLevelOneShowsNoStatistics) {
    // GhostSword's table with its unlock row only.
    Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                   std::make_unique<OverridingLoader>(
                       "AndroidConfigUrls=" + screen.GetHttp().Url("/config") + ";\n",
                       "PlayerData/Hero/GhostSwordLevel.csv",
                       "\"等级\",\"升级所需游戏币\",\"升级所需碎片\",\"最大生命\",\"移动速度\","
                       "\"受创体积\"\n0,0,40,200,5,0.5\n"));
    // Forgets tables parsed from the earlier loader. It belongs between Resource::Init and Open:
    // without it an already parsed GhostSword table could be used instead of the one-row text
    // above.
    TableStateBase::ResetAll();
    Open(0, 0, {{kFireWaterfall, 1}, {kRevolver, 1}}, "英雄");
    ASSERT_TRUE(screen.Tap(kHeroes + "/列表/1004"));
    screen.Step(2);
    EXPECT_EQ(Text(kHeroPanel + "/名字"), "鬼剑");
    EXPECT_TRUE(screen.Texts(kHeroPanel + "/属性").empty());
    // The row for level 0 carries the unlock cost, 40 fragments, and none are held. The statistics
    // need the row for level 1, which this table lacks, so they stay empty while the bar still
    // works.
    EXPECT_EQ(Text(kHeroPanel + "/碎片进度条/碎片数量"), "0/40") << "the unlock row still counts";
}

// The order within one quality, on entries of the suggested cases.
struct OrderCase {
    const char* what;
    std::vector<std::pair<int, ItemQuality>> entries; // item id, quality
    std::map<int, int> key;                           // item id -> the second key
    std::vector<int> expected;
};

// In the second case 2004 leads by its quality although its key, 900, is the highest; 2002 then
// precedes 2001 with 150 against 300. In the third, 2006 stays before 2005 at equal keys, which
// shows that ids do not break ties.
TEST(RosterOrderTest, QualityFirstThenTheKindsKey) {
    const std::vector<OrderCase> cases{
        {"heroes by id",
         {{2003, ItemQuality::绿色}, {2005, ItemQuality::蓝色}, {2001, ItemQuality::绿色}},
         {{2003, 2003}, {2005, 2005}, {2001, 2001}},
         {2005, 2001, 2003}},
        {"weapons cheapest first",
         {{2001, ItemQuality::蓝色}, {2002, ItemQuality::蓝色}, {2004, ItemQuality::无}},
         {{2001, 300}, {2002, 150}, {2004, 900}},
         {2004, 2002, 2001}},
        {"equal keys keep their order",
         {{2006, ItemQuality::绿色}, {2005, ItemQuality::绿色}},
         {{2006, 450}, {2005, 450}},
         {2006, 2005}},
    };
    for (const OrderCase& c : cases) {
        std::vector<UnitEntry> entries;
        for (const auto& [id, quality] : c.entries) {
            // Weapon entries serve the heroes' case too: the ordering is given its key from
            // outside, so the kind of unit makes no difference here.
            entries.push_back(std::make_shared<PlayerPackageData::WeaponData>(id, quality));
        }
        const auto sorted =
            RosterOrder(entries, [&](const PlayerPackageData::UnitData& e) { return c.key.at(e.itemId); });
        std::vector<int> ids;
        for (const auto& entry : sorted) {
            ids.push_back(entry->itemId);
        }
        EXPECT_EQ(ids, c.expected) << c.what;
    }
}

} // namespace
