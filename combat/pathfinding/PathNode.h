#pragma once

// PathNode: one cell of the grid search, with the link to the node it was reached from.
//
// Nodes made with a parent (Create, GetConnects) come from a pool of this thread (filled by
// InitPool, growing when drained). Pooled nodes stay valid until released or until the grid search
// that runs next on this thread ends: every search that expands cells hands the pool's nodes back
// when it finishes, so nodes left in a queue or on a chain are never lost. The search itself keeps
// its cells as compact records and makes plain nodes only for the chain it traces. Nodes made from
// a point (the request's start and end, the answers of the shortcut test and of GetNearest) are
// plain values outside the pool.

#include "combat/pathfinding/WrapInt.h"
#include "math/Fix64Vector2.h"

#include <span>

namespace FindPath {

class PathMap;

// One step to a neighbour cell and its cost (left unset when made: the search makes eight of them for
// every cell it expands).
struct NeighbourStep {
    int wide;
    int high;
    int G;
};

class PathNode {
public:
    // The pool's size after InitPool, and the most released nodes it stacks up for reuse in a search.
    static constexpr int PoolSize = 10000;
    // Step costs: straight and diagonal.
    static constexpr int StraightCost = 4;
    static constexpr int DiagonalCost = 9;

    bool release = false;       // the node is in the pool
    PathNode* parent = nullptr; // the node it was reached from
    PathNode* next = nullptr;   // the following node of a finished chain
    int wide = 0;               // cell column
    int high = 0;               // cell row
    int G = 0;                  // cost of the last step alone: 4 straight, 9 diagonal, 0 for made nodes
    int H = 0;                  // 2 x the squared cell distance to the end cell

    PathNode() = default;
    // A copy is a value outside the pool, whatever its source; assigning keeps the target's place.
    PathNode(const PathNode& other)
        : release(other.release)
        , parent(other.parent)
        , next(other.next)
        , wide(other.wide)
        , high(other.high)
        , G(other.G)
        , H(other.H) {}
    PathNode& operator=(const PathNode& other) {
        release = other.release;
        parent = other.parent;
        next = other.next;
        wide = other.wide;
        high = other.high;
        G = other.G;
        H = other.H;
        return *this;
    }

    // G + H, wrapping like 32-bit integers.
    int F() const;

    // Nodes compare by cell.
    friend bool operator==(const PathNode& a, const PathNode& b) {
        return a.wide == b.wide && a.high == b.high;
    }
    // By cell; two absent nodes are equal, an absent and a present one differ.
    static bool SameCell(const PathNode* a, const PathNode* b) {
        return a == nullptr || b == nullptr ? a == b : *a == *b;
    }

    // Fills this thread's pool with PoolSize nodes.
    static void InitPool();
    // Spare nodes in this thread's pool.
    static int PooledCount();
    // A node (a value) at the cell of v: no parent, G 0.
    static PathNode Create(Fix64Vector2 v, const PathMap& map);
    // A pooled node with these values (H 0, no next).
    static PathNode* Create(PathNode* parentNode, int wide, int high, int g);
    // Returns a pooled node to the pool; does nothing for a node already there or a full pool.
    void Release();
    // Hands every node of this thread's pool back at the end of a search; the memory stays for the
    // next one. Every pooled node becomes invalid.
    static void ReclaimAll();

    // Writes the walkable neighbours, as new pooled nodes with this node as parent, to connects from
    // index 0 and returns their number: west, north, east, south (G 4), then north-west, north-east,
    // south-west, south-east (G 9), a diagonal only when both straight cells beside it are walkable.
    int GetConnects(const PathMap& map, std::span<PathNode*, 8> connects);
    // The same neighbours of cell (w, h) as steps, in the same order, without making nodes;
    // walk(w, h) answers whether a cell is walkable (false outside the grid).
    template <typename Walk>
    static int Neighbours(const Walk& walk, int w, int h, std::span<NeighbourStep, 8> steps);

private:
    bool mPooled = false; // made by the pool, so Release may hand it back
};

// In the header: the search calls it for every cell it expands.
template <typename Walk>
int PathNode::Neighbours(const Walk& walk, int w, int h, std::span<NeighbourStep, 8> steps) {
    const int west = WrapAdd(w, -1);
    const int east = WrapAdd(w, 1);
    const int north = WrapAdd(h, -1);
    const int south = WrapAdd(h, 1);
    const bool toWest = walk(west, h);
    const bool toNorth = walk(w, north);
    const bool toEast = walk(east, h);
    const bool toSouth = walk(w, south);
    int n = 0;
    if (toWest) {
        steps[n++] = {west, h, StraightCost};
    }
    if (toNorth) {
        steps[n++] = {w, north, StraightCost};
    }
    if (toEast) {
        steps[n++] = {east, h, StraightCost};
    }
    if (toSouth) {
        steps[n++] = {w, south, StraightCost};
    }
    if (toWest && toNorth && walk(west, north)) {
        steps[n++] = {west, north, DiagonalCost};
    }
    if (toEast && toNorth && walk(east, north)) {
        steps[n++] = {east, north, DiagonalCost};
    }
    if (toSouth && toWest && walk(west, south)) {
        steps[n++] = {west, south, DiagonalCost};
    }
    if (toEast && toSouth && walk(east, south)) {
        steps[n++] = {east, south, DiagonalCost};
    }
    return n;
}

} // namespace FindPath
