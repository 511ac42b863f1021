// The world of a running offline match as the window draws it, with the combat screen hidden: the SDL2
// software renderer under the dummy video driver at the interface's reference size. Every hero in view
// shows in its camp's colour where its body stands, the ground lies under the map's middle, and the
// picture is compared within a tolerance with the image checked in beside this test.

#include "app/AppTestSupport.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/OrbUtil.h"
#include "net/lockstep/LockstepHandlers.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/GoldenImage.h"
#include "support/ScreenHost.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "combat" / "golden" / "match_world.png";
constexpr int kMaxDifferingPixels = 2500;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb PixelAt(const engine::Image& image, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

// Whether some pixel within `radius` of (x, y) is close to `colour` (each channel within `tolerance`).
bool ColourNear(const engine::Image& image, int x, int y, int radius, Rgb colour, int tolerance) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
                continue;
            }
            const Rgb p = PixelAt(image, px, py);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

class MatchWorldScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { mMatch.reset(); }

    std::unique_ptr<OfflineMatchScreen> mMatch;
};

TEST_F(MatchWorldScreenshotTest, TheWorldOfARunningOfflineMatchShowsHeroesInTheirCampColours) {
    mMatch = std::make_unique<OfflineMatchScreen>(OffscreenEngineConfig({1280, 720}));
    ScreenHost& screen = mMatch->screen();
    ASSERT_TRUE(mMatch->Enter(OfflineMatchOptions::WithoutWeapons()));
    for (const auto& cell : UIChangeHero::instance()->英雄些) {
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
            cell->Select();
            break;
        }
    }
    ASSERT_TRUE(screen.WaitUntil([] { return MyGamePlayer::instance()->hero() != nullptr; }, 60 * 30));
    const auto weapons = UISelectInitialWeapon::instance();
    ASSERT_TRUE(screen.WaitUntil([&] { return weapons->界面->IsActiveSelf(); }));
    ASSERT_FALSE(weapons->武器些.empty());
    weapons->武器些.front()->Select();
    const auto gvg = MyGVG::instance()->gvg();
    ASSERT_TRUE(screen.WaitUntil([&] { return gvg->robots().size() >= 3; }, 60 * 20));
    screen.Step(90);
    // The world alone: the interface's canvas is put away for the picture.
    const auto root = engine::GameObject::Find(CombatScreen::kRootName);
    ASSERT_TRUE(root);
    root->SetActive(false);
    screen.Step();
    const auto shot = screen.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());

    // Where every hero's body stands, the pixels show its camp's colour (the body's upper face).
    const auto cameras = engine::Camera::GetAllCameras();
    ASSERT_FALSE(cameras.empty());
    const engine::Camera& camera = *cameras.front();
    int seen = 0;
    for (const auto& player : gvg->gamePlayers()) {
        const auto hero = player->combatPlayer() ? player->combatPlayer()->hero() : nullptr;
        if (!hero || hero->isDead()) {
            continue;
        }
        const CampId camp = hero->campId();
        const Rgb colour = camp == CampId::CampA ? Rgb{0x2F, 0x6F, 0xE0} : Rgb{0xE0, 0x3A, 0x2F};
        // The middle of the body's upper face, near the top of its two units.
        engine::Vector3 at = OrbUtil::Convert(hero->position());
        at.y = 1.85f;
        const engine::Vector3 top = camera.WorldToScreenPoint(at);
        if (top.z <= camera.GetNearClipPlane() || top.x < 16 || top.y < 16 || top.x > 1264 || top.y > 704) {
            continue;
        }
        ++seen;
        EXPECT_TRUE(ColourNear(*shot, static_cast<int>(top.x), static_cast<int>(top.y), 14, colour, 12))
            << hero->name() << " at " << top.x << "," << top.y;
    }
    EXPECT_GE(seen, 1) << "the local player's hero is in view";

    ExpectMatchesGolden(*shot, kGolden, kMaxDifferingPixels);
}

} // namespace
