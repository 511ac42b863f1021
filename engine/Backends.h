#pragma once

// The interfaces of the engine's back ends, given through EngineConfig like the clock. The engine
// produces back-end neutral data (draw lists, sound events) and reads input and the window through
// these; the headless back end (engine/HeadlessBackend.h) records instead of drawing.

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/SoundEvent.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The frame's draw list, once per frame in the draw phase.
    virtual void Submit(const DrawList& frame) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // The frame's sound events, in the order they happened, once per frame in the draw phase.
    virtual void Submit(std::span<const SoundEvent> events) = 0;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `state` with the keys and buttons held now and the mouse position.
    virtual void Poll(InputState& state) = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows bottom first, 4 bytes a pixel
};

class Window {
public:
    virtual ~Window() = default;
    // The drawing area in pixels.
    virtual ScreenSize GetSize() const = 0;
    // What the window shows now; nothing when it cannot be read.
    virtual std::optional<Image> CaptureScreenshot() = 0;
    // Hands an http or https address (checked by the caller) to the system browser.
    virtual bool OpenUrl(std::string_view url) = 0;
};

} // namespace engine
