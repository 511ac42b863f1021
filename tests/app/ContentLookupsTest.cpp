// The templates of the client's start-up and its windows, checked by what they look up: with the
// start-up's wiring and the repository's content, every hero and weapon kind has its presentation template,
// and every registered template builds without a look-up that finds nothing (a template, a picture, a sound,
// a material or an animation set-up named by a path the presentation does not hold), and each of its sounds,
// sprites and interface pictures plays or draws a file.

#include "AppTestSupport.h"
#include "app/ClientStartup.h"
#include "combat/match/GVG.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/Sprite.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "foundation/InitGameResources.h"
#include "foundation/InitPerformResources.h"
#include "foundation/LogCapture.h"
#include "gamedata/HeroType.h"
#include "gamedata/WeaponType.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/GuideCombatScreen.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/menus/UIBindPhoneNumber.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

TEST(ContentLookupsTest, EveryTemplateOfTheStartUpBuildsAndFindsEverythingItNames) {
    engine::TestHost host;
    Resource::Init(app_test::RepositoryResources().string(), std::make_unique<FileSystemResourceLoader>());
    // The client's order: the simulation's content (the maps among it), then the presentation's wiring.
    WireCombatStartupHooks();
    InitGameResources::Init();
    WireClientStartupHooks();
    InitPerformResources::Init();
    engine::Resources& resources = host.GetEngine().GetResources();
    // The windows, whose templates are registered on their first need.
    CommonWindowTemplates::Register(resources);
    CombatScreen::Register(resources);
    GuideCombatScreen::Register(resources);
    UIBindPhoneNumber::RegisterTemplate();
    resources.TakeMisses();

    // The scenes the client loads by name: the menus, the match scenes and each listed map's art.
    std::vector<std::string> scenes{"Login", "Main", "GVG", "GuideCombat", "GuideCombat_Art"};
    EXPECT_FALSE(GVG::gvgList().empty()) << "the map list names no map";
    for (const std::string& map : GVG::gvgList()) {
        scenes.push_back(map + "_Art");
    }
    for (const std::string& scene : scenes) {
        EXPECT_TRUE(host.GetEngine().GetSceneManager().IsRegistered(scene)) << "no scene " << scene;
    }
    for (const HeroType type : kHeroTypes) {
        EXPECT_TRUE(resources.IsPrefabRegistered("Heros/" + std::string(HeroTypeName(type))))
            << "no template for the hero " << HeroTypeName(type);
    }
    for (const WeaponType type : kWeaponTypes) {
        EXPECT_TRUE(resources.IsPrefabRegistered("Weapons/" + std::string(WeaponTypeName(type))))
            << "no template for the weapon " << WeaponTypeName(type);
    }

    LogCapture log;
    const std::vector<std::string> paths = resources.GetPrefabPaths();
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        const auto root = resources.LoadPrefab(path);
        EXPECT_TRUE(root) << "the template " << path << " does not build";
        if (!root) {
            continue;
        }
        for (const auto& source : root->GetComponentsInChildren<engine::SoundSource>(true)) {
            EXPECT_TRUE(source->GetClip() && !source->GetClip()->GetFile().empty())
                << "the template " << path << " has a sound without a file";
        }
        for (const auto& image : root->GetComponentsInChildren<engine::ui::Image>(true)) {
            EXPECT_TRUE(image->GetSprite().empty() || resources.Load<engine::Sprite>(image->GetSprite()))
                << "the template " << path << " draws the picture \"" << image->GetSprite()
                << "\", which the presentation does not hold";
        }
        for (const auto& sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            EXPECT_TRUE(sprite->GetSprite() && !sprite->GetSprite()->GetFile().empty())
                << "the template " << path << " has a sprite without a picture";
        }
        for (const std::string& missing : resources.TakeMisses()) {
            ADD_FAILURE() << "the template " << path << " looked up " << missing
                          << ", which the resources do not hold";
        }
    }
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.entry, Util::ConsoleEntry::Error) << line.text;
    }
}

} // namespace
