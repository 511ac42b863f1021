// The menu screens drawn by the SDL2 software renderer under the dummy video driver, compared within a
// tolerance with the golden images beside this test (looked at when made): the login screen waiting for
// its retry button, "Main" on the game tab, and the hero upgrade pop-up over it.

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "support/GoldenImage.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UIHeroUpgrade.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIMainMenuTab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "menus" / "golden";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Text edges differ a little between font renderings; a wrong layout differs in many thousands.
constexpr int kAllowedPixels = 400;

struct ShotCase {
    const char* file;
    const char* scene;
    const char* tab; // the tab button tapped in "Main", none for the first tab
    bool upgrade;    // the hero upgrade pop-up over it
};

class MenuScreenshotTest : public testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        UILogin::是否首次登录 = false;
    }
    void TearDown() override {
        UILogin::是否首次登录 = true;
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }
};

TEST_P(MenuScreenshotTest, MatchesItsGoldenImage) {
    const ShotCase& shot = GetParam();
    const engine::EngineConfig config = OffscreenEngineConfig({kWidth, kHeight});
    engine::TestHost host(config);
    InstallCommonWindows();
    MenuScenes::Register(host.GetEngine().GetSceneManager());
    host.GetEngine().GetSceneManager().LoadScene(shot.scene);
    host.Step(3);
    if (shot.tab != nullptr) {
        const auto button = engine::GameObject::Find(std::string("UIMain/菜单/") + shot.tab);
        ASSERT_TRUE(button);
        button->GetComponent<UIMainMenuTab>()->Show();
        host.Step(30);
    }
    if (shot.upgrade) {
        UIHeroUpgrade::Show(1002, 2, 3);
        host.Step(30);
    }
    const auto image = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(image.has_value());
    ExpectMatchesGolden(*image, kGoldenDir / shot.file, kAllowedPixels);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenshotTest,
                         testing::Values(ShotCase{"login.png", "Login", nullptr, false},
                                         ShotCase{"main_game.png", "Main", nullptr, false},
                                         ShotCase{"hero_upgrade.png", "Main", nullptr, true}),
                         [](const testing::TestParamInfo<ShotCase>& param) {
                             std::string name = param.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
