/*
 * Compares a captured frame with a stored PNG and builds the offscreen back end that draws such
 * frames. OffscreenEngineConfig hands the engine one SdlBackend in three roles, and
 * ExpectEveryAssetFound later gets that object back through the current engine's window to read
 * what was missing. The picture and sound check therefore needs the engine that drew the frame to
 * be still current when the frame is compared.
 */
#include "support/GoldenImage.h"

#include "engine/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

void ExpectMatchesGolden(const engine::Image& frame, const std::filesystem::path& golden, int allowedPixels,
                         int tolerance) {
    ExpectEveryAssetFound();
    if (!std::filesystem::exists(golden)) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(engine::sdl::SavePng(frame, golden));
        GTEST_SKIP() << "no golden image yet: written to " << golden << "; look at it and commit it";
    }
    const auto expected = engine::sdl::LoadPng(golden);
    ASSERT_TRUE(expected.has_value());
    const auto difference = engine::sdl::CompareImages(frame, *expected, tolerance);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_LE(difference.differingPixels, allowedPixels)
        << "largest channel difference " << difference.largestDelta;
    // EXPECT_LE does not leave the function when it fails, so the frame can still be saved here
    // for comparison by eye.
    if (difference.differingPixels > allowedPixels) {
        engine::sdl::SavePng(frame, std::filesystem::temp_directory_path() /
                                        ("actual." + golden.filename().string()));
    }
}

engine::EngineConfig OffscreenEngineConfig(engine::ScreenSize size) {
    // Set before the backend is built; the last argument 1 replaces a driver already named in the
    // environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = size;
    options.offscreen = true;
    options.audio = false;
    const auto backend = std::make_shared<engine::sdl::SdlBackend>(options);
    engine::EngineConfig config;
    config.renderer = backend;
    config.window = backend;
    config.audioDevice = backend;
    return config;
}

void ExpectEveryAssetFound() {
    for (const std::string& term : Localization::TakeMissedTerms()) {
        ADD_FAILURE() << "the screen asked for the term \"" << term
                      << "\", which the term table does not hold";
    }
    engine::Engine* engine = engine::Engine::TryCurrent();
    const auto* backend =
        engine != nullptr ? dynamic_cast<engine::sdl::SdlBackend*>(&engine->GetWindow()) : nullptr;
    // The missed terms are reported by now. Without a current engine, or with another kind of
    // window, there is no list of missing assets to read, so the check ends without a failure.
    if (backend == nullptr) {
        return;
    }
    for (const std::string& missing : backend->GetMissing()) {
        ADD_FAILURE() << "the screen asked for " << missing << ", which the presentation does not hold";
    }
}
