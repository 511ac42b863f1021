#include "ClientBenchSupport.h"

#include "app/ClientStartup.h"
#include "app/CombatStartup.h"
#include "app/ServicesStartup.h"
#include "client/CombatWindows.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/Msg.h"
#include "services/MessageBox.h"
#include "services/MyPlayer.h"

#include <cstdlib>

namespace client_bench {

engine::EngineConfig ClientConfig() {
    engine::EngineConfig config;
    config.resourceDirectory = ContentFolder().parent_path();
    config.presentationDirectory = ContentFolder().parent_path() / "Presentation";
    return config;
}

std::shared_ptr<engine::sdl::SdlBackend> OffscreenRenderer(engine::ScreenSize size) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = size;
    options.offscreen = true;
    options.audio = false;
    return std::make_shared<engine::sdl::SdlBackend>(options);
}

void UseBackend(engine::EngineConfig& config, const std::shared_ptr<engine::sdl::SdlBackend>& backend) {
    config.renderer = backend;
    config.window = backend;
    config.audioDevice = backend;
}

void StartClient() {
    Resource::Init(ContentFolder().string(), std::make_unique<FileSystemResourceLoader>());
    WireCombatStartupHooks();
    // The maps are read before the client's wiring registers a scene for each of them.
    InitGameResources::Init();
    WireServicesStartupHooks();
    WireClientStartupHooks();
    Entrance::Init();
}

void StopClient() {
    MyGamePlayer::LeaveWithoutScene();
    MyGVG::EndResultRoutine();
    NetworkClient::Shutdown();
    NetworkDelegateExplorer::Reset();
    CSThreadCoroutine::StopAllCoroutines();
    MyPlayer::hooks() = {};
    MyPlayer::ResetInstance();
    CombatWindows::hooks() = {};
    HeroWidgets::hooks() = {};
    MatchScenes::hooks() = {};
    MessageBox::hooks() = {};
    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    Msg::ResetRegistry();
}

} // namespace client_bench
