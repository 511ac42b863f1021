#pragma once

// WindowMatch: the client in a window. A window of the interface's reference size (1280x720) opens,
// the client starts as on the phone (Entrance's start-up in a fixed order), the local player is made
// from a locally made player record (no server: the offline road) and an offline team match against
// robots starts at once: the combat screen with its on-screen controls under the pointer and the
// desktop's keys (ui/combat/CombatKeys.h). After the result screen the client goes on to "Main".
// Given a server configuration's address, the client starts at the login screen instead, the address
// taking the place of the local configuration's "AndroidConfigUrls".
// Closing the window ends the program.

#include "engine/Clock.h"

namespace engine {
class Engine;
} // namespace engine

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY set and not empty).
bool DisplayNamed();

struct WindowMatchOptions {
    // The content folder (the one holding "GVG/").
    std::filesystem::path resources;
    // Tests: the frames to run before closing by themselves, and the clock that paces them.
    std::optional<int> frames;
    std::shared_ptr<engine::Clock> clock;
    // Tests: called with the running engine after the last frame, before the client is taken down.
    std::function<void(engine::Engine&)> beforeClosing;
    // The server configuration's address: the client starts at the login screen and signs in through
    // it; empty: the offline match at once.
    std::string server;
    // The player's name in the offline match.
    std::string playerName = "玩家";
};

// Opens the window and plays; the exit status (0 when the window was closed, 1 when the start-up
// failed), or nothing, with `why` set, when no window could be opened.
std::optional<int> RunWindowMatch(const WindowMatchOptions& options, std::string& why);
