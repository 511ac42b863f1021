#include "combat/pathfinding/PathNode.h"

#include "combat/pathfinding/PathMap.h"
#include "combat/pathfinding/WrapInt.h"

#include <array>
#include <memory>
#include <vector>

namespace FindPath {

namespace {

// The nodes of one thread: fixed chunks (stable addresses) handed out in order, and a stack of
// released nodes taken first.
class NodePool {
public:
    static constexpr int ChunkSize = 1024;

    PathNode* Take() {
        if (!mSpare.empty()) {
            PathNode* node = mSpare.back();
            mSpare.pop_back();
            return node;
        }
        const std::size_t chunk = mHandedOut / ChunkSize;
        if (chunk == mChunks.size()) {
            mChunks.push_back(std::make_unique<PathNode[]>(ChunkSize));
        }
        PathNode* node = &mChunks[chunk][mHandedOut % ChunkSize];
        ++mHandedOut;
        return node;
    }

    void Give(PathNode* node) {
        if (static_cast<int>(mSpare.size()) < PathNode::PoolSize) {
            mSpare.push_back(node);
        }
    }

    void Reserve(int nodes) {
        while (static_cast<int>(mChunks.size()) * ChunkSize < nodes) {
            mChunks.push_back(std::make_unique<PathNode[]>(ChunkSize));
        }
        mSpare.reserve(PathNode::PoolSize);
    }

    // The chunks stay: the largest search so far (bounded by the pop limit) is the thread's
    // high-water mark, and later searches of that size allocate nothing.
    void ReclaimAll() {
        mSpare.clear();
        mHandedOut = 0;
    }

    int SpareCount() const {
        return static_cast<int>(mSpare.size() + mChunks.size() * ChunkSize - mHandedOut);
    }

private:
    std::vector<std::unique_ptr<PathNode[]>> mChunks;
    std::size_t mHandedOut = 0;
    std::vector<PathNode*> mSpare;
};

// The pool is reached on every node made or released, so the hot path reads a plain thread-local
// pointer; the owner beside it frees the pool when the thread ends.
constinit thread_local NodePool* tPool = nullptr;
thread_local std::unique_ptr<NodePool> tPoolOwner;

NodePool& Pool() {
    if (tPool == nullptr) [[unlikely]] {
        tPoolOwner = std::make_unique<NodePool>();
        tPool = tPoolOwner.get();
    }
    return *tPool;
}

} // namespace

int PathNode::F() const {
    return WrapAdd(G, H);
}

void PathNode::InitPool() {
    Pool().Reserve(PoolSize);
}

int PathNode::PooledCount() {
    return Pool().SpareCount();
}

PathNode PathNode::Create(Fix64Vector2 v, const PathMap& map) {
    const PathCell cell = map.FromFix64Vector2(v);
    PathNode node;
    node.wide = cell.w;
    node.high = cell.h;
    return node;
}

PathNode* PathNode::Create(PathNode* parentNode, int wide, int high, int g) {
    PathNode* node = Pool().Take();
    node->release = false;
    node->parent = parentNode;
    node->next = nullptr;
    node->wide = wide;
    node->high = high;
    node->G = g;
    node->H = 0;
    node->mPooled = true;
    return node;
}

void PathNode::Release() {
    if (!mPooled || release) {
        return;
    }
    release = true;
    Pool().Give(this);
}

void PathNode::ReclaimAll() {
    Pool().ReclaimAll();
}

int PathNode::GetConnects(const PathMap& map, std::span<PathNode*, 8> connects) {
    std::array<bool, 8> open{};
    int n = 0;
    for (std::size_t i = 0; i < NeighbourRules.size(); ++i) {
        const NeighbourRule& rule = NeighbourRules[i];
        const int w = WrapAdd(wide, rule.dw);
        const int h = WrapAdd(high, rule.dh);
        const bool beside = rule.besideA < 0 || (open[static_cast<std::size_t>(rule.besideA)] &&
                                                 open[static_cast<std::size_t>(rule.besideB)]);
        open[i] = beside && map.Walk(w, h);
        if (open[i]) {
            connects[static_cast<std::size_t>(n++)] = Create(this, w, h, rule.G);
        }
    }
    return n;
}

} // namespace FindPath
