#include "foundation/Entrance.h"

#include "engine/Engine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/GameSettings.h"
#include "foundation/InitGameResources.h"
#include "foundation/InitPerformResources.h"
#include "foundation/SceneLayers.h"
#include "foundation/StartupHooks.h"
#include "foundation/Util.h"

#include <exception>
#include <string>

#ifndef CSCLIENT_ACCOUNT_PASSWORD_LOGIN
#define CSCLIENT_ACCOUNT_PASSWORD_LOGIN 0
#endif

bool Entrance::账密登录 = CSCLIENT_ACCOUNT_PASSWORD_LOGIN != 0;

void Entrance::Awake() {
    Init();
    engine::Engine::Current().GetSceneManager().LoadScene(kLoginScene);
}

void Entrance::Init() {
    engine::Engine::Current().GetApplication().SetTargetFrameRate(kTargetFrameRate);
    SceneLayers::Name(engine::Engine::Current().GetLayers());

    if (!StartupHooks::Run(StartupStep::LogReporterInit)) {
        DestroyDontDestroy::Create(std::string(kLogReporterObject));
    }

    CoroutineDriverMono::Init();

    InitGameResources::Init();
    InitPerformResources::Init();

    StartupHooks::Run(StartupStep::MsgInit);

    if (!StartupHooks::Run(StartupStep::NetworkClientInit)) {
        DestroyDontDestroy::Create(std::string(kNetworkObject));
    }

    // The bridges' failures never stop the start-up.
    try {
        StartupHooks::Run(StartupStep::SDKMainInit);
    } catch (...) {
        Util::LogException(std::current_exception());
    }

    GameSettings::Init();
}

void Entrance::InitResource() {
    InitGameResources::Init();
    InitPerformResources::Init();
}
