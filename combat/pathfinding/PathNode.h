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

#include "math/Fix64Vector2.h"

#include <array>
#include <span>

namespace FindPath {

class PathMap;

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
    // south-west, south-east (G 9), a diagonal only when both straight cells beside it are walkable
    // (NeighbourRules below).
    int GetConnects(const PathMap& map, std::span<PathNode*, 8> connects);

private:
    bool mPooled = false; // made by the pool, so Release may hand it back
};

// The eight steps from a cell, in the order they are generated: the four straight ones (west, north,
// east, south; G 4), then the four diagonal ones (north-west, north-east, south-west, south-east;
// G 9), a diagonal only when the two straight steps beside it (given by their places in this list)
// lead to walkable cells, so that no step cuts a blocked corner.
struct NeighbourRule {
    int dw;
    int dh;
    int G;
    int besideA; // -1 for a straight step
    int besideB;
};
inline constexpr std::array<NeighbourRule, 8> NeighbourRules = {{
    {-1, 0, PathNode::StraightCost, -1, -1},
    {0, -1, PathNode::StraightCost, -1, -1},
    {1, 0, PathNode::StraightCost, -1, -1},
    {0, 1, PathNode::StraightCost, -1, -1},
    {-1, -1, PathNode::DiagonalCost, 0, 1},
    {1, -1, PathNode::DiagonalCost, 2, 1},
    {-1, 1, PathNode::DiagonalCost, 3, 0},
    {1, 1, PathNode::DiagonalCost, 2, 3},
}};

} // namespace FindPath
