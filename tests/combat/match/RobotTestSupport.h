#pragma once

// Fixtures of the robot tests: a match on the repository's heroes and weapons, with an optional path
// grid drawn as text and optional camp bases, and helpers to place enemy heroes and walls.

#include "GameModeTestSupport.h"
#include "combat/CampBase.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/match/GameMode.h"
#include "combat/match/HeroRobot.h"
#include "combat/pathfinding/AstarFindPath.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "pathfinding/AsciiMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace robot_test {

using combat_test::V2;
using combat_test::V3;
using match_test::HeroOf;

// The repository's files, plus files held in memory (the path grid of the test scene).
class MemoryOverlayLoader final : public FileSystemResourceLoader {
public:
    std::optional<std::vector<std::uint8_t>> LoadAsBinary(std::string_view rootPath,
                                                          std::string_view path) override {
        if (const auto it = files.find(std::string(path)); it != files.end()) {
            return it->second;
        }
        return FileSystemResourceLoader::LoadAsBinary(rootPath, path);
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
};

// `wide` x `high` walkable cells.
inline std::vector<std::string> OpenRows(int wide, int high) {
    return std::vector<std::string>(static_cast<std::size_t>(high),
                                    std::string(static_cast<std::size_t>(wide), '.'));
}

struct Rect {
    Fix64Vector2 min;
    Fix64Vector2 max;
};

struct MatchSetup {
    // Walkability rows, the top row first, the grid's lower left corner at gridMin; none: the scene
    // has no path finder.
    std::optional<std::vector<std::string>> rows;
    Fix64Vector2 gridMin = Fix64Vector2::zero();
    Fix64Vector2 birthA = V2(0, 0);
    Fix64Vector2 birthB = V2(40, 0);
    std::optional<Rect> baseA;
    std::optional<Rect> baseB;
    int seed = 7;
};

class RobotMatchTest : public testing::Test {
protected:
    static constexpr const char* kSceneName = "RobotTestMap";

    RobotMatchTest() {
        auto loader = std::make_unique<MemoryOverlayLoader>();
        mLoader = loader.get();
        Resource::Init(combat_test::RepositoryResources().string(), std::move(loader));
        TableStateBase::ResetAll();
        Hero::InitResources();
        Weapon::InitResources();
    }
    ~RobotMatchTest() override {
        if (match) {
            match->Destroy();
        }
        IWeapon::SetCreateWeaponByType(nullptr);
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }

    void StartMatch(const MatchSetup& setup) {
        if (match) {
            match->Destroy();
        }
        const CSRef<match_test::TestMode> tmpl = CSNew<match_test::TestMode>();
        tmpl->SetData(kSceneName, V2(-200, -200), V2(200, 200), {{setup.birthA, Fix64Quaternion::identity}},
                      {{setup.birthB, Fix64Quaternion::identity}});
        match = CSDynamicCast<match_test::TestMode>(tmpl->Instantiate(1, true));
        tmpl->Destroy();
        const CSRef<Combat> combat = match->combat();
        combat->name(kSceneName);
        if (setup.rows) {
            const AsciiMap grid = ParseAscii(*setup.rows, setup.gridMin.x.AsInt(), setup.gridMin.y.AsInt());
            const std::vector<std::byte> bytes = grid.map.SerializeToBytes();
            std::vector<std::uint8_t>& file =
                mLoader->files[std::string("GVG/") + kSceneName + "_FindPathMap.bytes"];
            file.clear();
            for (const std::byte b : bytes) {
                file.push_back(static_cast<std::uint8_t>(b));
            }
            astar = SceneObject::Create<AstarFindPath>(combat);
            astar->ReadPathMapData();
        }
        for (const auto& [camp, rect] :
             {std::pair{CampId::CampA, setup.baseA}, std::pair{CampId::CampB, setup.baseB}}) {
            if (rect) {
                SceneObject::Create<CampBase>(combat)->SetData(camp, rect->min, rect->max);
            }
        }
        match->Init(setup.seed);
    }

    // A robot added through the match, with its record.
    CSRef<HeroRobot> AddRobot(HeroRobotDifficulty difficulty, CampId camp) {
        match->AddRobot(difficulty, camp);
        return match->robots().back().robot;
    }

    // A human player of `camp` whose GhostSword hero stands at `pos`.
    CSRef<GamePlayer> Enemy(std::uint8_t id, CampId camp, Fix64Vector3 pos) {
        HeroDatas heroes;
        heroes.Set(HeroType::GhostSword, 1);
        const CSRef<GamePlayer> p = match_test::Join(*match, id, "acc" + std::to_string(id), camp, heroes);
        p->combatPlayer()->CreateHero(HeroType::GhostSword);
        p->combatPlayer()->hero()->position(pos);
        return p;
    }
    static void Kill(const CSRef<Hero>& hero) {
        hero->BeAttacked(nullptr, nullptr, Fix64(-100000), hero->position(), V3(1, 0, 0));
    }

    // A static obstacle box centred at (x, z).
    CSRef<SceneObject> Wall(double x, double z, float width, float depth) {
        return combat_test::MakeWall(match->combat(), Layer::SceneObstacle, x, z, width, depth);
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            match->DriveFrame(nullptr);
        }
    }

    // The combat's generator, copied: draws on the copy predict the match's next draws.
    Fix64Random Generator() const { return match->combat()->random(); }
    static bool SameState(const Fix64Random& a, const Fix64Random& b) {
        const auto wa = a.StateWords();
        const auto wb = b.StateWords();
        return a.StateIndex() == b.StateIndex() && std::equal(wa.begin(), wa.end(), wb.begin());
    }

    CSRef<match_test::TestMode> match;
    CSRef<AstarFindPath> astar;

private:
    MemoryOverlayLoader* mLoader = nullptr;
};

} // namespace robot_test
