#include "app/ClientStartup.h"

#include "client/HeroTemplates.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHPBag.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "engine/Engine.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/StartupHooks.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/Msg.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "ui/combat/CombatInputSources.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIGVGGameOver.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"

void WireClientStartupHooks() {
    StartupHooks::Set(StartupStep::PerformCombatClearCreateCombatObject,
                      [] { PerformCombat::ClearCreateCombatObject(); });
    StartupHooks::Set(StartupStep::PerformCombatClearCreateCache, [] { PerformCombat::ClearCreateCache(); });
    // The hero and player templates of the running engine (built on first use), then their factories.
    StartupHooks::Set(StartupStep::PerformCombatPlayerInitResources, [] {
        if (engine::Engine* running = engine::Engine::TryCurrent()) {
            HeroTemplates::Register(running->GetResources(), running->GetLayers());
        }
        PerformCombatPlayer::InitResources();
    });
    StartupHooks::Set(StartupStep::PerformHeroInitResources, [] { PerformHero::InitResources(); });
    // The unit and health-pack templates of the running engine, then the health packs' factory.
    StartupHooks::Set(StartupStep::PerformHPBagInitResources, [] {
        if (engine::Engine* running = engine::Engine::TryCurrent()) {
            RegisterUnitPresentationTemplates(running->GetResources());
        }
        PerformHPBag::InitResources();
    });
    // The weapon, ammunition and effect templates of the running engine, then the weapons' factory.
    StartupHooks::Set(StartupStep::PerformWeaponInitResources, [] {
        if (engine::Engine* running = engine::Engine::TryCurrent()) {
            weapon_templates::Register(running->GetResources());
        }
        PerformWeapon::InitResources();
    });
    InstallDefaultCombatInputSource();
    // The player record's calls into the match (leaving it when the main-server link drops), and the
    // scenes the match controllers load, in the running engine.
    MyGVG::FillPlayerHooks();
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        MenuScenes::Register(engine->GetSceneManager()); // before the match scenes' stand-ins
        MatchScenes::Register(engine->GetSceneManager());
    }
    // The common windows first: they set the match scenes' interface (the loading screen), which the
    // result window and the combat screen then join.
    InstallCommonWindows();
    UIGVGGameOver::Install();
    InstallCombatScreen();
}

void ShutDownClient() {
    MyGamePlayer::LeaveWithoutScene();
    MyGVG::EndResultRoutine();
    NetworkClient::Shutdown();
    NetworkDelegateExplorer::Reset();
    CSThreadCoroutine::StopAllCoroutines();
    MyPlayer::ResetInstance();
    Login::sConfigUrlOverride.clear();
    Msg::ResetRegistry();
}
