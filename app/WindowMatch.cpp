/*
 * Runs the windowed client from opening the window to taking the client down. One SDL backend
 * serves the engine as renderer, audio device, input and window; the game's resources are read and
 * the start-up hooks set before Entrance::Init. A server address leads to the login scene, an
 * empty one to a locally made player and an offline match. No window gives an empty result with a
 * reason, while a failed start-up gives status 1.
 */
#include "app/WindowMatch.h"

#include "app/ClientStartup.h"
#include "app/CombatStartup.h"
#include "app/ServicesStartup.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"
#include "engine/MainLoop.h"
#include "engine/SceneManager.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/Msg.h"
#include "net/messages/PlayerData.h"
#include "services/Login.h"
#include "services/MyPlayer.h"

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr const char* kTitle = "cs-client";
constexpr engine::ScreenSize kReferenceSize{1280, 720};
constexpr const char* kLocalAccount = "local";

// A variable set to an empty string counts as not set.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

bool DisplayNamed() {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

std::optional<int> RunWindowMatch(const WindowMatchOptions& options, std::string& why) {
    std::shared_ptr<engine::sdl::SdlBackend> backend;
    // Only the opening of the window is covered here. Resource::Init has not run yet, so after the
    // empty result the caller can still set up a headless match from the beginning.
    try {
        engine::sdl::SdlOptions sdl;
        sdl.title = kTitle;
        sdl.size = kReferenceSize;
        backend = std::make_shared<engine::sdl::SdlBackend>(sdl);
    } catch (const std::runtime_error& error) {
        why = error.what();
        return std::nullopt;
    }
    Resource::Init(options.resources.string(), std::make_unique<FileSystemResourceLoader>());
    engine::EngineConfig config;
    config.applicationName = kTitle;
    // For a content folder resources/CSResources the engine gets resources here and
    // resources/Presentation below.
    config.resourceDirectory = options.resources.parent_path();
    config.presentationDirectory = options.resources.parent_path() / "Presentation";
    config.renderer = backend;
    config.audioDevice = backend;
    config.input = backend;
    config.window = backend;
    // A null clock leaves the one EngineConfig starts with.
    if (options.clock) {
        config.clock = options.clock;
    }
    // Kept outside the block, because the engine is destroyed at the block's end, before the
    // status is returned.
    int status = 0;
    {
        engine::Engine engine(config);
        WireCombatStartupHooks();
        // The maps are read before the client's wiring registers a scene for each of them.
        InitGameResources::Init();
        WireServicesStartupHooks();
        WireClientStartupHooks();
        try {
            Entrance::Init();
        } catch (const std::exception& error) {
            engine::Console::Error(std::string("csclient: the client could not start: ") + error.what());
            status = 1;
        }
        // After a failed start-up no frame runs and beforeClosing is not called, but
        // ShutDownClient still is.
        if (status == 0) {
            if (!options.server.empty()) {
                // Set before the scene is loaded, so that the login scene finds the override in
                // place.
                Login::sConfigUrlOverride = options.server;
                engine.GetSceneManager().LoadScene(Entrance::kLoginScene);
            } else {
                // No server on the offline road: the player record is made here, as a sign-in would.
                MyPlayer::instance()->LoadServerData(kLocalAccount, options.playerName,
                                                     std::make_shared<PlayerData>());
                MyGVG::OfflineGame();
            }
            engine::RunRealTime(engine, options.frames);
            if (options.beforeClosing) {
                options.beforeClosing(engine);
            }
        }
        // Closing the window leaves the match.
        ShutDownClient();
    }
    return status;
}
