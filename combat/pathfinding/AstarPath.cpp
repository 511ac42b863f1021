#include "combat/pathfinding/AstarPath.h"

#include "combat/GameUtil.h"
#include "combat/pathfinding/AstarPathGrid.h"
#include "combat/pathfinding/WrapInt.h"
#include "foundation/Util.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace FindPath {

namespace {

// The open-list grids of this thread by map size.
thread_local std::map<std::pair<int, int>, OpenListMap> tOpenLists;

// The box of cells the current search touched (the search widens a copy of its own and stores it
// back when it ends).
struct TouchedBox {
    int minW = 0;
    int minH = 0;
    int maxW = 0;
    int maxH = 0;
};
constinit thread_local TouchedBox tScratch;

// Hands every pooled node back when a search ends, however it ends.
struct SearchScope {
    SearchScope() = default;
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
    ~SearchScope() { PathNode::ReclaimAll(); }
};

// The search keeps its nodes compact: every push makes a record (the cell and the record it was
// reached from), and the heap holds (F, record) pairs. A record is made only for a push that the open
// list accepts, and nothing is handed back until the search ends. The arrays stay with the thread at
// their largest size so far (bounded by the pop limit), so a search of a size already seen allocates
// nothing.
struct SearchRecord {
    int wide;
    int high;
    int parent; // index of the record it was reached from; -1 for the start
};

struct SearchEntry {
    int F;
    int record;
};

struct SearchScratch {
    std::vector<SearchRecord> records;
    std::vector<SearchEntry> heap;
    std::vector<PathNode> chain; // the traced chain as nodes, the last record first
    std::vector<int> columnH;    // H of the cells (w, end row) by column
    std::vector<int> rowH;       // H of the cells (end column, h) by row
};
thread_local SearchScratch tSearch;

// Trace with the shortcut test reading the grid through `lines` (GridLines or an AstarPathGrid).
template <typename Lines>
PathData TraceOn(const Lines& lines, const Path& path, PathNode* from);

// Zeroes the open list after a search: cell by cell for the cells pushed when they are few next to
// the touched box, otherwise the box row by row.
void ClearOpenList(OpenListMap& openList, const std::vector<SearchRecord>& records, const TouchedBox& box) {
    const std::int64_t boxCells = std::int64_t{std::max(box.maxW - box.minW + 1, 0)} *
                                  std::int64_t{std::max(box.maxH - box.minH + 1, 0)};
    if (static_cast<std::int64_t>(records.size()) * 8 < boxCells) {
        for (const SearchRecord& r : records) {
            openList(r.wide, r.high) = 0;
        }
    } else {
        AstarPath::ResetOpenListMap(openList);
    }
}

// H is twice the squared cell distance to the end cell, wrapping, so it is the sum of a part for the
// column and a part for the row: tSearch.columnH[w + 1] and tSearch.rowH[h + 1], border included.
void FillHParts(const Path& path, int wide, int high) {
    std::vector<int>& columnH = tSearch.columnH;
    std::vector<int>& rowH = tSearch.rowH;
    columnH.resize(static_cast<std::size_t>(wide) + 2);
    rowH.resize(static_cast<std::size_t>(high) + 2);
    PathNode probe;
    probe.high = path.endNode.high;
    for (std::size_t w = 0; w < columnH.size(); ++w) {
        probe.wide = static_cast<int>(w) - 1;
        columnH[w] = path.CalculateHScore(probe);
    }
    probe.wide = path.endNode.wide;
    for (std::size_t h = 0; h < rowH.size(); ++h) {
        probe.high = static_cast<int>(h) - 1;
        rowH[h] = path.CalculateHScore(probe);
    }
}

// The chain that ends at record `last`, as nodes for the tracing (in tSearch.chain), each linked to the
// one it was reached from; the node of `last` comes first.
PathNode* ChainTo(const std::vector<SearchRecord>& records, int last) {
    std::vector<PathNode>& chain = tSearch.chain;
    std::size_t length = 0;
    for (int r = last; r >= 0; r = records[static_cast<std::size_t>(r)].parent) {
        ++length;
    }
    chain.resize(length);
    std::size_t i = 0;
    for (int r = last; r >= 0; r = records[static_cast<std::size_t>(r)].parent, ++i) {
        PathNode& n = chain[i];
        n = PathNode();
        n.wide = records[static_cast<std::size_t>(r)].wide;
        n.high = records[static_cast<std::size_t>(r)].high;
        n.parent = i + 1 < length ? &chain[i + 1] : nullptr;
    }
    return chain.data();
}

constexpr int Bit(bool b) {
    return b ? 1 : 0;
}

PathNode MadeNode(int w, int h) {
    PathNode node;
    node.wide = w;
    node.high = h;
    return node;
}

// Squared distance of two cells, wrapping like 32-bit integers.
int SquaredCellDistance(int w1, int h1, int w2, int h2) {
    return WrapAdd(WrapSquare(WrapSub(w1, w2)), WrapSquare(WrapSub(h1, h2)));
}

} // namespace

// --- OpenListMap ----------------------------------------------------------------------------------------

OpenListMap::OpenListMap(int wide, int high)
    : mWide(std::max(wide, 0))
    , mHigh(std::max(high, 0))
    , mValues((static_cast<std::size_t>(mWide) + 2) * (static_cast<std::size_t>(mHigh) + 2), 0) {}

bool OpenListMap::IsClear() const {
    return std::all_of(mValues.begin(), mValues.end(), [](int v) { return v == 0; });
}

// --- the search -------------------------------------------------------------------------------------------

std::optional<PathData> AstarPath::CalculatePath(Path path) {
    const PathMap& map = *path.map;
    if (!map.Walk(path.startNode.wide, path.startNode.high)) {
        const std::optional<PathNode> nearest =
            GetNearest(map, path.startNode, path.endNode, Fix64(NearestBound));
        if (!nearest) {
            return std::nullopt;
        }
        path.startNode = *nearest;
        path.start = map.ToFix64Vector2(nearest->wide, nearest->high);
    }
    if (!map.Walk(path.endNode.wide, path.endNode.high)) {
        const std::optional<PathNode> nearest =
            GetNearest(map, path.endNode, path.startNode, Fix64(NearestBound));
        if (!nearest) {
            return std::nullopt;
        }
        path.endNode = *nearest;
        path.end = map.ToFix64Vector2(nearest->wide, nearest->high);
    }

    std::optional<PathNode> waypoint;
    if (CanThrough(map, path.startNode, path.endNode, waypoint)) {
        return waypoint ? PathData(map, path.start, path.end, &*waypoint, 3)
                        : PathData(map, path.start, path.end, nullptr, 2);
    }

    return Search(path, map);
}

std::optional<PathData> AstarPath::Search(const Path& path, const PathMap& map) {
    const SearchScope scope;
    OpenListMap& openList = GetOpenListMap(map);
    const AstarPathGrid& cells = AstarPathGrid::For(map.grid());
    int* const values = openList.data();
    const int stride = map.grid().wide() + 2;
    struct Taken {
        int wide;
        int high;
        int F;
    };
    std::vector<SearchRecord>& records = tSearch.records;
    std::vector<SearchEntry>& heap = tSearch.heap;
    if (heap.size() < 256) {
        heap.resize(256);
    }
    records.clear();
    records.push_back({path.startNode.wide, path.startNode.high, -1});
    int count = 0;
    TouchedBox box = tScratch;
    FillHParts(path, map.grid().wide(), map.grid().high());
    const std::vector<int>& columnH = tSearch.columnH;
    const std::vector<int>& rowH = tSearch.rowH;
    const int endW = path.endNode.wide;
    const int endH = path.endNode.high;

    int node = 0;
    int pops = 0;
    while (!(records[static_cast<std::size_t>(node)].wide == endW &&
             records[static_cast<std::size_t>(node)].high == endH)) {
        // Expand the node. Its eight neighbours lie at fixed distances from it in the grid copy and in
        // the open list (both have the same layout); which are walkable and which the open list takes
        // is computed for all eight without branching on the cells, whose pattern the processor cannot
        // foresee. The taken ones are pushed in the reverse of their generation order.
        const SearchRecord from = records[static_cast<std::size_t>(node)];
        const int at = cells.Index(from.wide, from.high);
        // 1 or 0 rather than bools, combined with & and |, so that nothing short-circuits.
        std::array<int, 8> open{};
        std::array<Taken, 8> taken;
        for (std::size_t i = 0; i < NeighbourRules.size(); ++i) {
            const NeighbourRule& rule = NeighbourRules[i];
            const int beside = rule.besideA < 0 ? 1
                                                : open[static_cast<std::size_t>(rule.besideA)] &
                                                      open[static_cast<std::size_t>(rule.besideB)];
            open[i] = beside & Bit(cells.WalkAt(at + rule.dh * stride + rule.dw));
        }
        int n = 0;
        for (std::size_t r = NeighbourRules.size(); r-- > 0;) {
            const NeighbourRule& rule = NeighbourRules[r];
            const int cw = from.wide + rule.dw;
            const int ch = from.high + rule.dh;
            const int f = WrapAdd(rule.G, WrapAdd(columnH[static_cast<std::size_t>(cw + 1)],
                                                  rowH[static_cast<std::size_t>(ch + 1)]));
            const int f1 = WrapAdd(f, 1);
            int& v = values[at + rule.dh * stride + rule.dw];
            // Taken when unseen (0) or improved; a value that wrapped below zero is neither improved nor
            // replaced. The border always holds 0 and is never walkable.
            const int take = open[r] & (Bit(v == 0) | (Bit(v >= 1) & Bit(f1 < v)));
            v = take != 0 ? f1 : v;
            taken[static_cast<std::size_t>(n)] = {cw, ch, f};
            n += take;
        }
        for (int t = 0; t < n; ++t) {
            const Taken& c = taken[static_cast<std::size_t>(t)];
            // A cell seen before already lies in the box.
            box.minW = std::min(box.minW, c.wide);
            box.minH = std::min(box.minH, c.high);
            box.maxW = std::max(box.maxW, c.wide);
            box.maxH = std::max(box.maxH, c.high);
            if (count == static_cast<int>(heap.size())) {
                heap.resize(heap.size() * 2);
            }
            const int record = static_cast<int>(records.size());
            records.push_back({c.wide, c.high, node});
            HeapPush(heap.data(), count, SearchEntry{c.F, record});
        }
        if (count == 0) {
            Util::Log("失败");
            tScratch = box;
            ClearOpenList(openList, records, box);
            return std::nullopt;
        }
        node = HeapPop(heap.data(), count).record;
        if (++pops >= MaxPops) {
            break;
        }
    }
    tScratch = box;
    ClearOpenList(openList, records, box);

    return TraceOn(cells, path, ChainTo(records, node));
}

void AstarPath::Open(const Path& path, PathNode* node, PriorityQueue& priorityQueue, OpenListMap& openList,
                     std::span<PathNode*, 8> connects) {
    const int k = node->GetConnects(*path.map, connects);
    for (int j = k - 1; j >= 0; --j) {
        PathNode* c = connects[static_cast<std::size_t>(j)];
        c->H = path.CalculateHScore(*c);
        int& v = openList(c->wide, c->high);
        const int f1 = WrapAdd(WrapAdd(c->H, c->G), 1);
        if (v >= 1) {
            if (f1 < v) {
                v = f1;
                priorityQueue.Push(c);
            } else {
                c->Release();
            }
        } else if (v == 0) {
            v = f1;
            priorityQueue.Push(c);
            tScratch.minW = std::min(tScratch.minW, c->wide);
            tScratch.minH = std::min(tScratch.minH, c->high);
            tScratch.maxW = std::max(tScratch.maxW, c->wide);
            tScratch.maxH = std::max(tScratch.maxH, c->high);
        }
        // A value that wrapped below zero is neither improved nor replaced: the neighbour is dropped.
    }
}

void AstarPath::Prepare(const PathMap& map) {
    // Room for the searches of a ten-robot match on the sample map, with headroom; a search that
    // needs more grows the arrays as before.
    constexpr std::size_t kPreparedRecords = 2048;
    constexpr std::size_t kPreparedHeap = 1024;
    constexpr std::size_t kPreparedChain = 1024;
    const int wide = map.grid().wide();
    const int high = map.grid().high();
    if (!tOpenLists.contains(std::pair{wide, high})) {
        tOpenLists.emplace(std::pair{wide, high}, OpenListMap(wide, high));
    }
    AstarPathGrid::For(map.grid());
    tSearch.records.reserve(kPreparedRecords);
    if (tSearch.heap.size() < kPreparedHeap) {
        tSearch.heap.resize(kPreparedHeap);
    }
    tSearch.chain.reserve(kPreparedChain);
    tSearch.columnH.reserve(static_cast<std::size_t>(wide) + 2);
    tSearch.rowH.reserve(static_cast<std::size_t>(high) + 2);
}

OpenListMap& AstarPath::GetOpenListMap(const PathMap& map) {
    // Sized by the grid itself, so that it always has the grid copy's layout.
    const int wide = map.grid().wide();
    const int high = map.grid().high();
    const std::pair<int, int> size{wide, high};
    auto it = tOpenLists.find(size);
    if (it == tOpenLists.end()) {
        it = tOpenLists.emplace(size, OpenListMap(wide, high)).first;
    }
    tScratch.minW = wide;
    tScratch.minH = high;
    tScratch.maxW = 0;
    tScratch.maxH = 0;
    return it->second;
}

void AstarPath::ResetOpenListMap(OpenListMap& openList) {
    const int w1 = std::min(tScratch.maxW, openList.wide() - 1);
    const int h1 = std::min(tScratch.maxH, openList.high() - 1);
    const int w0 = std::max(tScratch.minW, 0);
    if (w0 > w1) {
        return;
    }
    for (int h = std::max(tScratch.minH, 0); h <= h1; ++h) {
        int* row = &openList(w0, h);
        std::fill(row, row + (w1 - w0 + 1), 0);
    }
}

int AstarPath::OpenListMapCount() {
    return static_cast<int>(tOpenLists.size());
}

// --- nearest walkable cell ----------------------------------------------------------------------------

std::optional<PathNode> AstarPath::GetNearest(const PathMap& map, const PathNode& node, const PathNode& n,
                                              Fix64 maxDist) {
    if (map.Walk(node.wide, node.high)) {
        return node;
    }
    const int wide = map.grid().wide();
    const int high = map.grid().high();
    if (wide <= 0 || high <= 0) {
        return std::nullopt;
    }
    // Each square of half side i is scanned column by column (outer), row by row (inner). A square's
    // inner cells were all scanned by the square before and refused, and the bound only shrinks, so
    // only the ring of each square can hold a new candidate; squares that miss the grid hold nothing,
    // and once a square covers the grid no larger one can find more. The rings visited are therefore
    // those from the first that reaches the grid to the first that covers it, in the same order.
    const std::int64_t cw = node.wide;
    const std::int64_t ch = node.high;
    const std::int64_t lastW = wide - 1;
    const std::int64_t lastH = high - 1;
    const std::int64_t reach = std::max({std::int64_t{1}, -cw, cw - lastW, -ch, ch - lastH});
    const std::int64_t cover = std::max({cw, lastW - cw, ch, lastH - ch});
    const std::int64_t lastRing = std::min(cover, std::int64_t{MaxNearestRange});

    std::optional<PathNode> candidate;
    const auto visit = [&](int w, int h) {
        if (!map.Walk(w, h)) {
            return;
        }
        const int d = WrapAdd(SquaredCellDistance(n.wide, n.high, w, h),
                              SquaredCellDistance(node.wide, node.high, w, h));
        if (Fix64(d) <= maxDist) {
            maxDist = Fix64(d);
            candidate = MadeNode(w, h);
        }
    };
    for (std::int64_t i = reach; i <= lastRing && !candidate; ++i) {
        const std::int64_t top = ch - i;
        const std::int64_t bottom = ch + i;
        const std::int64_t w0 = std::max(cw - i, std::int64_t{0});
        const std::int64_t w1 = std::min(cw + i, lastW);
        for (std::int64_t w = w0; w <= w1; ++w) {
            if (w == cw - i || w == cw + i) {
                const std::int64_t h0 = std::max(top, std::int64_t{0});
                const std::int64_t h1 = std::min(bottom, lastH);
                for (std::int64_t h = h0; h <= h1; ++h) {
                    visit(static_cast<int>(w), static_cast<int>(h));
                }
            } else {
                if (top >= 0 && top <= lastH) {
                    visit(static_cast<int>(w), static_cast<int>(top));
                }
                if (bottom >= 0 && bottom <= lastH) {
                    visit(static_cast<int>(w), static_cast<int>(bottom));
                }
            }
        }
    }
    return candidate;
}

// --- shortcut test ----------------------------------------------------------------------------------------

namespace {

// The grid as the shortcut test reads it: whole columns and rows of a box, with cells outside the grid
// blocked.
class GridLines {
public:
    explicit GridLines(const PathGrid& grid)
        : mGrid(grid) {}

    bool ColumnClear(int c, int h0, int h1) const {
        if (c < 0 || c >= mGrid.wide() || h0 < 0 || h1 >= mGrid.high()) {
            return false;
        }
        for (int h = h0; h <= h1; ++h) {
            if (mGrid.Get(c, h) != 1) {
                return false;
            }
        }
        return true;
    }
    bool RowClear(int h, int w0, int w1) const {
        if (h < 0 || h >= mGrid.high() || w0 < 0 || w1 >= mGrid.wide()) {
            return false;
        }
        for (int w = w0; w <= w1; ++w) {
            if (mGrid.Get(w, h) != 1) {
                return false;
            }
        }
        return true;
    }

private:
    const PathGrid& mGrid;
};

// CanThrough over anything that answers ColumnClear and RowClear like GridLines.
template <typename Lines>
bool CanThroughOn(const Lines& lines, const PathNode& startNode, const PathNode& endNode,
                  std::optional<PathNode>& n) {
    n.reset();
    const int minW = std::min(startNode.wide, endNode.wide);
    const int maxW = std::max(startNode.wide, endNode.wide);
    const int minH = std::min(startNode.high, endNode.high);
    const int maxH = std::max(startNode.high, endNode.high);

    // The first column from minW that is not clear; none means the whole box is walkable.
    int firstBlocked = minW;
    while (firstBlocked <= maxW && lines.ColumnClear(firstBlocked, minH, maxH)) {
        ++firstBlocked;
    }
    if (firstBlocked > maxW) {
        return true;
    }
    if (minW == maxW || minH == maxH) {
        return false;
    }

    // Some cell of the box is blocked, so each of these scans stops inside the box.
    const int left = firstBlocked - 1;
    int right = maxW + 1;
    for (int c = maxW; c >= left; --c) {
        if (!lines.ColumnClear(c, minH, maxH)) {
            right = c + 1;
            break;
        }
    }
    int low = minH - 1;
    for (int h = minH; h <= maxH; ++h) {
        if (!lines.RowClear(h, left, right)) {
            low = h - 1;
            break;
        }
    }
    int high = maxH + 1;
    for (int h = maxH; h >= low; --h) {
        if (!lines.RowClear(h, left, right)) {
            high = h + 1;
            break;
        }
    }

    const bool fromMinCorner =
        (startNode.wide == minW && startNode.high == minH) || (endNode.wide == minW && endNode.high == minH);
    Fix64 e1;
    Fix64 e2;
    if (fromMinCorner) {
        e1 = GameUtil::EvaluatePointToLine(left, high, minW, minH, maxW, maxH);
        e2 = GameUtil::EvaluatePointToLine(right, low, minW, minH, maxW, maxH);
    } else {
        e1 = GameUtil::EvaluatePointToLine(left, low, minW, maxH, maxW, minH);
        e2 = GameUtil::EvaluatePointToLine(right, high, minW, maxH, maxW, minH);
    }
    if (e1 * e2 >= Fix64::Zero) {
        return true;
    }
    if (fromMinCorner) {
        if (left >= minW && high <= maxH) {
            n = MadeNode(left, high);
            return true;
        }
        if (right <= maxW && low >= minH) {
            n = MadeNode(right, low);
            return true;
        }
    } else {
        if (left >= minW && low >= minH) {
            n = MadeNode(left, low);
            return true;
        }
        if (right <= maxW && high <= maxH) {
            n = MadeNode(right, high);
            return true;
        }
    }
    return false;
}

} // namespace

bool AstarPath::CanThrough(const PathMap& map, const PathNode& startNode, const PathNode& endNode,
                           std::optional<PathNode>& n) {
    return CanThroughOn(GridLines(map.grid()), startNode, endNode, n);
}

// --- the answer -----------------------------------------------------------------------------------------

namespace {

template <typename Lines>
PathData TraceOn(const Lines& lines, const Path& path, PathNode* from) {
    PathNode* first = from;
    int i = 1;
    while (first->parent != nullptr) {
        first->parent->next = first;
        first = first->parent;
        ++i;
    }

    int count = i;
    if (i >= 4) {
        // Keep the start, the last node and the nodes on both sides of every change of step.
        int stepW = 0;
        int stepH = 0;
        PathNode* anchor = first;
        PathNode* node = first;
        while (node->next != nullptr) {
            PathNode* next = node->next;
            const int dw = WrapSub(next->wide, node->wide);
            const int dh = WrapSub(next->high, node->high);
            if (dw == stepW && dh == stepH) {
                node = next;
            } else {
                if (!(*anchor == *node)) {
                    anchor->next = node;
                }
                stepW = dw;
                stepH = dh;
                anchor = next;
                node = next;
            }
        }
        if (!(*anchor == *node)) {
            anchor->next = node;
        }

        // Join each kept node straight to the farthest following one in a row that it sees directly.
        std::optional<PathNode> waypoint;
        PathNode* a = first;
        while (a != nullptr) {
            PathNode* c = a->next;
            while (c != nullptr && CanThroughOn(lines, *a, *c, waypoint) && !waypoint) {
                a->next = c;
                c = c->next;
            }
            a = c;
        }

        int m = 0;
        for (const PathNode* k = first; k != nullptr; k = k->next) {
            ++m;
        }
        count = m + 1;
    }
    return PathData(*path.map, path.start, path.end, first, count);
}

} // namespace

PathData AstarPath::Trace(const Path& path, PathNode* from) {
    return TraceOn(GridLines(path.map->grid()), path, from);
}

} // namespace FindPath
