// The store tab drawn by the SDL2 software renderer under the dummy video driver, with the gift-box
// purchase dialog open over it, compared within a tolerance with its golden image (looked at when made).
// The lists are the loopback main server's, handed to the store state directly; the clock stands still
// so the countdowns read the same in every run.

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/PlayerStoreData.h"
#include "support/GoldenImage.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UIBuyDialogs.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "menus" / "golden";
constexpr const char* kGolden = "store_gift_box.png";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kAllowedPixels = 400;

TEST(StoreScreenshotTest, TheStoreTabWithTheGiftBoxDialogMatchesItsGoldenImage) {
    Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                   std::make_unique<FileSystemResourceLoader>());
    TableStateBase::ResetAll();
    UILogin::是否首次登录 = false;
    platform::ScopedClock clock(
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 1, 12, 0, 0).Ticks()));
    PlayerStoreData::ResetForTests();
    UIMainStore::ResetForTests();

    const engine::EngineConfig config = OffscreenEngineConfig({kWidth, kHeight});
    engine::TestHost host(config);
    InstallCommonWindows();

    testpeers::MainServerPlayer player(testpeers::MainServerPlayer::Account{});
    testpeers::MainServerPeer peer;
    player.ServeStore(peer);
    for (const StoreID store : {StoreID::日常商店, StoreID::宝箱商店, StoreID::游戏币商店}) {
        PlayerStoreData::HandleResListOfStoreCommodity(player.StoreList(store));
    }
    PlayerStoreData::HandleResListOfActivityStoreCommodity(player.StoreList(StoreID::活动商店));

    MenuScenes::Register(host.GetEngine().GetSceneManager());
    host.GetEngine().GetSceneManager().LoadScene("Main");
    host.Step(3);
    const auto store = UIMainStore::instance();
    ASSERT_TRUE(store);
    store->Show();
    host.Step(10);
    const auto gifts = store->活动商店->Cells();
    ASSERT_EQ(gifts.size(), 5u);
    gifts[1]->OnClick(); // the gift cells come first: 5级, 10级, 15级礼包
    host.Step(30);
    ASSERT_TRUE(UIBuyGiftBox::instance()->界面->IsActiveInHierarchy());

    const auto image = host.GetEngine().GetWindow().CaptureScreenshot();
    UILogin::是否首次登录 = true;
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    TableStateBase::ResetAll();
    PlayerStoreData::ResetForTests();
    UIMainStore::ResetForTests();
    ASSERT_TRUE(image.has_value());
    ExpectMatchesGolden(*image, kGoldenDir / kGolden, kAllowedPixels);
}

} // namespace
