// The box opening drawn by the SDL2 software renderer under the dummy video driver, compared within a
// tolerance with its golden image beside this test (looked at when made): a box of two fragments, game
// currency and diamonds, every cell revealed, over "Main".

#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "services/PlayerPackageData.h"
#include "support/GoldenImage.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIOpenBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "menus" / "golden";
constexpr const char* kFile = "box_opening.png";
constexpr int kAllowedPixels = 400;

class BoxScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        PlayerPackageData::ResetForTests();
        UILogin::是否首次登录 = false;
    }
    void TearDown() override {
        UILogin::是否首次登录 = true;
        PlayerPackageData::ResetForTests();
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }
};

TEST_F(BoxScreenshotTest, TheBoxOpeningMatchesItsGoldenImage) {
    const engine::EngineConfig config = OffscreenEngineConfig({1280, 720});
    engine::TestHost host(config);
    InstallCommonWindows();
    MenuScenes::Register(host.GetEngine().GetSceneManager());
    host.GetEngine().GetSceneManager().LoadScene("Main");
    host.Step(3);
    UIOpenBox::Show(5002, {{3002, 3, 6}, {4004, 0, 2}, {1, 1000, 350}, {2, 20, 5}, {3, 0, 1}});
    host.Step(150); // every cell has come (0.3 s, then one every 0.4 s) and faded in
    ASSERT_TRUE(UIOpenBox::instance()->是否显示完毕);
    const auto image = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(image.has_value());
    ExpectMatchesGolden(*image, kGoldenDir / kFile, kAllowedPixels);
}

} // namespace
