#include "combat/pathfinding/AstarFindPath.h"

#include "combat/Scene.h"
#include "combat/pathfinding/AstarPath.h"
#include "combat/pathfinding/Path.h"
#include "combat/pathfinding/PathData.h"
#include "combat/pathfinding/PathNode.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

AstarFindPath::AstarFindPath(const CSRef<Scene>& scene)
    : SceneObject(scene) {}

void AstarFindPath::InitResources() {
    Scene::RegisterCreateResourceByResName(
        "AstarFindPath", [](const CSRef<Scene>& scene, std::string_view /*resName*/) -> CSRef<SceneObject> {
            CSRef<AstarFindPath> astar = SceneObject::Create<AstarFindPath>(scene);
            astar->ReadPathMapData();
            // A scene that lists the path-finding object plays with robots that walk on its grid: one
            // without cells would leave them standing, so the scene is refused instead.
            const FindPath::PathMap* map = astar->pathMap();
            if (map == nullptr || map->wide() == 0 || map->high() == 0) {
                const std::string name = scene ? scene->name() : std::string();
                throw FindPath::PathMapFormatError(
                    "GVG/" + name + "_FindPathMap.bytes: the scene's AstarFindPath entry needs a path map " +
                    (map == nullptr ? std::string("and there is none")
                                    : "with cells, not " + std::to_string(map->wide()) + " x " +
                                          std::to_string(map->high())));
            }
            return astar;
        });
    FindPath::PathNode::InitPool();
}

void AstarFindPath::ReadPathMapData() {
    const CSRef<Scene> owner = scene();
    if (!owner) {
        Util::LogWarning("AstarFindPath without a scene has no FindPathMap.bytes to load");
        return;
    }
    const std::string& sceneName = owner->name();
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource::LoadAsBinary("GVG/" + sceneName + "_FindPathMap.bytes");
    // An empty file holds no map either: reading it would only fail on its missing cell block.
    if (!bytes || bytes->empty()) {
        Util::LogWarning("无法找到场景 " + sceneName + " 的FindPathMap.bytes");
        return;
    }
    mPathMap.reset();
    FindPath::PathMap map;
    map.DeSerializeThis(std::as_bytes(std::span(*bytes)));
    mPathMap = std::move(map);
}

CSRef<AstarFindPath> AstarFindPath::Clone(const CSRef<Scene>& scene) const {
    CSRef<AstarFindPath> copy = SceneObject::Create<AstarFindPath>(scene);
    CloneTo(*copy);
    return copy;
}

void AstarFindPath::CloneTo(AstarFindPath& astar) const {
    SceneObject::CloneTo(astar);
    astar.mPathMap = mPathMap;
}

CSRef<SceneObject> AstarFindPath::Instantiate(const CSRef<Scene>& scene) {
    CSRef<AstarFindPath> copy = Clone(scene);
    // The match that plays on the copy searches on this thread: the working room is made with it.
    if (copy->mPathMap) {
        FindPath::AstarPath::Prepare(*copy->mPathMap);
    }
    return copy;
}

std::vector<Fix64Vector2> AstarFindPath::GetPath(Fix64Vector2 start, Fix64Vector2 end) const {
    std::vector<Fix64Vector2> path;
    GetPath(start, end, path);
    return path;
}

bool AstarFindPath::IsWalk(Fix64Vector2 v) const {
    if (!mPathMap) {
        return false;
    }
    const FindPath::PathCell cell = mPathMap->FromFix64Vector2(v);
    return mPathMap->Walk(cell.w, cell.h);
}

Fix64Vector2 AstarFindPath::GetNearest(Fix64Vector2 v1, Fix64Vector2 v2, Fix64 maxDist) const {
    if (!mPathMap) {
        return v1;
    }
    const FindPath::PathNode node1 = FindPath::PathNode::Create(v1, *mPathMap);
    const FindPath::PathNode node2 = FindPath::PathNode::Create(v2, *mPathMap);
    // The bound applies to the sum of the two squared cell distances.
    const std::optional<FindPath::PathNode> best =
        FindPath::AstarPath::GetNearest(*mPathMap, node1, node2, maxDist * maxDist);
    if (!best) {
        return v1;
    }
    return mPathMap->ToFix64Vector2(best->wide, best->high);
}

void AstarFindPath::PunctureImpede(Fix64Vector2 v1, Fix64Vector2 v2) {
    if (mPathMap) {
        mPathMap->PunctureImpede(v1, v2);
    }
}

void AstarFindPath::CreateImpede(Fix64Vector2 v1, Fix64Vector2 v2) {
    if (mPathMap) {
        mPathMap->CreateImpede(v1, v2);
    }
}
