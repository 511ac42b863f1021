// The SDL2 back end under SDL's dummy video driver: a golden screenshot of a demo window with Chinese
// text drawn by the software renderer, text widths that match what the window draws, the mixer's refused
// plays, and the PNG round trip and comparison the screenshot harness uses.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/SoundClip.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

using engine::Color;
using engine::Vector2;
using namespace engine::ui;

namespace {

// Built from the source directory set at compile time, so a golden image written by a test lands
// in the source tree whatever the working directory. The two paths below are built from this one
// and must stay after it.
const std::filesystem::path kGoldenFolder =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "engine" / "sdl" / "golden";
const std::filesystem::path kGolden = kGoldenFolder / "demo_window.png";
const std::filesystem::path kTransformedGolden = kGoldenFolder / "transformed_demo.png";

// The driver variables are set before the backend is built, because SDL reads them when its video
// and audio start. The last argument of 1 overwrites a value already in the environment, so a
// desktop session cannot bring up a real window or sound device.
std::shared_ptr<engine::sdl::SdlBackend> Offscreen(engine::ScreenSize size, bool audio = false,
                                                   int channels = 8) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = size;
    options.offscreen = true;
    options.audio = audio;
    options.channels = channels;
    return std::make_shared<engine::sdl::SdlBackend>(options);
}

// One backend object serves as renderer, window and audio device. The tests keep their own shared
// pointer to it, so they can also call it directly.
engine::EngineConfig WithBackend(const std::shared_ptr<engine::sdl::SdlBackend>& backend) {
    engine::EngineConfig config;
    config.renderer = backend;
    config.window = backend;
    config.audioDevice = backend;
    return config;
}

// Both anchors sit on the parent's lower-left corner, so the centre is measured from there and the
// size is absolute. The demo panel, centred at (160, 90) and 300 by 160 large, therefore leaves a
// margin of 10 on each side of a 320 by 180 canvas.
engine::Handle<engine::GameObject> Box(const std::string& name, engine::Handle<engine::GameObject> parent,
                                       Vector2 centre, Vector2 size) {
    auto object = engine::GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    return object;
}

// A small dialog: a dark panel, a title, two lines of rich text, a half-full bar and a button.
void BuildDemoWindow() {
    auto canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    // The reference resolution equals the size of the test's window, so one layout unit is one
    // pixel.
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({320, 180});
    auto panel = Box("Panel", canvasObject, {160, 90}, {300, 160});
    panel->AddComponent<Image>()->SetColor({0.15f, 0.2f, 0.3f, 1.0f});
    auto title = Box("Title", panel, {150, 140}, {280, 30})->AddComponent<Text>();
    title->SetText("对战结束");
    title->SetFontSize(20);
    title->SetAlignment(TextAnchor::MiddleCenter);
    auto body = Box("Body", panel, {150, 90}, {280, 50})->AddComponent<Text>();
    body->SetText("击杀 <color=#FF4040FF>12</color>\n金币 <color=#FFD700FF>350</color>");
    body->SetFontSize(14);
    auto bar = Box("Bar", panel, {150, 55}, {200, 10});
    bar->AddComponent<Image>()->SetColor({0.05f, 0.05f, 0.05f, 1.0f});
    // The fill has the bar's size and sits at its middle, so it covers the bar exactly; at an
    // amount of 0.5 it shows 100 of its 200 units.
    auto fill = Box("Fill", bar, {100, 5}, {200, 10})->AddComponent<Image>();
    fill->SetColor(Color::Green());
    fill->SetType(ImageType::Filled);
    fill->SetFillAmount(0.5f);
    auto button = Box("Button", panel, {150, 25}, {100, 26});
    button->AddComponent<Image>()->SetColor({0.9f, 0.6f, 0.1f, 1.0f});
    // The centre is half the button's size, so the label covers the button and its middle
    // alignment centres the text on it.
    auto label = Box("Label", button, {50, 13}, {100, 26})->AddComponent<Text>();
    label->SetText("确定");
    label->SetFontSize(14);
    label->SetColor(Color::Black());
    label->SetAlignment(TextAnchor::MiddleCenter);
}

TEST(ScreenshotTest, DemoWindowWithChineseTextMatchesTheGoldenImage) {
    auto backend = Offscreen({320, 180});
    engine::TestHost host(WithBackend(backend));
    BuildDemoWindow();
    // Frames have to run first, as the screenshot shows what has been drawn.
    host.Step(3);
    const auto shot = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    // On a first run the picture becomes the reference, and the test is skipped rather than
    // passed, because nothing was compared. Deleting the file is the way to renew it after an
    // intended change in drawing.
    if (!std::filesystem::exists(kGolden)) {
        ASSERT_TRUE(engine::sdl::SavePng(*shot, kGolden));
        GTEST_SKIP() << "no golden image yet: written to " << kGolden << "; look at it and commit it";
    }
    const auto golden = engine::sdl::LoadPng(kGolden);
    ASSERT_TRUE(golden.has_value());
    // A pixel may differ by up to 8 in a channel without counting, and 40 of the 57,600 pixels may
    // differ by more. This leaves room for small differences in glyph edges.
    const auto difference = engine::sdl::CompareImages(*shot, *golden, 8);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_LE(difference.differingPixels, 40) << "largest channel difference " << difference.largestDelta;
    // Keeps the picture that failed for comparison by eye. The limit check above does not end the
    // test, which is why this step is reached.
    if (difference.differingPixels > 40) {
        engine::sdl::SavePng(*shot, std::filesystem::temp_directory_path() / "demo_window.actual.png");
    }
    // The text really is drawn: the title's area holds light pixels on the dark panel.
    int light = 0;
    for (int y = 120; y < 150; ++y) {
        for (int x = 40; x < 280; ++x) {
            // Reads the red byte of each pixel, four bytes apart; the panel's own red is only
            // about 38, so it cannot pass 200.
            light += shot->rgba[static_cast<std::size_t>((y * 320 + x) * 4)] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 50);
}

// Scaled, turned and wrapped elements: a pop-in panel at 1.5 times its size with its caption, a plain
// mark turned a quarter clockwise and a badge turned 30 degrees with its text, and a notice that wraps
// Chinese and Latin text within its width.
void BuildTransformedDemo() {
    auto canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({320, 180});
    auto pop = Box("Pop", canvasObject, {70, 120}, {80, 40});
    pop->AddComponent<Image>()->SetColor({0.2f, 0.5f, 0.8f, 1.0f});
    // Scaling works around the centre (70, 120), so the 80 by 40 panel grows to span x 10 to 130
    // and y 90 to 150. The caption is its child and must grow with it.
    pop->GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
    auto caption = Box("Caption", pop, {40, 20}, {80, 40})->AddComponent<Text>();
    caption->SetText("奖励");
    caption->SetFontSize(14);
    caption->SetAlignment(TextAnchor::MiddleCenter);
    auto mark = Box("Mark", canvasObject, {70, 40}, {60, 12});
    mark->AddComponent<Image>()->SetColor({0.9f, 0.3f, 0.2f, 1.0f});
    // A negative angle about z turns clockwise on screen. The 60 by 12 mark then spans x 64 to 76
    // and y 10 to 70.
    mark->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, -90));
    auto badge = Box("Badge", canvasObject, {150, 45}, {60, 24});
    badge->AddComponent<Image>()->SetColor({0.95f, 0.75f, 0.1f, 1.0f});
    // A positive angle turns the other way. The label is a child of the badge and gets no rotation
    // of its own, so its tilt has to come from the parent.
    badge->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 30));
    auto badgeText = Box("Label", badge, {30, 12}, {60, 24})->AddComponent<Text>();
    badgeText->SetText("NEW");
    badgeText->SetFontSize(12);
    badgeText->SetColor(Color::Black());
    badgeText->SetAlignment(TextAnchor::MiddleCenter);
    auto notice = Box("Notice", canvasObject, {250, 90}, {120, 160});
    notice->AddComponent<Image>()->SetColor({0.12f, 0.14f, 0.2f, 1.0f});
    // The text box stays 5 units inside the notice on each side, and its width of 110 is where the
    // lines must break.
    auto body = Box("Body", notice, {60, 80}, {110, 150})->AddComponent<Text>();
    body->SetText("每日登录可领取<color=#FFD700FF>Diamond</color>奖励，连续七天 login bonus 翻倍。");
    body->SetFontSize(12);
    body->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
}

TEST(ScreenshotTest, ScaledTurnedAndWrappedElementsMatchTheGoldenImage) {
    auto backend = Offscreen({320, 180});
    engine::TestHost host(WithBackend(backend));
    BuildTransformedDemo();
    host.Step(3);
    const auto shot = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    // As with the other golden image, a missing file is written and the test skipped, so the new
    // picture has to be looked at before it counts.
    if (!std::filesystem::exists(kTransformedGolden)) {
        ASSERT_TRUE(engine::sdl::SavePng(*shot, kTransformedGolden));
        GTEST_SKIP() << "no golden image yet: written to " << kTransformedGolden
                     << "; look at it and commit it";
    }
    const auto golden = engine::sdl::LoadPng(kTransformedGolden);
    ASSERT_TRUE(golden.has_value());
    const auto difference = engine::sdl::CompareImages(*shot, *golden, 8);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_LE(difference.differingPixels, 40) << "largest channel difference " << difference.largestDelta;
    if (difference.differingPixels > 40) {
        engine::sdl::SavePng(*shot, std::filesystem::temp_directory_path() / "transformed_demo.actual.png");
    }
    // Finds a pixel in an image 320 wide with four bytes each: (15, 100) starts at byte 128060.
    // The coordinates are not checked, so callers must keep x below 320 and y below 180.
    const auto pixel = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>((y * 320 + x) * 4);
        return engine::Color32{shot->rgba[at], shot->rgba[at + 1], shot->rgba[at + 2], shot->rgba[at + 3]};
    };
    // The pop-in covers 120 x 60 around its centre; the turned mark stands 60 high and 12 wide.
    EXPECT_GT(pixel(15, 100).b, 150) << "inside the scaled panel, outside its laid-out size";
    // Unturned, the mark would reach only from y 34 to 46, so red at 65 proves the turn. Its own
    // red is about 230.
    EXPECT_GT(pixel(70, 65).r, 200) << "the mark's upper end, turned upright";
    // Unturned, the mark would span x 40 to 100 and cover this point; turned, it ends at 76.
    EXPECT_LT(pixel(95, 40).r, 100) << "where the mark lay before its turn";
}

TEST(ScreenshotTest, ComparisonCountsPixelsBeyondTheToleranceAndRefusesOtherSizes) {
    // Four pixels of four bytes, with every channel at 100.
    engine::Image a{2, 2, std::vector<std::uint8_t>(16, 100)};
    engine::Image b = a;
    b.rgba[0] = 105; // within
    // Byte 6 is the blue of the second pixel and is off by 30. Byte 0 belongs to the first pixel
    // and is off by 5, under the tolerance of 8, so one pixel counts.
    b.rgba[6] = 130; // beyond
    const auto difference = engine::sdl::CompareImages(a, b, 8);
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.differingPixels, 1);
    EXPECT_EQ(difference.largestDelta, 30);
    // One by four also makes 16 bytes, so the refusal has to come from the width and height and
    // not from the length of the data.
    EXPECT_FALSE(
        engine::sdl::CompareImages(a, engine::Image{1, 4, std::vector<std::uint8_t>(16, 100)}, 8).sameSize);

    const auto file = std::filesystem::temp_directory_path() / "cs_client_png_roundtrip.png";
    // The colour bytes under the zero alpha must come back unchanged as well, since the whole
    // buffer is compared.
    b.rgba[3] = 0; // a transparent pixel survives too
    ASSERT_TRUE(engine::sdl::SavePng(b, file));
    const auto back = engine::sdl::LoadPng(file);
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, b.rgba) << "rows keep their bottom-first order";
    // Nine pixels need 36 bytes and none are given, so saving must report failure.
    EXPECT_FALSE(engine::sdl::SavePng(engine::Image{3, 3, {}}, file)) << "pixels that do not fit the size";
}

TEST(ScreenshotTest, MeasuredWidthsMatchTheRenderedText) {
    // SDL_ttf has to be running before a font can be opened, and the test does not start it
    // itself, so the backend is created first and held until the end.
    auto backend = Offscreen({64, 64});
    for (const char* text : {"对战结束", "Kills 12", "金币 350，好！"}) {
        // Opens the same font file at the same size as the measurement; otherwise the two widths
        // could not be compared.
        TTF_Font* font = TTF_OpenFont(TextMetrics::FontFile().c_str(), 18);
        ASSERT_NE(font, nullptr);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(surface, nullptr);
        EXPECT_FLOAT_EQ(TextMetrics::MeasureWidth(text, 18), static_cast<float>(surface->w)) << text;
        // The test owns both the surface and the font, and releases them on each pass of the loop.
        SDL_FreeSurface(surface);
        TTF_CloseFont(font);
    }
}

// A WAV file of silence, `samples` long, 16-bit mono at 22050 Hz.
void WriteSilence(const std::filesystem::path& file, int samples) {
    std::ofstream out(file, std::ios::binary);
    // Writes the number's bytes as they lie in memory. WAV fields are little-endian, so this
    // relies on a little-endian machine.
    const auto u32 = [&out](std::uint32_t v) {
        out.write(reinterpret_cast<const char*>(&v), 4);
    };
    const auto u16 = [&out](std::uint16_t v) {
        out.write(reinterpret_cast<const char*>(&v), 2);
    };
    // Each mono sample takes two bytes, so 22050 samples make 44100 bytes, or one second.
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk holds 16 bytes, in a fixed order: PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame and bits per sample. The byte rate is 22050 * 2 = 44100, so
    // these must change together.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Zero is the resting level of signed 16-bit samples.
    const std::vector<char> silence(bytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

TEST(ScreenshotTest, TheMixerRefusingAPlayIsLoggedAndCounted) {
    auto backend = Offscreen({64, 64}, true, 1);
    engine::TestHost host(WithBackend(backend));
    const auto file = host.GetDataDirectory() / "beep.wav";
    // A full second of sound keeps the only channel busy while the second event of the same batch
    // is handled. A very short clip could end first and free the channel.
    WriteSilence(file, 22050);
    host.GetEngine().GetResources().Add<engine::SoundClip>(
        "beep", std::make_shared<engine::SoundClip>("beep", 1.0f, file));
    // Two different sources ask for the same clip, so the second is a play of its own. The events
    // go straight to the backend, without a step of the engine.
    std::vector<engine::SoundEvent> events(2);
    events[0].clip = "beep";
    events[0].source = 1;
    events[1].clip = "beep";
    events[1].source = 2;
    backend->Submit(events);
    EXPECT_EQ(backend->GetRefusedPlays(), 1) << "one channel: the second play finds none free";
}

TEST(ScreenshotTest, WorldPointsOffScreenOrAtInfinityAreNotMarked) {
    auto backend = Offscreen({64, 64});
    engine::DrawList frame;
    const float inf = std::numeric_limits<float>::infinity();
    // The value -3.0e9 is finite but below the range of a 32-bit int, so a test for infinity or
    // NaN alone would let it through. The last point is the only one that may be drawn.
    for (const engine::Vector3 screen :
         {engine::Vector3{inf, 10.0f, 1.0f}, engine::Vector3{-3.0e9f, 10.0f, 1.0f},
          engine::Vector3{10.0f, std::nanf(""), 1.0f}, engine::Vector3{32.0f, 32.0f, 1.0f}}) {
        engine::DrawItem item;
        item.screen = screen;
        item.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        frame.items.push_back(item);
    }
    backend->Submit(frame); // under the sanitizers, a cast of such a point to pixels was undefined
    const auto shot = backend->CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    std::size_t lit = 0;
    // Counts pure white pixels and ignores alpha. A bad point pulled to the screen's edge instead
    // of being dropped would raise the count above 36.
    for (std::size_t i = 0; i + 3 < shot->rgba.size(); i += 4) {
        lit += shot->rgba[i] == 255 && shot->rgba[i + 1] == 255 && shot->rgba[i + 2] == 255 ? 1 : 0;
    }
    EXPECT_EQ(lit, 36u) << "only the point on screen is marked, 6 by 6 pixels";
}

} // namespace

namespace {

TEST(SdlInputTest, EventsBecomeKeysTextFingersMouseAndAQuit) {
    auto backend = Offscreen({200, 100});
    // The host ties the backend to an engine, which is where the quit request at the end must
    // arrive.
    engine::TestHost host(WithBackend(backend));
    // SDL copies the event into its queue, so passing a local one is fine. A return of 1 means
    // queued; 0 would mean that a filter dropped it.
    const auto push = [](SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Only the key symbol is set and the scancode stays zero, so the key has to be recognised by
    // its symbol.
    key.key.keysym.sym = SDLK_w;
    push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed-size array, so the copy is bounded and always ends with
    // a zero byte.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "你好");
    push(text);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    // Finger positions are fractions of the window: 0.25 * 200 gives x 50, and 0.25 * 100 from the
    // top gives y 75 from the bottom.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f; // from the top
    push(finger);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    // Mouse positions come in pixels from the top, so 30 becomes 100 - 30 = 70.
    motion.motion.y = 30;
    push(motion);

    engine::InputState state;
    // The same state goes into both polls, which shows what is carried over, the held key, and
    // what is cleared, the typed text.
    backend->Poll(state);
    EXPECT_TRUE(state.IsHeld(engine::KeyCode::W));
    EXPECT_EQ(state.text, "你好");
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_EQ(state.touches[0].id, 3);
    EXPECT_FLOAT_EQ(state.touches[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(state.touches[0].position.y, 75.0f) << "y up from the bottom";
    EXPECT_FLOAT_EQ(state.mousePosition.y, 70.0f);

    // The event is reused with its finger id of 3, which is how the lifted finger is matched to
    // the touch to remove.
    finger.type = SDL_FINGERUP;
    push(finger);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    backend->Poll(state);
    EXPECT_TRUE(state.touches.empty());
    EXPECT_TRUE(state.text.empty()) << "typed text is handed over once";
    EXPECT_TRUE(state.IsHeld(engine::KeyCode::W)) << "held until it comes up";
    EXPECT_TRUE(host.GetEngine().GetApplication().IsQuitRequested()) << "closing the window quits";
}

} // namespace
