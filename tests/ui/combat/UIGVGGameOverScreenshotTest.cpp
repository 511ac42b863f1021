// The team match's result window at the end of its reveal, drawn by the SDL2 software renderer under
// the dummy video driver and compared within a tolerance with the image checked in beside this test.
#include "app/AppTestSupport.h"
#include "engine/Engine.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "net/messages/MatchMsgs.h"
#include "support/GoldenImage.h"
#include "ui/combat/UIGVGGameOver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "combat" / "golden" / "gvg_game_over.png";
constexpr int kMaxDifferingPixels = 400;

TEST(UIGVGGameOverScreenshotTest, TheEndOfTheRevealMatchesTheGoldenImage) {
    app_test::LoadRepositoryContent();
    const engine::EngineConfig config = OffscreenEngineConfig({960, 540});
    engine::TestHost host(config);
    const auto window = UIGVGGameOver::Build();
    host.Step();
    auto result = std::make_shared<Msgs::GVGResult>();
    result->playerName = "小明";
    result->isWin = true;
    result->winOrLosePDMag = Fix64(2);
    result->winOrLosePDNum = 6;
    result->rank = 1;
    result->rankPDNum = 3;
    result->killCount = 4;
    result->killCountPDNum = 2;
    result->maxContinuousKillCount = 2;
    result->maxContinuousKillCountPDNum = 1;
    result->isMVP = true;
    result->mvpPDNum = 5;
    result->totalPDNum = 17;
    result->lastLevel = 1;
    result->lastEXP = 40;
    result->addEXP = 30;
    window->Show(result);
    host.Step(60 * 12);
    const auto shot = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    ExpectMatchesGolden(*shot, kGolden, kMaxDifferingPixels);
}

} // namespace
