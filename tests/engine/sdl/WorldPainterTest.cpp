// The window's world drawing under SDL's dummy video driver, read back pixel by pixel: solids in their
// colour at their place and size, flat things under standing ones and the ground under everything
// whatever the list's order, shadows blended over the ground, sprites without a picture in their colour,
// lines as bands, effects that fade as they play, and a ground reaching behind the camera filling the view
// down to the screen's bottom edge.

#include "engine/DrawList.h"
#include "engine/Quaternion.h"
#include "engine/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using engine::Color;
using engine::DrawItem;
using engine::DrawList;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::RendererKind;
using engine::Vector3;

namespace {

std::shared_ptr<engine::sdl::SdlBackend> Offscreen(engine::ScreenSize size) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = size;
    options.offscreen = true;
    options.audio = false;
    return std::make_shared<engine::sdl::SdlBackend>(options);
}

// Straight down from 10 units above the origin, 10 pixels a unit on a 100 by 100 screen: world (x, z)
// is pixel (50 + 10 x, 50 + 10 z) counted from the bottom left.
engine::CameraRecord TopDown() {
    engine::CameraRecord camera;
    camera.position = {0.0f, 10.0f, 0.0f};
    camera.rotation = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    camera.orthographic = true;
    camera.orthographicSize = 5.0f;
    camera.pixelRect = {0.0f, 0.0f, 100.0f, 100.0f};
    return camera;
}

DrawItem Shape(const char* shape, Matrix4x4 world, Color color) {
    DrawItem item;
    item.kind = RendererKind::Shape;
    item.picture = shape;
    item.world = world;
    item.color = color;
    return item;
}

const Quaternion kLying = Quaternion::Euler(90.0f, 0.0f, 0.0f); // a quad or sprite flat on the ground

struct Rgb {
    int r;
    int g;
    int b;
};

Rgb Pixel(const engine::Image& image, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

void ExpectPixel(const engine::Image& image, int x, int y, Rgb expected, const char* what) {
    const Rgb p = Pixel(image, x, y);
    EXPECT_NEAR(p.r, expected.r, 3) << what;
    EXPECT_NEAR(p.g, expected.g, 3) << what;
    EXPECT_NEAR(p.b, expected.b, 3) << what;
}

TEST(WorldPainterTest, ItemsAreDrawnInPlaceInTheirColoursGroundFirstAndStandingThingsOnTop) {
    auto backend = Offscreen({100, 100});
    DrawList frame;
    frame.cameras.push_back(TopDown());
    // The obstacle and the line come before the ground in the list; the ground must not cover them.
    frame.items.push_back(Shape("Cube", Matrix4x4::TRS({-2, 1, -2}, {}, {2, 2, 2}), {0.5f, 0.5f, 0.5f, 1}));
    DrawItem line;
    line.kind = RendererKind::Line;
    line.points = {{-4, 0.5f, 3}, {4, 0.5f, 3}};
    line.width = 0.4f;
    line.color = {1, 1, 0, 1};
    frame.items.push_back(line);
    frame.items.push_back(
        Shape("Quad", Matrix4x4::TRS({2, 0.02f, 2}, kLying, {2, 2, 1}), {0, 0, 0, 0.5f})); // a shadow
    DrawItem sprite;
    sprite.kind = RendererKind::Sprite; // without a picture: drawn as its colour
    sprite.world = Matrix4x4::TRS({2, 0.03f, -2}, kLying, {2, 2, 1});
    sprite.color = {1, 0, 0, 1};
    frame.items.push_back(sprite);
    frame.items.push_back(Shape("Cube", Matrix4x4::TRS({0, 0.005f, 0}, {}, {8, 0.01f, 8}),
                                {0.2f, 0.6f, 0.2f, 1})); // the ground
    backend->Submit(frame);
    const auto shot = backend->CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());

    const Rgb ground{51, 153, 51};
    ExpectPixel(*shot, 30, 30, {128, 128, 128}, "the obstacle's upper face over the ground");
    ExpectPixel(*shot, 50, 50, ground, "the ground");
    ExpectPixel(*shot, 70, 70, {26, 77, 26}, "the shadow blended over the ground");
    ExpectPixel(*shot, 70, 30, {255, 0, 0}, "the sprite in its colour");
    ExpectPixel(*shot, 50, 80, {255, 255, 0}, "the line across");
    ExpectPixel(*shot, 50, 84, ground, "the line is 4 pixels wide");
    ExpectPixel(*shot, 5, 5, {24, 26, 32}, "beyond the ground: the background");
    ExpectPixel(*shot, 30, 42, ground, "the obstacle is 2 units wide");
}

TEST(WorldPainterTest, AnEffectShowsWhenItStartsAndIsGoneWhenItHasPlayed) {
    auto backend = Offscreen({100, 100});
    DrawList frame;
    frame.cameras.push_back(TopDown());
    DrawItem burst;
    burst.kind = RendererKind::Particles;
    burst.world = Matrix4x4::TRS({0, 0.5f, 0}, {}, {1, 1, 1});
    burst.width = 2.0f;
    burst.color = {1, 1, 1, 1};
    frame.items.push_back(burst);
    for (const float progress : {0.0f, 1.0f}) {
        frame.items[0].progress = progress;
        backend->Submit(frame);
        const auto shot = backend->CaptureScreenshot();
        ASSERT_TRUE(shot.has_value());
        const Rgb centre = Pixel(*shot, 50, 50);
        if (progress == 0.0f) {
            EXPECT_GT(centre.r, 120) << "a bright disc where it starts";
            ExpectPixel(*shot, 50, 65, {24, 26, 32}, "8 pixels across at the start, then growing");
        } else {
            ExpectPixel(*shot, 50, 50, {24, 26, 32}, "nothing left when it has played");
        }
    }
}

TEST(WorldPainterTest, AGroundReachingBehindTheCameraFillsTheViewToTheBottomEdge) {
    auto backend = Offscreen({160, 90});
    DrawList frame;
    engine::CameraRecord camera;
    camera.position = {0.0f, 10.0f, -6.0f};
    camera.rotation = Quaternion::LookRotation(Vector3{0.0f, -10.0f, 6.0f});
    camera.fieldOfView = 50.0f;
    camera.pixelRect = {0.0f, 0.0f, 160.0f, 90.0f};
    frame.cameras.push_back(camera);
    frame.items.push_back(
        Shape("Cube", Matrix4x4::TRS({0, 0.005f, 0}, {}, {400, 0.01f, 400}), {0.2f, 0.6f, 0.2f, 1}));
    backend->Submit(frame);
    const auto shot = backend->CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    for (const int x : {0, 80, 159}) {
        for (const int y : {0, 45, 89}) {
            ExpectPixel(*shot, x, y, {51, 153, 51}, "all ground");
        }
    }
}

} // namespace
