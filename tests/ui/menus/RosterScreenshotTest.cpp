// The heroes and weapons tabs of "Main" and a weapon's upgrade pop-up, drawn by the SDL2 software
// renderer under the dummy video driver with an inventory of owned, locked, levelled and full cells, and
// compared within a tolerance with the golden images beside this test (looked at when made).

#include "client/HeroTemplates.h"
#include "client/WeaponTemplates.h"
#include "combat/Weapon.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/PlayerPackageData.h"
#include "support/GoldenImage.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIMainMenuTab.h"
#include "ui/menus/UIUnitPopups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "menus" / "golden";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Text edges differ a little between font renderings; a wrong layout differs in many thousands.
constexpr int kAllowedPixels = 400;

struct RosterShot {
    const char* file;
    const char* tab;
    bool upgrade; // the weapon upgrade pop-up over it
};

class RosterScreenshotTest : public testing::TestWithParam<RosterShot> {
protected:
    void SetUp() override {
        Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        UILogin::是否首次登录 = false;
        PlayerPackageData::ResetForTests();
    }
    void TearDown() override {
        PlayerPackageData::ResetForTests();
        UILogin::是否首次登录 = true;
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }
};

TEST_P(RosterScreenshotTest, MatchesItsGoldenImage) {
    const RosterShot& shot = GetParam();
    const engine::EngineConfig config = OffscreenEngineConfig({kWidth, kHeight});
    engine::TestHost host(config);
    HeroTemplates::Register(host.GetEngine().GetResources(), host.GetEngine().GetLayers());
    weapon_templates::Register(host.GetEngine().GetResources());
    Weapon::InitResources();
    // Heroes: one a level short of its fragments, one ready to unlock, one at the top level; weapons:
    // one ready for its next level, one at level 3, one locked with a few fragments.
    PlayerPackageData::HandleCmdPackageItems(
        std::make_shared<Msgs::CmdPackageItems>(std::vector<std::pair<std::int32_t, std::int32_t>>{
            {1001, 2}, {1003, 5}, {3001, 12}, {3002, 15}, {2001, 1}, {2004, 3}, {4001, 10}, {4002, 4}}));
    InstallCommonWindows();
    MenuScenes::Register(host.GetEngine().GetSceneManager());
    host.GetEngine().GetSceneManager().LoadScene("Main");
    host.Step(3);
    const auto button = engine::GameObject::Find(std::string("UIMain/菜单/") + shot.tab);
    ASSERT_TRUE(button);
    button->GetComponent<UIMainMenuTab>()->Show();
    host.Step(30);
    if (shot.upgrade) {
        UIWeaponUpgrade::Show(2001, 1, 2);
        host.Step(30);
    }
    const auto image = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(image.has_value());
    ExpectMatchesGolden(*image, kGoldenDir / shot.file, kAllowedPixels);
}

INSTANTIATE_TEST_SUITE_P(Screens, RosterScreenshotTest,
                         testing::Values(RosterShot{"roster_heroes.png", "英雄", false},
                                         RosterShot{"roster_weapons.png", "武器", false},
                                         RosterShot{"roster_weapon_upgrade.png", "武器", true}),
                         [](const testing::TestParamInfo<RosterShot>& param) {
                             std::string name = param.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
