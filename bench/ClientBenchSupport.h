#pragma once

// What the client's benchmarks share: the repository's content folders, the software renderer into an
// offscreen surface, the client's start-up wiring as the program runs it, and the frame-time figures
// (median, 99th percentile, slowest) of a run of frames.

#include "engine/EngineConfig.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine::sdl {
class SdlBackend;
} // namespace engine::sdl

namespace client_bench {

// The content folder (the one holding "GVG/") of the source tree.
inline std::filesystem::path ContentFolder() {
    return std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
}

// An engine configuration with the source tree's resource and presentation folders; the back ends are
// left empty (the headless record serves them).
engine::EngineConfig ClientConfig();

// The SDL2 software renderer drawing into a surface of `size` under SDL's dummy video driver (no
// display is needed), without audio.
std::shared_ptr<engine::sdl::SdlBackend> OffscreenRenderer(engine::ScreenSize size);

// Puts the SDL back end into `config` as renderer, window and audio device.
void UseBackend(engine::EngineConfig& config, const std::shared_ptr<engine::sdl::SdlBackend>& backend);

// The client's start-up as the program runs it, in the running engine: the simulation's content and
// wiring, the services' and the combat client's wiring (the menus' and match scenes, the common
// windows, the combat screen), then the start-up sequence itself. The scene "Login" is not loaded.
void StartClient();

// Takes down what StartClient and a match left process-wide (the running match, the player record, the
// client connection, the routines, the hooks into windows), before the engine goes.
void StopClient();

// Frame times in microseconds, sorted on demand.
class FrameTimes {
public:
    void Reserve(std::size_t count) { mMicros.reserve(count); }
    void Add(double micros) { mMicros.push_back(micros); }
    std::size_t size() const { return mMicros.size(); }
    // The value below which `fraction` of the frames lie (0.5: the median).
    double At(double fraction) {
        if (mMicros.empty()) {
            return 0.0;
        }
        std::sort(mMicros.begin(), mMicros.end());
        return mMicros[static_cast<std::size_t>(fraction * static_cast<double>(mMicros.size() - 1))];
    }
    double Max() { return At(1.0); }
    double Mean() const {
        double sum = 0.0;
        for (const double m : mMicros) {
            sum += m;
        }
        return mMicros.empty() ? 0.0 : sum / static_cast<double>(mMicros.size());
    }

private:
    std::vector<double> mMicros;
};

} // namespace client_bench
