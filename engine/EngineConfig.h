#pragma once

// EngineConfig: what an Engine is started with.

#include "engine/Backends.h"
#include "engine/Clock.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct EngineConfig {
    // Names the folder of the persistent data under the XDG data folder.
    std::string applicationName = "cs-client";
    // The persistent data folder; empty means "$XDG_DATA_HOME/<applicationName>" (by default
    // "~/.local/share/<applicationName>").
    std::filesystem::path dataDirectory;
    // The folder that resource paths are relative to.
    std::filesystem::path resourceDirectory = "resources";
    // The folder that typed presentation assets (sprites, sounds, fonts, materials, data assets) are
    // looked up in, apart from the simulation's content.
    std::filesystem::path presentationDirectory = "resources/Presentation";
    // The real-time clock; empty means the machine's monotonic clock.
    std::shared_ptr<Clock> clock;
    // The back ends; each one left empty is served by one shared headless back end that records.
    std::shared_ptr<RenderBackend> renderer;
    std::shared_ptr<AudioDevice> audioDevice;
    std::shared_ptr<InputSource> input;
    std::shared_ptr<Window> window;
    // The seed of the engine's presentation random generator; empty means a fresh one each run.
    std::optional<std::uint32_t> randomSeed;

    // The defaults, with the options the engine understands taken from a program's arguments (argv[0]
    // first): "--data-dir <folder>" or "--data-dir=<folder>". Other arguments are left to the program.
    static EngineConfig FromCommandLine(std::span<const char* const> args);
};

} // namespace engine
