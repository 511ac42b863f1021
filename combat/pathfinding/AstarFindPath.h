#pragma once

// AstarFindPath: the scene object that carries a map's walkability grid into a match and answers
// path requests on it.
//
// A mode's scene file lists one entry of resource type "AstarFindPath" (made by name, no data of its
// own). When the template scene is read, the object loads "GVG/{scene name}_FindPathMap.bytes"; every
// match made from the template gets a copy of the object with its own copy of the grid, so edits in
// one match reach neither the template nor another match.
//
// Without a grid (the scene has no grid file) every query answers safely: no path, nothing walkable,
// GetNearest gives its first point back, and the edits do nothing.

#include "combat/SceneObject.h"
#include "combat/pathfinding/AstarPath.h"
#include "combat/pathfinding/Path.h"
#include "combat/pathfinding/PathData.h"
#include "combat/pathfinding/PathMap.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <optional>
#include <string>
#include <vector>

class Scene;

class AstarFindPath : public SceneObject {
public:
    // A template: no scene.
    AstarFindPath() = default;
    explicit AstarFindPath(const CSRef<Scene>& scene);

    // Registers the scene-file factory of "AstarFindPath" (which loads the grid of the scene being
    // read) and fills this thread's path-node pool. Once at start-up: a second call throws. The
    // factory refuses (FindPath::PathMapFormatError, failing the scene's read) a scene whose grid file
    // is missing, empty or describes no cells: the scene's robots could not walk.
    static void InitResources();

    // The grid, or null before a grid file has been read.
    const FindPath::PathMap* pathMap() const { return mPathMap ? &*mPathMap : nullptr; }

    // Loads the grid file of this object's scene. A missing (or empty) file logs the warning
    // "无法找到场景 {0} 的FindPathMap.bytes" and leaves the object without a grid; a malformed one
    // throws FindPath::PathMapFormatError and also leaves it without a grid.
    void ReadPathMapData();

    // A copy in `scene`, with a grid of its own.
    CSRef<AstarFindPath> Clone(const CSRef<Scene>& scene) const;
    // The common scene-object copy, then a copy of this grid (none when this object has none).
    void CloneTo(AstarFindPath& astar) const;

    // The waypoints from start to end: the start (or the walkable corner that replaced it), the
    // turning corners, the end (or its replacement). Empty when there is no path or no grid.
    std::vector<Fix64Vector2> GetPath(Fix64Vector2 start, Fix64Vector2 end) const;
    // The same waypoints written into `out` (emptied first), a list of Fix64Vector2 of any
    // allocator: a caller that keeps its list reuses its room.
    template <typename List>
    void GetPath(Fix64Vector2 start, Fix64Vector2 end, List& out) const;
    // Whether the cell under v is walkable; false outside the grid and without one.
    bool IsWalk(Fix64Vector2 v) const;
    // The corner of a walkable cell near v1: v1's own cell when walkable, else, from the smallest
    // square around it that holds one, the cell with the smallest sum of squared cell distances to
    // v1's and v2's cells, a sum that must be at most maxDist * maxDist. v1 itself when no cell
    // qualifies, and without a grid.
    Fix64Vector2 GetNearest(Fix64Vector2 v1, Fix64Vector2 v2, Fix64 maxDist) const;
    // The cells from v1's cell (smaller x, larger y) to v2's (the opposite corner), both included,
    // become walkable / blocked. Nothing without a grid.
    void PunctureImpede(Fix64Vector2 v1, Fix64Vector2 v2);
    void CreateImpede(Fix64Vector2 v1, Fix64Vector2 v2);

    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override;
    std::string_view GetResourceType() const override { return "AstarFindPath"; }
    std::string GetResourceName() const override { return "AstarFindPath"; }

private:
    std::optional<FindPath::PathMap> mPathMap;
};

template <typename List>
void AstarFindPath::GetPath(Fix64Vector2 start, Fix64Vector2 end, List& out) const {
    out.clear();
    if (!mPathMap) {
        return;
    }
    if (const std::optional<FindPath::PathData> data =
            FindPath::AstarPath::CalculatePath(FindPath::Path(*mPathMap, start, end))) {
        out.assign(data->begin(), data->end());
    }
}
