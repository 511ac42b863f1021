/*
 * Drives the client's engine offscreen for scripted runs. A step runs a frame through
 * LastFrameRenderer, which keeps the draw list and passes the frame to SDL when it is due. Looks
 * and taps read that list, so they show the state of the last frame and need at least one step
 * before they find anything. The waits step the engine until a condition holds or a bound is
 * passed.
 */
#include "app/road/RoadScreen.h"

#include "engine/Backends.h"
#include "engine/DrawnElements.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"
#include "engine/SceneManager.h"
#include "engine/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

namespace road {

// Draws each frame with the SDL renderer and keeps its draw list (the last one only).
class LastFrameRenderer final : public engine::RenderBackend {
public:
    explicit LastFrameRenderer(std::shared_ptr<engine::sdl::SdlBackend> sdl)
        : mSdl(std::move(sdl)) {}
    void Submit(const engine::DrawList& frame) override {
        // With mEvery 3, frames 3, 6 and 9 are drawn. A forced frame skips the count, so it puts
        // the regular ones off by one frame.
        if (mForce || ++mFrames % mEvery == 0) {
            mSdl->Submit(frame);
            mForce = false;
        }
        // Copied for every frame, drawn or not, so looks do not depend on DrawEvery.
        mLast = frame;
    }
    // At least 1, since Submit divides by it.
    void DrawEvery(int frames) { mEvery = std::max(1, frames); }
    void ForceNext() { mForce = true; }
    // The next Submit replaces what this refers to.
    const engine::DrawList& last() const { return mLast; }

private:
    std::shared_ptr<engine::sdl::SdlBackend> mSdl;
    engine::DrawList mLast;
    int mEvery = 1;
    int mFrames = 0;
    bool mForce = false;
};

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A longer pause is cut to this: after 200 ms the screens move on by about 67 ms.
constexpr float kLongestFrame = 1.0f / 15.0f;

} // namespace

RoadScreen::RoadScreen(const std::filesystem::path& resources) {
    // No display: SDL draws into a surface and plays no sound.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Both variables are set before the backend is made, and the 1 replaces values already in the
    // environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions sdl;
    sdl.title = "cs-client";
    sdl.size = kSize;
    sdl.offscreen = true;
    sdl.audio = false;
    mSdl = std::make_shared<engine::sdl::SdlBackend>(sdl);
    // The engine draws through this wrapper, while window and audio go to the same SDL backend
    // directly.
    mRenderer = std::make_shared<LastFrameRenderer>(mSdl);
    engine::EngineConfig config;
    config.applicationName = "cs-client";
    config.resourceDirectory = resources.parent_path();
    config.presentationDirectory = resources.parent_path() / "Presentation";
    config.renderer = mRenderer;
    config.window = mSdl;
    config.audioDevice = mSdl;
    mHost = std::make_unique<engine::TestHost>(config);
    // Built on the host's record, so it is made after the host; as the later member it is also
    // destroyed first.
    mInput = std::make_unique<engine::ui::InputSimulator>(mHost->GetRecord());
}

RoadScreen::~RoadScreen() = default;

std::string RoadScreen::ActiveScene() {
    return GetEngine().GetSceneManager().GetActiveScene().GetName();
}

void RoadScreen::Step(int frames) {
    mHost->Step(frames, kFrameTime);
}

bool RoadScreen::WaitFrames(const std::function<bool()>& done, int maxFrames,
                            std::chrono::milliseconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    // The condition is tested before each frame and once more after the last: if it already holds,
    // no frame runs, and with maxFrames 2 it is tested up to three times.
    for (int frame = 0; !done(); ++frame) {
        if (frame >= maxFrames || std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        mHost->Step(kFrameTime);
        // The servers answer on their own threads.
        std::this_thread::yield();
    }
    return true;
}

bool RoadScreen::WaitRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + limit;
    auto last = Clock::now();
    while (!done()) {
        if (Clock::now() > giveUp) {
            return false;
        }
        auto now = Clock::now();
        // Keeps the loop from spinning through frames of almost no length; the time is read again
        // after the sleep so that the frame includes it.
        if (now - last < std::chrono::milliseconds(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            now = Clock::now();
        }
        const float elapsed = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        mHost->Step(elapsed);
        // The time read before the step, so that the step's own duration counts towards the next
        // frame.
        last = now;
    }
    return true;
}

std::optional<engine::UiDrawItem> RoadScreen::Find(std::string_view path) const {
    return engine::FindDrawn(mRenderer->last().ui, path);
}

bool RoadScreen::IsShown(std::string_view path) const {
    return engine::IsDrawn(mRenderer->last().ui, path);
}

std::vector<std::string> RoadScreen::Texts(std::string_view path) const {
    return engine::DrawnTexts(mRenderer->last().ui, path);
}

std::vector<std::string> RoadScreen::DrawnPaths() const {
    std::vector<std::string> paths;
    paths.reserve(mRenderer->last().ui.size());
    for (const engine::UiDrawItem& item : mRenderer->last().ui) {
        paths.push_back(item.path);
    }
    return paths;
}

bool RoadScreen::Tap(std::string_view path) {
    const auto item = Find(path);
    if (!item) {
        return false;
    }
    // Worked out before the press, since the frames stepped below replace the draw list.
    const engine::Vector2 at = engine::TapPoint(*item);
    constexpr int kFinger = 1;
    mInput->Press(kFinger, at);
    Step();
    // The frame between press and release lets the engine see the finger down; the same finger
    // number joins the two into one tap.
    mInput->Release(kFinger);
    Step();
    return true;
}

void RoadScreen::DrawEvery(int frames) {
    mRenderer->DrawEvery(frames);
}

bool RoadScreen::SaveScreenshot(const std::filesystem::path& file) {
    // The surface shows the frame just drawn.
    mRenderer->ForceNext();
    Step();
    const auto image = GetEngine().GetWindow().CaptureScreenshot();
    // Without a captured image nothing is written and the result is false.
    return image && engine::sdl::SavePng(*image, file);
}

// True when every pixel equals the first one, alpha included, whatever that colour is; an image
// without a whole pixel counts as blank too.
bool IsBlank(const engine::Image& image) {
    if (image.rgba.size() < 4) {
        return true;
    }
    // Starts at the second pixel, four bytes each; the bound keeps the comparison within the data.
    for (std::size_t i = 4; i + 3 < image.rgba.size(); i += 4) {
        if (!std::equal(image.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                        image.rgba.begin() + static_cast<std::ptrdiff_t>(i + 4), image.rgba.begin())) {
            return false;
        }
    }
    return true;
}

} // namespace road
