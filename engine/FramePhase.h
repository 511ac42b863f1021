#pragma once

// The phases of one engine frame, in the order Engine::RunFrame runs them. Each phase does the engine's
// own work first and then calls the callbacks registered for it (Engine::AddFrameCallback).

#include <array>
#include <string_view>

namespace engine {

enum class FramePhase {
    PostedMessages, // messages posted from other threads in an earlier frame (callbacks only)
    Input,          // the input source is read
    Start,          // Start of components enabled since the last frame
    Update,         // Update
    Routines,       // one step of every component's routines
    Tweens,         // tweens and delayed calls
    Animation,      // animation controllers, effects, trails, sounds that end, presentation physics
    LateUpdate,     // LateUpdate
    Layout,         // interface layout (callbacks only)
    Destroy,        // the end-of-frame destruction
    SceneLoads,     // the scene loads asked for during the frame
    Draw,           // draw lists and sound events handed to the back ends
    Save,           // the preferences, when they changed
};

inline constexpr std::array kFramePhases = {
    FramePhase::PostedMessages, FramePhase::Input,   FramePhase::Start,      FramePhase::Update,
    FramePhase::Routines,       FramePhase::Tweens,  FramePhase::Animation,  FramePhase::LateUpdate,
    FramePhase::Layout,         FramePhase::Destroy, FramePhase::SceneLoads, FramePhase::Draw,
    FramePhase::Save,
};

constexpr std::string_view FramePhaseName(FramePhase phase) {
    constexpr std::array<std::string_view, kFramePhases.size()> kNames = {
        "PostedMessages", "Input",  "Start",   "Update",     "Routines", "Tweens", "Animation",
        "LateUpdate",     "Layout", "Destroy", "SceneLoads", "Draw",     "Save"};
    return kNames[static_cast<std::size_t>(phase)];
}

} // namespace engine
