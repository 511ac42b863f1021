#pragma once

// RoadScreen: the client's engine for the headless road. The engine draws each frame with the SDL2
// software renderer into an offscreen surface of the interface's reference size (1280x720) and keeps the
// last frame's draw list beside it, so that the road finds the screen's elements by object path, as the
// frame drew them ("UIMain/菜单/英雄"), and taps them with a simulated pointer or holds simulated keys.
// The data folder is a fresh temporary one (a first start), removed afterwards; the clock is the
// engine's manual one, moved on by the road: fixed frames of 1/60 s while the screens' own timelines
// run, frames of the real time elapsed while a server's answer is awaited. Every wait is bounded in
// frames and in real time.

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/TestHost.h"
#include "engine/ui/InputSimulator.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {
class SdlBackend;
}

namespace road {

class LastFrameRenderer;

class RoadScreen {
public:
    static constexpr engine::ScreenSize kSize{1280, 720};

    // The engine over the content folder `resources` (the one holding "GVG/"). Throws when the
    // offscreen renderer cannot start.
    explicit RoadScreen(const std::filesystem::path& resources);
    ~RoadScreen();
    RoadScreen(const RoadScreen&) = delete;
    RoadScreen& operator=(const RoadScreen&) = delete;

    engine::Engine& GetEngine() { return mHost->GetEngine(); }
    engine::ui::InputSimulator& GetInput() { return *mInput; }
    std::string ActiveScene();

    // One frame of 1/60 s, or `frames` of them.
    void Step(int frames = 1);
    // Fixed frames of 1/60 s, as fast as they run, until `done()` holds: false after `maxFrames` frames
    // or `limit` of real time.
    bool WaitFrames(const std::function<bool()>& done, int maxFrames, std::chrono::milliseconds limit);
    // Frames of the real time since the previous one (at most 1/15 s each, so that a slow frame does
    // not jump the screens' timelines), until `done()` holds: false after `limit` of real time.
    bool WaitRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // The last frame's record of the element at `path` (the first drawn there).
    std::optional<engine::UiDrawItem> Find(std::string_view path) const;
    // Whether the last frame drew the element at `path` or anything below it.
    bool IsShown(std::string_view path) const;
    // The texts drawn at `path` and below it in the last frame, in drawing order.
    std::vector<std::string> Texts(std::string_view path) const;
    // The paths of the elements the last frame drew, in drawing order.
    std::vector<std::string> DrawnPaths() const;
    // A tap at the centre of the element at `path` as last drawn: press, a frame, release, a frame.
    // False, and no tap, when the last frame did not draw it.
    bool Tap(std::string_view path);
    void HoldKey(engine::KeyCode key, bool held) { mInput->Key(key, held); }

    // Draws only every `frames`-th frame with the software renderer (1: every frame); the draw list is
    // kept of every frame, so taps and looks are not affected. For long waits in a match.
    void DrawEvery(int frames);
    // Draws one more frame and saves it as a PNG; false when it cannot be read or written.
    bool SaveScreenshot(const std::filesystem::path& file);

private:
    std::shared_ptr<engine::sdl::SdlBackend> mSdl;
    std::shared_ptr<LastFrameRenderer> mRenderer;
    std::unique_ptr<engine::TestHost> mHost;
    std::unique_ptr<engine::ui::InputSimulator> mInput;
};

// Whether an image is more than one colour (a blank surface is not).
bool IsBlank(const engine::Image& image);

} // namespace road
