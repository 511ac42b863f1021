#include "combat/pathfinding/AstarFindPath.h"

#include "AsciiMap.h"
#include "combat/Fix64Printers.h"
#include "combat/Scene.h"
#include "combat/pathfinding/PathNode.h"
#include "engine/TempFolder.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/LogCapture.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using FindPath::PathMap;
using Level = Util::LogLevel;

namespace {

Fix64Vector2 P(double x, double y) {
    return {Fix64(x), Fix64(y)};
}

std::string SceneXml(const std::string& name) {
    return "<场景><场景名字>" + name +
           "</场景名字><场景物体><资源类型>AstarFindPath</资源类型><资源名字>AstarFindPath</资源名字>"
           "</场景物体></场景>";
}

CSRef<Scene> ReadScene(const std::string& xml) {
    CSRef<Scene> scene = CSNew<Scene>();
    platform::XmlReader reader(xml);
    scene->ReadXml(reader);
    return scene;
}

// The resource root is a fresh folder; the factory of "AstarFindPath" is the only one registered.
class AstarFindPathTest : public testing::Test {
protected:
    AstarFindPathTest() {
        Resource::Init((folder.Path() / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        Scene::ClearCreateSceneObjectFunc();
        AstarFindPath::InitResources();
    }
    ~AstarFindPathTest() override {
        Scene::ClearCreateSceneObjectFunc();
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    }

    std::filesystem::path WriteGrid(const std::string& sceneName, const PathMap& map) {
        const std::vector<std::byte> bytes = map.SerializeToBytes();
        return WriteFile(sceneName, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::filesystem::path WriteFile(const std::string& sceneName, const std::string& contents) {
        return folder.Write(std::filesystem::path("CSResources/GVG") / (sceneName + "_FindPathMap.bytes"),
                            contents);
    }

    // Reads a scene holding one path-finding object and returns the object.
    static CSRef<AstarFindPath> ReadAstar(const std::string& sceneName, CSRef<Scene>* sceneOut = nullptr) {
        CSRef<Scene> scene = ReadScene(SceneXml(sceneName));
        if (sceneOut != nullptr) {
            *sceneOut = scene;
        }
        return scene->FindSceneObjectByType<AstarFindPath>();
    }

    TempFolder folder;
};

// --- loading ---------------------------------------------------------------------------------------------

TEST_F(AstarFindPathTest, SceneLoadsTheGridFileNamedAfterIt) {
    const AsciiMap x = ParseAscii({"..#", "#.."}, -3, 7);
    const AsciiMap y = ParseAscii({"....", "...."});
    WriteGrid("MapX", x.map);
    WriteGrid("MapY", y.map);

    LogCapture capture;
    const CSRef<AstarFindPath> astar = ReadAstar("MapX");
    ASSERT_TRUE(astar);
    ASSERT_NE(astar->pathMap(), nullptr);
    EXPECT_EQ(astar->pathMap()->minX(), -3);
    EXPECT_EQ(astar->pathMap()->minY(), 7);
    EXPECT_EQ(astar->pathMap()->maxX(), 0);
    EXPECT_EQ(astar->pathMap()->maxY(), 9);
    EXPECT_EQ(astar->pathMap()->grid(), x.map.grid());
    EXPECT_EQ(capture.Count(Level::警告), 0);
    EXPECT_EQ(capture.Count(Level::错误), 0);
}

TEST_F(AstarFindPathTest, AMissingEmptyOrCelllessGridFailsTheSceneReadNamingTheFile) {
    WriteFile("Empty", "");
    WriteGrid("NoCells", PathMap(Fix64(0), P(3, 0), P(3, 7), FindPath::PathGrid(0, 7)));
    for (const std::string name : {"Nowhere", "Empty", "NoCells"}) {
        LogCapture capture;
        try {
            ReadScene(SceneXml(name));
            ADD_FAILURE() << name << " was read";
        } catch (const FindPath::PathMapFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("GVG/" + name + "_FindPathMap.bytes"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("AstarFindPath"), std::string::npos) << e.what();
        }
        if (name != "NoCells") {
            EXPECT_EQ(capture.Count(Level::警告, "无法找到场景 " + name + " 的FindPathMap.bytes"), 1) << name;
        }
    }
}

TEST_F(AstarFindPathTest, AnObjectWithoutAGridCopiesWithoutOne) {
    CSRef<Scene> scene = CSNew<Scene>();
    scene->name("Nowhere");
    const CSRef<AstarFindPath> astar = SceneObject::Create<AstarFindPath>(scene);
    LogCapture capture;
    astar->ReadPathMapData();
    EXPECT_EQ(astar->pathMap(), nullptr);
    EXPECT_EQ(capture.Count(Level::警告, "无法找到场景 Nowhere 的FindPathMap.bytes"), 1);

    // A match copy neither loads again nor warns again, and has no grid either.
    const CSRef<Scene> match = CSNew<Scene>();
    scene->CloneTo(match);
    const CSRef<AstarFindPath> copy = match->FindSceneObjectByType<AstarFindPath>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pathMap(), nullptr);
    EXPECT_EQ(capture.Count(Level::警告), 1);
}

TEST_F(AstarFindPathTest, MalformedFileFailsTheSceneRead) {
    std::vector<std::byte> bytes = ParseAscii({"....", "...."}).map.SerializeToBytes();
    bytes.pop_back(); // the cell block is one byte short of its length
    WriteFile("Broken", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    EXPECT_THROW(ReadScene(SceneXml("Broken")), FindPath::PathMapFormatError);
}

TEST_F(AstarFindPathTest, InitResourcesRegistersOnceAndFillsTheNodePool) {
    EXPECT_GE(FindPath::PathNode::PooledCount(), FindPath::PathNode::PoolSize);
    EXPECT_THROW(AstarFindPath::InitResources(), std::invalid_argument);
    // The first registration stays.
    WriteGrid("Tiny", ParseAscii({".."}).map);
    EXPECT_TRUE(ReadAstar("Tiny"));
}

// --- answers without a grid
// ----------------------------------------------------------------------------------

TEST(AstarFindPathWithoutGrid, AnswersSafely) {
    const CSRef<Scene> scene = CSNew<Scene>();
    const CSRef<AstarFindPath> astar = SceneObject::Create<AstarFindPath>(scene);
    EXPECT_EQ(astar->pathMap(), nullptr);
    EXPECT_TRUE(astar->GetPath(P(0.5, 0.5), P(3.5, 2.5)).empty());
    EXPECT_FALSE(astar->IsWalk(P(0.5, 0.5)));
    EXPECT_EQ(astar->GetNearest(P(1.25, 2.75), P(9, 9), Fix64(100)), P(1.25, 2.75));
    astar->PunctureImpede(P(0, 10), P(10, 0));
    astar->CreateImpede(P(0, 10), P(10, 0));
    EXPECT_EQ(astar->pathMap(), nullptr);
    // A template without a scene has nothing to load from.
    LogCapture capture;
    CSNew<AstarFindPath>()->ReadPathMapData();
    EXPECT_EQ(capture.Count(Level::警告), 1);
}

// --- queries
// ----------------------------------------------------------------------------------------------------

// A 6 x 4 grid from x = -2 to 4 and y = 1 to 5.
const std::vector<std::string> kRoom = {
    "......",
    "..#...",
    "..#.#.",
    "..#...",
};

class AstarFindPathQueries : public AstarFindPathTest {
protected:
    void SetUp() override {
        WriteGrid("Room", ParseAscii(kRoom, -2, 1).map);
        astar = ReadAstar("Room", &scene);
        ASSERT_TRUE(astar);
        ASSERT_NE(astar->pathMap(), nullptr);
    }

    CSRef<Scene> scene;
    CSRef<AstarFindPath> astar;
};

struct WalkCase {
    const char* name;
    Fix64Vector2 v;
    bool walk;
};

TEST_F(AstarFindPathQueries, IsWalkFollowsTheCellUnderThePoint) {
    const WalkCase cases[] = {
        {"open cell", P(-1.5, 4.5), true},
        {"wall cell", P(0.5, 3.5), false},
        {"left edge belongs to the first column", P(-2, 4.5), true},
        {"just left of minX", P(-2.001, 4.5), false},
        {"far left of minX", P(-100, 4.5), false},
        {"top edge belongs to the first row", P(-1.5, 5), true},
        {"just above maxY", P(-1.5, 5.001), false},
        {"right of maxX", P(4, 2.5), false},
        {"bottom edge belongs to the row below the grid", P(-1.5, 1), false},
    };
    for (const WalkCase& c : cases) {
        EXPECT_EQ(astar->IsWalk(c.v), c.walk) << c.name;
    }
}

struct PathCase {
    const char* name;
    Fix64Vector2 start;
    Fix64Vector2 end;
    std::vector<Fix64Vector2> points;
};

TEST_F(AstarFindPathQueries, GetPathGivesTheWaypoints) {
    const PathCase cases[] = {
        {"inside one cell: exactly the two points", P(-1.9, 4.1), P(-1.2, 4.8), {P(-1.9, 4.1), P(-1.2, 4.8)}},
        {"open box: a straight line", P(-1.5, 1.5), P(-0.5, 4.5), {P(-1.5, 1.5), P(-0.5, 4.5)}},
        {"past the single blocked cell: one corner",
         P(1.5, 1.5),
         P(3.5, 3.5),
         {P(1.5, 1.5), P(1, 4), P(3.5, 3.5)}},
        {"start inside the wall: moved to a walkable corner",
         P(0.5, 2.5),
         P(-1.5, 2.5),
         {P(-1, 3), P(-1.5, 2.5)}},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(astar->GetPath(c.start, c.end), c.points) << c.name;
    }
}

TEST_F(AstarFindPathQueries, GetPathToAnEnclosedCellIsEmpty) {
    // Cell (3, 2) lies between the wall column and the blocked cell (4, 2); closing (3, 1) and (3, 3)
    // walls it in.
    astar->CreateImpede(P(1.5, 3.5), P(1.5, 3.5));
    astar->CreateImpede(P(1.5, 1.5), P(1.5, 1.5));
    LogCapture capture;
    EXPECT_TRUE(astar->GetPath(P(-1.5, 2.5), P(2.5, 2.5)).empty());
    EXPECT_EQ(capture.Count(Level::日志, "失败"), 1);
}

TEST_F(AstarFindPathQueries, GetNearestBoundsTheSumOfSquaredDistances) {
    // A walkable v1 gives the corner of its own cell.
    EXPECT_EQ(astar->GetNearest(P(-1.5, 4.5), P(3.5, 1.5), Fix64(0)), P(-2, 5));
    // v1 in the wall cell (2, 2), v2 in cell (5, 2): the ring around (2, 2) holds (1, 1), (1, 2), (1, 3),
    // (3, 1), (3, 2), (3, 3); the smallest sum is (3, 2)'s: 1 + 4 = 5.
    const Fix64Vector2 v1 = P(0.5, 2.5);
    const Fix64Vector2 v2 = P(3.5, 2.5);
    EXPECT_EQ(astar->GetNearest(v1, v2, Fix64(3)), P(1, 3));
    // The bound is maxDist squared: 2 * 2 = 4 < 5, so no cell qualifies and v1 comes back.
    EXPECT_EQ(astar->GetNearest(v1, v2, Fix64(2)), v1);
}

TEST_F(AstarFindPathQueries, ImpedeEditsRectanglesOfCells) {
    astar->CreateImpede(P(-2, 5), P(-1, 4)); // cells (0, 0) to (1, 1)
    EXPECT_FALSE(astar->IsWalk(P(-1.5, 4.5)));
    EXPECT_FALSE(astar->IsWalk(P(-0.5, 3.5)));
    EXPECT_TRUE(astar->IsWalk(P(0.5, 4.5)));
    astar->PunctureImpede(P(0, 4), P(0, 2)); // the wall column (2, 1) to (2, 3)
    EXPECT_TRUE(astar->IsWalk(P(0.5, 2.5)));
    EXPECT_EQ(astar->GetPath(P(-0.5, 2.5), P(1.5, 2.5)),
              (std::vector<Fix64Vector2>{P(-0.5, 2.5), P(1.5, 2.5)}));
}

// --- match copies
// --------------------------------------------------------------------------------------------

TEST_F(AstarFindPathQueries, MatchesFromOneTemplateKeepTheirOwnGrids) {
    // The copies are made from the template's grid, not from the file.
    std::filesystem::remove(folder.Path() / "CSResources/GVG/Room_FindPathMap.bytes");
    LogCapture capture;
    const CSRef<Scene> match1 = CSNew<Scene>();
    const CSRef<Scene> match2 = CSNew<Scene>();
    scene->CloneTo(match1);
    scene->CloneTo(match2);
    EXPECT_EQ(capture.Count(Level::警告), 0);
    const CSRef<AstarFindPath> a1 = match1->FindSceneObjectByType<AstarFindPath>();
    const CSRef<AstarFindPath> a2 = match2->FindSceneObjectByType<AstarFindPath>();
    ASSERT_TRUE(a1);
    ASSERT_TRUE(a2);
    EXPECT_EQ(a1->scene().get(), match1.get());
    EXPECT_EQ(a1->name(), astar->name() + "(Clone)");
    ASSERT_NE(a1->pathMap(), nullptr);
    ASSERT_NE(a2->pathMap(), nullptr);
    EXPECT_EQ(a1->pathMap()->grid(), astar->pathMap()->grid());

    const Fix64Vector2 open = P(-1.5, 4.5);
    const Fix64Vector2 wall = P(0.5, 2.5);
    a1->CreateImpede(open, open);
    a2->PunctureImpede(wall, wall);
    EXPECT_FALSE(a1->IsWalk(open));
    EXPECT_TRUE(a2->IsWalk(open));
    EXPECT_TRUE(astar->IsWalk(open));
    EXPECT_TRUE(a2->IsWalk(wall));
    EXPECT_FALSE(a1->IsWalk(wall));
    EXPECT_FALSE(astar->IsWalk(wall));
    EXPECT_EQ(astar->pathMap()->grid(), ParseAscii(kRoom).map.grid());

    // A copy of a copy carries the edits made so far.
    const CSRef<AstarFindPath> again = a1->Clone(match2);
    EXPECT_FALSE(again->IsWalk(open));
}

// --- the baked content
// ----------------------------------------------------------------------------------------

TEST(AstarFindPathContent, TheBakedMapSceneLoadsItsGrid) {
    const std::filesystem::path root =
        std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
    std::ifstream file(root / "GVG" / "GVGMap01.xml");
    ASSERT_TRUE(file) << root;
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::size_t begin = text.find("<场景>");
    const std::size_t end = text.find("</场景>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);

    Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
    Scene::ClearCreateSceneObjectFunc();
    AstarFindPath::InitResources();
    // The map's other kinds, read here as plain objects that skip their data.
    for (const char* kind : {"SceneObstacle", "CampBase", "HPBagRefreshPoint"}) {
        Scene::RegisterCreateResourceByXml(kind, [](const CSRef<Scene>& s, platform::XmlReader& reader) {
            reader.Skip();
            return CSRef<SceneObject>(SceneObject::Create<SceneObject>(s));
        });
    }
    LogCapture capture;
    const CSRef<Scene> scene = ReadScene(text.substr(begin, end + std::string("</场景>").size() - begin));
    Scene::ClearCreateSceneObjectFunc();
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());

    EXPECT_EQ(capture.Count(Level::警告), 0);
    const CSRef<AstarFindPath> astar = scene->FindSceneObjectByType<AstarFindPath>();
    ASSERT_TRUE(astar);
    const PathMap* map = astar->pathMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->minX(), -64);
    EXPECT_EQ(map->minY(), -64);
    EXPECT_EQ(map->maxX(), 64);
    EXPECT_EQ(map->maxY(), 64);
    EXPECT_FALSE(astar->IsWalk(P(-63.5, 63.5))); // the border wall
    // From the first birth point of camp A to the first of camp B.
    const Fix64Vector2 a = P(-58.5, -51.5);
    const Fix64Vector2 b = P(52.5, 58.5);
    EXPECT_TRUE(astar->IsWalk(a));
    EXPECT_TRUE(astar->IsWalk(b));
    const std::vector<Fix64Vector2> path = astar->GetPath(a, b);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), a);
    EXPECT_EQ(path.back(), b);
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        EXPECT_TRUE(astar->IsWalk(path[i])) << i;
    }
}

} // namespace
