// The presentation's content: every asset that the registered templates and the match scene load
// exists and reads, and every file under resources/Presentation is loaded by one of them; the
// pictures and sounds are those that presentbake draws from their readable list.

#include "client/ChangeColor.h"
#include "client/HeroTemplates.h"
#include "client/PerformCombatUnit.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformWeapon.h"
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "engine/AnimationController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/Sprite.h"
#include "engine/TestHost.h"
#include "foundation/LogCapture.h"
#include "gamedata/WeaponType.h"
#include "tools/presentbake/PresentBake.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path PresentationFolder() {
    return fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "Presentation";
}

// What the templates of the running engine load: the files of pictures and sounds, and the names of
// materials and animation set-ups by their extension.
struct Used {
    std::set<fs::path> files;
    std::set<std::string> named; // "Materials/ChangedColorWhite.material" style: folder, name, extension

    void Add(const std::shared_ptr<engine::Material>& material) {
        if (material) {
            named.insert("Materials/" + material->GetName() + ".material");
        }
    }
    void Walk(const engine::Handle<engine::GameObject>& root) {
        for (const auto& renderer : root->GetComponentsInChildren<engine::Renderer>(true)) {
            for (const auto& material : renderer->GetSharedMaterials()) {
                Add(material);
            }
            if (const auto sprite = engine::HandleCast<engine::SpriteRenderer>(renderer);
                sprite && sprite->GetSprite()) {
                files.insert(fs::weakly_canonical(sprite->GetSprite()->GetFile()));
            }
        }
        for (const auto& source : root->GetComponentsInChildren<engine::SoundSource>(true)) {
            if (source->GetClip()) {
                files.insert(fs::weakly_canonical(source->GetClip()->GetFile()));
            }
        }
        for (const auto& animator : root->GetComponentsInChildren<engine::AnimationController>(true)) {
            if (animator->GetSetup()) {
                named.insert("Animators/" + animator->GetSetup()->GetName() + ".controller");
            }
        }
    }
};

// The templates of every presentation that the start-up registers.
void RegisterAll(engine::Resources& resources) {
    RegisterUnitPresentationTemplates(resources);
    HeroTemplates::Register(resources, engine::Engine::Current().GetLayers());
}

const std::vector<std::string>& TemplatePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> all;
        for (const std::string_view sound : UnitPresentationAssets::kSounds) {
            all.emplace_back(sound);
        }
        all.emplace_back("HPBags/SmallHPBag");
        all.emplace_back("HPBags/LargeHPBag");
        for (const char* hero : {"FireWaterfall", "KillerX", "PinkHairLoli", "GhostSword"}) {
            all.push_back(std::string("Heros/") + hero);
        }
        all.emplace_back("Combat/CombatPlayer");
        return all;
    }();
    return paths;
}

TEST(PresentationContentTest, EveryAssetLoadedExistsAndEveryAuthoredFileIsLoaded) {
    engine::TestHost host;
    engine::Resources& resources = host.GetEngine().GetResources();
    LogCapture log;
    RegisterAll(resources);
    Used used;
    for (const std::string& path : TemplatePaths()) {
        if (!resources.IsPrefabRegistered(path)) {
            continue;
        }
        const auto root = resources.LoadPrefab(path);
        ASSERT_TRUE(root) << path;
        used.Walk(root);
    }
    // The body every hero is built around, until the hero templates are registered here.
    if (!resources.IsPrefabRegistered("Heros/FireWaterfall")) {
        const auto root = engine::GameObject::Create("Unit");
        root->SetActive(false); // a template: its creation step does not run
        BuildUnitBody(root, *root->AddComponent<PerformCombatUnit>());
        used.Walk(root);
    }
    // The match scene's target ring, and the flash material that every body loads when it is made.
    used.Walk(CreateTargetCircle());
    used.Add(resources.Load<engine::Material>(ChangeColor::kWhiteMaterialPath));
    for (const std::string_view camp : HeroTemplates::kCampMaterials) {
        used.Add(resources.Load<engine::Material>(camp));
    }
    // The weapons' icons, which the interface draws by the templates' sprite names.
    weapon_templates::Register(resources);
    for (int value = static_cast<int>(WeaponType::Revolver);
         value <= static_cast<int>(WeaponType::GuardShotgun); ++value) {
        const std::string name(WeaponTypeName(static_cast<WeaponType>(value)));
        const auto root = resources.LoadPrefab(std::string(PerformWeapon::kTemplateFolder) + name);
        const auto weapon = root ? root->GetComponent<PerformShootWeapon>() : nullptr;
        ASSERT_TRUE(weapon) << name;
        const auto icon = resources.Load<engine::Sprite>(weapon->图标);
        ASSERT_TRUE(icon && !icon->GetFile().empty()) << name << ": its icon has no picture";
        used.files.insert(fs::weakly_canonical(icon->GetFile()));
    }
    // The weapons' own templates: their ammunition, effects and sounds.
    for (const std::string& path : resources.GetPrefabPaths()) {
        if (const auto root = resources.LoadPrefab(path)) {
            used.Walk(root);
        }
    }
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.entry, Util::ConsoleEntry::Error) << line.text;
    }

    std::vector<std::string> unused;
    for (const auto& entry : fs::recursive_directory_iterator(PresentationFolder())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), PresentationFolder());
        if (*relative.begin() == "UIs") {
            continue; // the interface's pictures, which the menus' own test checks
        }
        const std::string ext = entry.path().extension().string();
        const bool isUsed = ext == ".png" || ext == ".wav"
                                ? used.files.contains(fs::weakly_canonical(entry.path()))
                                : used.named.contains(relative.generic_string());
        if (!isUsed) {
            unused.push_back(relative.generic_string());
        }
    }
    EXPECT_THAT(unused, testing::IsEmpty());
}

TEST(PresentationContentTest, ThePicturesAndSoundsAreThoseTheirListDraws) {
    const fs::path source =
        fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "PresentationSources" / "Assets.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto files = presentbake::Bake(text, error);
    ASSERT_TRUE(files) << error;
    for (const auto& [path, bytes] : *files) {
        std::ifstream held(PresentationFolder() / path, std::ios::binary);
        const std::vector<std::uint8_t> committed((std::istreambuf_iterator<char>(held)),
                                                  std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == bytes) << path << " is not current: build the target bake_presentation";
    }
}

TEST(PresentationContentTest, TheBakerRefusesALineItCannotRead) {
    std::string error;
    EXPECT_FALSE(presentbake::Bake("sprite Sprites/A ring 64 FFFFFFFF 1.5\n", error));
    EXPECT_THAT(error, testing::HasSubstr("line 1"));
    EXPECT_FALSE(presentbake::Bake("# fine\nsound ../Out tone 0.1 440\n", error));
    EXPECT_THAT(error, testing::HasSubstr("line 2"));
    EXPECT_FALSE(presentbake::Bake("mesh Models/A cube\n", error));
}

} // namespace
