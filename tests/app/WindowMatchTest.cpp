// The client in a window, under SDL's dummy video driver and a clock that jumps from frame to frame:
// the window has the interface's reference size, the offline match is entered with the combat screen,
// whose touch source (with the desktop's keys) is the match's input, and the world is drawn.

#include "app/WindowMatch.h"

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "foundation/GameConfig.h"
#include "services/Login.h"
#include "ui/combat/TouchCombatInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

TEST(WindowMatchTest, TheWindowOpensAtTheReferenceSizeIntoAnOfflineMatch) {
    // Set before the window is made, since SDL reads its driver choice when it initialises; the
    // final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowMatchOptions options;
    options.resources = app_test::RepositoryResources();
    options.frames = 420;
    options.clock = std::make_shared<engine::ManualClock>();
    // The expectations in the callback count only if it runs, so this flag is checked afterwards.
    // A failed ASSERT inside the lambda leaves just the lambda, not the test.
    bool checked = false;
    options.beforeClosing = [&checked](engine::Engine& engine) {
        checked = true;
        const engine::ScreenSize size = engine.GetWindow().GetSize();
        EXPECT_EQ(size, (engine::ScreenSize{1280, 720}));
        EXPECT_EQ(engine.GetSceneManager().GetActiveScene().GetName(), "GVG");
        ASSERT_TRUE(MyGamePlayer::instance());
        EXPECT_TRUE(MyGamePlayer::instance()->gamePlayer()) << "the local player entered the match";
        EXPECT_TRUE(engine::HandleCast<TouchCombatInput>(CombatInput::instance()))
            << "the on-screen controls with the keys beside them";
        const auto shot = engine.GetWindow().CaptureScreenshot();
        ASSERT_TRUE(shot.has_value());
        int background = 0;
        // Steps through whole RGBA pixels and counts those with the exact colour 24, 26, 32. Fewer
        // than 460800 of the 921600 pixels may have it, so a frame showing nothing but that colour
        // fails.
        for (std::size_t i = 0; i + 3 < shot->rgba.size(); i += 4) {
            background += shot->rgba[i] == 24 && shot->rgba[i + 1] == 26 && shot->rgba[i + 2] == 32 ? 1 : 0;
        }
        EXPECT_LT(background, 1280 * 720 / 2) << "the world is drawn";
    };
    std::string why;
    const auto status = RunWindowMatch(options, why);
    // An empty status means the run gave no exit code, and why holds the reason; a status of 0 is
    // the normal end.
    ASSERT_TRUE(status.has_value()) << why;
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(checked);
    // Looked at only after the run has returned, because the callback above needs the player still
    // present.
    EXPECT_FALSE(MyGamePlayer::instance()) << "the match is left with the window";
}

TEST(WindowMatchTest, GivenAServerTheWindowOpensAtTheLoginScreenReadingItsConfiguration) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowMatchOptions options;
    options.resources = app_test::RepositoryResources();
    options.server = "http://127.0.0.1:1/config"; // nothing answers there
    options.frames = 30;
    options.clock = std::make_shared<engine::ManualClock>();
    bool checked = false;
    options.beforeClosing = [&checked](engine::Engine& engine) {
        checked = true;
        EXPECT_EQ(engine.GetSceneManager().GetActiveScene().GetName(), "Login");
        // The address is stored with a semicolon after it, so the expected text differs from the
        // option by that one character.
        EXPECT_EQ(GameConfig::localConfig().Get<std::string>("AndroidConfigUrls"),
                  "http://127.0.0.1:1/config;");
        EXPECT_FALSE(MyGVG::instance()) << "no offline match";
    };
    std::string why;
    const auto status = RunWindowMatch(options, why);
    ASSERT_TRUE(status.has_value()) << why;
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(checked);
    // The override is static and would outlive this run; left set, it could send a later window in
    // the same process to this address.
    EXPECT_TRUE(Login::sConfigUrlOverride.empty()) << "the address goes with the window";
}

} // namespace
