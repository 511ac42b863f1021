#include "app/ClientStartup.h"

#include "client/HeroTemplates.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHPBag.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "engine/Engine.h"
#include "foundation/StartupHooks.h"
#include "ui/combat/CombatInputSources.h"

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
}
