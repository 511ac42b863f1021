#pragma once

// Application: process-level settings of the running game.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct EngineConfig;

class Application {
public:
    explicit Application(const EngineConfig& config);

    // Frames per second that the real-time loop aims at; 0 or less runs as fast as possible (the default).
    int GetTargetFrameRate() const { return mTargetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { mTargetFrameRate = framesPerSecond; }

    // The writable folder of the game's data: the --data-dir option, else the XDG data folder. It is created
    // when something is first saved into it.
    const std::filesystem::path& GetPersistentDataPath() const { return mPersistentDataPath; }

    // Opens an http or https address in the system browser (through the window back end). Anything else,
    // or an address with spaces or control characters, is refused with an error: the address comes from
    // server texts and must not become another kind of request.
    bool OpenURL(std::string_view url);

    // Asks the main loop to end after the current frame.
    void Quit() { mQuitRequested = true; }
    bool IsQuitRequested() const { return mQuitRequested; }

    // "$XDG_DATA_HOME/<applicationName>" when that variable holds an absolute path, else
    // "$HOME/.local/share/<applicationName>"; without a home folder, "<working
    // folder>/<applicationName>-data".
    static std::filesystem::path DefaultDataPath(const std::string& applicationName);

private:
    std::filesystem::path mPersistentDataPath;
    int mTargetFrameRate = -1;
    bool mQuitRequested = false;
};

} // namespace engine
