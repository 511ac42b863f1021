#pragma once

// HeadlessBackend: every back end at once, for tests and tools. Nothing is drawn or heard; it records
// what would be (the draw lists of the last frames, every sound event), plays scripted input, has a
// window of a set size whose screenshot is blank, and notes the addresses it is asked to open.

#include "engine/Backends.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace engine {

class HeadlessBackend final : public RenderBackend, public AudioDevice, public InputSource, public Window {
public:
    // Draw lists kept; older ones are dropped.
    static constexpr std::size_t kKeptFrames = 240;
    // Sound events kept until taken; older ones are dropped.
    static constexpr std::size_t kKeptSoundEvents = 10000;

    explicit HeadlessBackend(ScreenSize size = {1280, 720})
        : mSize(size) {}

    // Records.
    const std::deque<DrawList>& GetFrames() const { return mFrames; }
    // The last frame's draw list; an empty one before the first frame.
    const DrawList& GetLastFrame() const;
    // The draw items of the last frame whose object path is `path`.
    std::vector<DrawItem> FindItems(std::string_view path) const;
    std::vector<SoundEvent> TakeSoundEvents();
    const std::vector<SoundEvent>& GetSoundEvents() const { return mSounds; }
    const std::vector<std::string>& GetOpenedUrls() const { return mOpenedUrls; }
    int GetScreenshotCount() const { return mScreenshots; }

    // Scripted input, read in the next input phase (engine/ui/InputSimulator.h drives it by pointers).
    InputState& GetInputState() { return mInput; }
    void SetSize(ScreenSize size) { mSize = size; }

    void Submit(const DrawList& frame) override;
    void Submit(std::span<const SoundEvent> events) override;
    // The scripted state; typed text and wheel steps are handed over once.
    void Poll(InputState& state) override;
    ScreenSize GetSize() const override { return mSize; }
    std::optional<Image> CaptureScreenshot() override;
    bool OpenUrl(std::string_view url) override;

private:
    ScreenSize mSize;
    std::deque<DrawList> mFrames;
    std::vector<SoundEvent> mSounds;
    std::vector<std::string> mOpenedUrls;
    InputState mInput;
    int mScreenshots = 0;
};

} // namespace engine
