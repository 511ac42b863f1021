#pragma once

// AstarPath: the grid search that turns two ground points into a short list of waypoints.
//
// It runs inside the lockstep simulation, so its answer, ties included, must be the same on every
// peer; it is a best-first search with exactly these rules, not a textbook A*:
// 1. A start or end in a blocked cell moves to the corner of a walkable cell nearby (GetNearest).
// 2. The shortcut test (CanThrough) answers most requests with a straight line or one corner.
// 3. Otherwise cells are expanded best first (F = G + H, G the last step's cost alone) with no
//    closed list: a cell is pushed again only with a strictly smaller F. The search gives up when
//    the queue runs empty (logged "失败") and stops after MaxPops pops, tracing from the last pop.
// 4. The chain is thinned to its turning points and shortened with the shortcut test (Trace).
//
// The search keeps what it expands compact: a record per push (the cell and the record it came
// from) and a heap of (F, record) pairs under PriorityQueue's sift rules, so equal F values pop in
// the same order as with the node queue. It reads the grid through its own copy (AstarPathGrid).
//
// Scratch state (the open-list grids, the box of cells a search touched, the records and the heap,
// the grid copies, the node and heap pools) belongs to the calling thread, so searches on different
// threads never meet; it keeps its largest size, so a search of a size already seen allocates
// nothing. One open-list grid is kept per map size and reused by every map of that size.

#include "combat/pathfinding/Path.h"
#include "combat/pathfinding/PathData.h"
#include "combat/pathfinding/PathMap.h"
#include "combat/pathfinding/PathNode.h"
#include "combat/pathfinding/PriorityQueue.h"
#include "math/Fix64.h"

#include <optional>
#include <span>
#include <vector>

namespace FindPath {

// The open list of a search: for every cell generated so far, F + 1 of its best push; 0 unseen.
// It is laid out like AstarPathGrid, with a border of cells around the grid that always hold 0, so
// that the search reads a cell and its neighbours at fixed distances in memory.
class OpenListMap {
public:
    OpenListMap(int wide, int high);

    int wide() const { return mWide; }
    int high() const { return mHigh; }
    int& operator()(int w, int h) { return mValues[static_cast<std::size_t>(Index(w, h))]; }
    int operator()(int w, int h) const { return mValues[static_cast<std::size_t>(Index(w, h))]; }
    // Every cell 0 (as between searches).
    bool IsClear() const;

    // The position of cell (w, h), for w in [-1, wide] and h in [-1, high], as AstarPathGrid::Index.
    int Index(int w, int h) const { return (h + 1) * (mWide + 2) + (w + 1); }
    int* data() { return mValues.data(); }

    int mWide;
    int mHigh;
    std::vector<int> mValues;
};

class AstarPath {
public:
    static constexpr int MaxPops = 19999;
    // GetNearest looks at squares of half side up to this many cells.
    static constexpr int MaxNearestRange = 999998;
    // The distance bound CalculatePath gives GetNearest.
    static constexpr int NearestBound = 9999999;

    AstarPath() = delete;

    // The waypoints of the request, or nothing when no walkable cell lies near a blocked start or
    // end, or the end cannot be reached.
    static std::optional<PathData> CalculatePath(Path path);

    // `node` itself when walkable; otherwise, from the smallest square around it that holds an
    // acceptable walkable cell, the one with the smallest sum of squared cell distances to `node`
    // and to `n` (the later one in column-then-row order on a tie), accepted while that sum is at most
    // maxDist. Nothing when no square up to the one covering the whole grid holds one.
    static std::optional<PathNode> GetNearest(const PathMap& map, const PathNode& node, const PathNode& n,
                                              Fix64 maxDist);

    // Whether the two cells can be joined by a straight line, or by two through one corner waypoint
    // `n` of the blocked block between them (n is empty for a straight line).
    static bool CanThrough(const PathMap& map, const PathNode& startNode, const PathNode& endNode,
                           std::optional<PathNode>& n);

    // Thins and shortens the chain that ends at `from` (following parent links back to its start) and
    // makes the answer.
    static PathData Trace(const Path& path, PathNode* from);

    // Expands one node: generates its neighbours and pushes those that improve the open list.
    static void Open(const Path& path, PathNode* node, PriorityQueue& priorityQueue, OpenListMap& openList,
                     std::span<PathNode*, 8> connects);

    // The open-list grid for maps of this size (made on first use), with the touched box emptied.
    static OpenListMap& GetOpenListMap(const PathMap& map);
    // Zeroes the cells of the box touched since GetOpenListMap.
    static void ResetOpenListMap(OpenListMap& openList);
    // Open-list grids kept by this thread.
    static int OpenListMapCount();
    // Makes this thread's working room for searches on `map` now (its grid copy, its open list and
    // the search arrays at a size that serves a match's searches), so that the first searches of a
    // match do not go to the heap. The answers of later searches do not change.
    static void Prepare(const PathMap& map);

private:
    // The best-first search between two walkable cells that the shortcut test could not join.
    static std::optional<PathData> Search(const Path& path, const PathMap& map);
};

} // namespace FindPath
