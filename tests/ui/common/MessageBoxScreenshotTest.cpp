// The message box drawn by the SDL2 software renderer under the dummy video driver, compared within a
// tolerance with the golden image beside this test (looked at when made): a two-button box over an
// empty screen.

#include "engine/Color.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "support/GoldenImage.h"
#include "ui/common/UIMessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "common" / "golden" / "message_box.png";

TEST(MessageBoxScreenshotTest, ATwoButtonBoxMatchesTheGoldenImage) {
    const engine::EngineConfig config = OffscreenEngineConfig({640, 360});
    engine::TestHost host(config);

    UIMessageBox::ShowOkCancel("下载新版本", "发现新版本 1.2.0（12.5 MB），是否现在下载？", 0.0f, nullptr,
                               nullptr);
    host.Step(3);
    const auto shot = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    ASSERT_NO_FATAL_FAILURE(ExpectMatchesGolden(*shot, kGolden, 40));
    if (IsSkipped()) {
        return;
    }
    const auto pixel = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>((y * 640 + x) * 4);
        return engine::Color32{shot->rgba[at], shot->rgba[at + 1], shot->rgba[at + 2], shot->rgba[at + 3]};
    };
    // The box is 280 x 160 pixels around the centre; the "确定" button sits left of the centre at its foot
    // and is green, the "取消" button right of it and red.
    EXPECT_GT(pixel(262, 125).g, 120) << "the first button";
    EXPECT_GT(pixel(382, 125).r, 120) << "the second button";
    EXPECT_LT(pixel(20, 20).r, 60) << "the dimmed screen";
}

} // namespace
