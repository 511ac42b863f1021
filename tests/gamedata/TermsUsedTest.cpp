// Every term of the packaged term table is used: a term of a family that code builds from content ids
// ("Item/{id}", "DailyTask/{id}_名字" and "_条件", "Hero/{type}..." and "Weapon/{type}..." with the value
// names of their level tables, "RobotName/{n}" numbered from 1) belongs to an id, a type or a value name
// the tables hold, and any other term is named, in quotes, by the client's own sources.

#include "engine/TestHost.h"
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
#include <set>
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

    std::string sources;
    for (const char* folder : kSourceFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                sources += ReadFile(entry.path());
            }
        }
    }

    const std::set<std::string> built = BuiltTerms(table);
    std::vector<std::string> unused;
    for (const auto& [term, text] : table.items()) {
        const bool family = std::any_of(kFamilies.begin(), kFamilies.end(),
                                        [&](std::string_view prefix) { return term.starts_with(prefix); });
        const bool used = family ? built.contains(term) : sources.find('"' + term + '"') != std::string::npos;
        if (!used) {
            unused.push_back(term);
        }
    }
    EXPECT_THAT(unused, testing::IsEmpty()) << "terms of zh-CN.json that nothing looks up";
    TableStateBase::ResetAll();
}

} // namespace
