#pragma once

// The check of a screenshot test: a captured frame against its golden image. Without a golden image the
// frame is written there (its folder made as needed) and the test is skipped, to be looked at and
// committed. With one, the frame must be of its size and have at most `allowedPixels` pixels with a
// channel further apart than `tolerance`; a frame off by more is also written to the temporary folder as
// "actual.<golden file name>" to look at.
//
// It fails and skips by gtest's assertions: where the test goes on after it, call it as
// ASSERT_NO_FATAL_FAILURE(ExpectMatchesGolden(...)) and stop when the test is skipped.

#include "engine/Backends.h"
#include "engine/EngineConfig.h"

#include <filesystem>

inline constexpr int kGoldenTolerance = 8;

// The engine's back ends for a screenshot: the SDL software renderer drawing `size` offscreen (SDL's
// dummy video and audio drivers, no sound), as window, renderer and audio device.
engine::EngineConfig OffscreenEngineConfig(engine::ScreenSize size);

// Before it compares, ExpectMatchesGolden fails for every picture, sound or font that the screen asked
// the renderer for and that is missing (a sprite drawn as a plain square of its colour), and for every
// term looked up that the term table has no text for (shown as its key).
void ExpectEveryAssetFound();

void ExpectMatchesGolden(const engine::Image& frame, const std::filesystem::path& golden, int allowedPixels,
                         int tolerance = kGoldenTolerance);
