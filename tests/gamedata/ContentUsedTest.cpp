// Nothing of the packaged content is unused.
// Every term of the term table: a term of a family that code builds from content ids ("Item/{id}",
// "DailyTask/{id}_名字" and "_条件", "Hero/{type}..." and "Weapon/{type}..." with the value names of
// their level tables, "RobotName/{n}" numbered from 1) belongs to an id, a type or a value name the
// tables hold, and any other term is named, in quotes, by the client's own sources.
// Every file under resources/CSResources and resources/MapSources: a file of a family whose path is
// built from content (a hero's or weapon's template and level table, a reward box's prize table and the
// pools its rows name, a map's template, path map and source, a language's term table) belongs to a
// hero or weapon kind, a box of the item table, a map of the map list or the default language, and any
// other file is named by its path in the sources.

#include "engine/TestHost.h"
#include "foundation/Localization.h"
#include "gamedata/CommonTaskCsv.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/HeroType.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/PickUpWeaponCsv.h"
#include "gamedata/TableState.h"
#include "gamedata/TrainUseHeroCsv.h"
#include "gamedata/TrainUseWeaponCsv.h"
#include "gamedata/WeaponLevelCsv.h"
#include "gamedata/WeaponType.h"

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the client's own code, which name its terms.
constexpr std::array<const char*, 11> kSourceFolders{"app",        "client",   "combat", "engine",
                                                     "foundation", "gamedata", "net",    "platform",
                                                     "services",   "tools",    "ui"};
// The families of terms built from ids at run time.
constexpr std::array<std::string_view, 5> kFamilies{"Item/", "DailyTask/", "Hero/", "Weapon/", "RobotName/"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of every source file of the client.
std::string ReadSources(const fs::path& root) {
    std::string sources;
    for (const char* folder : kSourceFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                sources += ReadFile(entry.path());
            }
        }
    }
    return sources;
}

bool Quoted(const std::string& sources, std::string_view text) {
    return sources.find('"' + std::string(text) + '"') != std::string::npos;
}

// The terms of the families that the tables give ids, types and value names for.
std::set<std::string> BuiltTerms(const nlohmann::json& table) {
    std::set<std::string> built;
    for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
        built.insert("Item/" + std::to_string(item->id));
    }
    std::vector<int> tasks;
    for (const auto& task : CommonTaskCsv::config().lines()) {
        tasks.push_back(task.任务id);
    }
    for (const auto& task : PickUpWeaponCsv::config().lines()) {
        tasks.push_back(task.任务id);
    }
    for (const auto& task : TrainUseHeroCsv::config().lines()) {
        tasks.push_back(task.任务id);
    }
    for (const auto& task : TrainUseWeaponCsv::config().lines()) {
        tasks.push_back(task.任务id);
    }
    for (const int id : tasks) {
        built.insert("DailyTask/" + std::to_string(id) + "_名字");
        built.insert("DailyTask/" + std::to_string(id) + "_条件");
    }
    for (const HeroType type : kHeroTypes) {
        const std::string name(HeroTypeName(type));
        for (const char* suffix : {"", "介绍", "特殊"}) {
            built.insert("Hero/" + name + suffix);
        }
        if (const auto levels = HeroLevelCsv::GetHeroLevelCfgByName(name)) {
            for (const std::string& value : levels->valueNames()) {
                built.insert("Hero/" + name + value);
            }
        }
    }
    for (const WeaponType type : kWeaponTypes) {
        const std::string name(WeaponTypeName(type));
        for (const char* suffix : {"", "介绍"}) {
            built.insert("Weapon/" + name + suffix);
        }
        if (const auto levels = WeaponLevelCsv::GetWeaponLevelCfgByName(name)) {
            for (const std::string& value : levels->valueNames()) {
                built.insert("Weapon/" + name + value);
            }
        }
    }
    // Robot names are read from 1 up to the first number without a term.
    for (int i = 1; table.contains("RobotName/" + std::to_string(i)); ++i) {
        built.insert("RobotName/" + std::to_string(i));
    }
    return built;
}

TEST(TermsUsedTest, EveryTermOfTheTableIsBuiltFromTheTablesOrNamedByTheCode) {
    engine::TestHost host;
    TableStateBase::ResetAll();
    const fs::path root(CSCLIENT_SOURCE_DIR);
    const auto table =
        nlohmann::json::parse(ReadFile(root / "resources" / "CSResources" / "Localization" / "zh-CN.json"));
    ASSERT_TRUE(table.is_object());

    const std::string sources = ReadSources(root);

    const std::set<std::string> built = BuiltTerms(table);
    std::vector<std::string> unused;
    for (const auto& [term, text] : table.items()) {
        const bool family = std::any_of(kFamilies.begin(), kFamilies.end(),
                                        [&](std::string_view prefix) { return term.starts_with(prefix); });
        const bool used = family ? built.contains(term) : Quoted(sources, term);
        if (!used) {
            unused.push_back(term);
        }
    }
    EXPECT_THAT(unused, testing::IsEmpty()) << "terms of zh-CN.json that nothing looks up";
    TableStateBase::ResetAll();
}

// Whether `file` (relative to resources/CSResources, '/' between parts) is one of a family built from
// content; `used` then says whether it belongs to something the content holds.
struct Families {
    std::set<std::string> heroes;
    std::set<std::string> weapons;
    std::set<std::string> boxes;
    std::set<std::string> maps;
    std::string boxTables; // the text of the prize tables of the boxes, which name their pools

    std::optional<bool> Used(const std::string& file) const {
        const fs::path path(file);
        const std::string folder = path.parent_path().generic_string();
        const std::string stem = path.stem().string();
        const auto cut = [&](std::string_view suffix) {
            return stem.ends_with(suffix) ? stem.substr(0, stem.size() - suffix.size()) : std::string();
        };
        if (folder == "Heros") {
            return heroes.contains(stem);
        }
        if (folder == "Weapons") {
            return weapons.contains(stem);
        }
        if (folder == "PlayerData/Hero") {
            return heroes.contains(cut("Level"));
        }
        if (folder == "PlayerData/Weapon") {
            return weapons.contains(cut("Level"));
        }
        if (folder == "PlayerData/MagicBox") {
            return stem.starts_with("MagicBox") && boxes.contains(stem.substr(8));
        }
        if (folder == "PlayerData/MagicBox/PrizePool") {
            return boxTables.find(stem) != std::string::npos;
        }
        if (folder == "GVG" && file != "GVG/GVGList.txt" && file != "GVG/GVGCommon.xml") {
            return maps.contains(stem) || maps.contains(cut("_FindPathMap"));
        }
        if (folder == "Localization") {
            return stem == Localization::kDefaultLanguage;
        }
        return std::nullopt;
    }
};

TEST(ContentUsedTest, EveryContentFileBelongsToTheContentOrIsNamedByTheCode) {
    engine::TestHost host;
    TableStateBase::ResetAll();
    const fs::path root(CSCLIENT_SOURCE_DIR);
    const fs::path content = root / "resources" / "CSResources";
    const std::string sources = ReadSources(root);

    Families families;
    for (const HeroType type : kHeroTypes) {
        families.heroes.emplace(HeroTypeName(type));
    }
    for (const WeaponType type : kWeaponTypes) {
        families.weapons.emplace(WeaponTypeName(type));
    }
    for (const int box : ItemCsv::GetItemIdsByCategory(ItemCategory::宝箱)) {
        families.boxes.insert(std::to_string(box));
        families.boxTables +=
            ReadFile(content / "PlayerData" / "MagicBox" / ("MagicBox" + std::to_string(box) + ".csv"));
    }
    std::istringstream list(ReadFile(content / "GVG" / "GVGList.txt"));
    for (std::string line; std::getline(list, line);) {
        line.erase(line.find_last_not_of(" \r\t") + 1);
        if (!line.empty()) {
            families.maps.insert(line);
        }
    }
    ASSERT_FALSE(families.maps.empty()) << "the map list names no map";

    std::vector<std::string> unused;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string file = fs::relative(entry.path(), content).generic_string();
        fs::path bare(file);
        bare.replace_extension();
        const bool used =
            families.Used(file).value_or(sources.find(bare.generic_string()) != std::string::npos ||
                                         Quoted(sources, entry.path().stem().string()));
        if (!used) {
            unused.push_back("CSResources/" + file);
        }
    }
    // The readable sources of the path maps, one a map.
    for (const auto& entry : fs::directory_iterator(root / "resources" / "MapSources")) {
        if (!families.maps.contains(entry.path().stem().string())) {
            unused.push_back("MapSources/" + entry.path().filename().string());
        }
    }
    EXPECT_THAT(unused, testing::IsEmpty()) << "content files that nothing reads";
    TableStateBase::ResetAll();
}

} // namespace
