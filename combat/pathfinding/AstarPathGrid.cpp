#include "combat/pathfinding/AstarPathGrid.h"

#include <algorithm>
#include <memory>

namespace FindPath {

namespace {

// The kept copies, the one used last first.
thread_local std::vector<std::unique_ptr<AstarPathGrid>> tKept;

} // namespace

const AstarPathGrid& AstarPathGrid::For(const PathGrid& grid) {
    for (auto it = tKept.begin(); it != tKept.end(); ++it) {
        if ((*it)->mSource == grid) {
            std::rotate(tKept.begin(), it, it + 1);
            return *tKept.front();
        }
    }
    if (static_cast<int>(tKept.size()) < KeptGrids) {
        tKept.insert(tKept.begin(), std::make_unique<AstarPathGrid>());
    } else {
        std::rotate(tKept.begin(), tKept.end() - 1, tKept.end());
    }
    tKept.front()->Make(grid);
    return *tKept.front();
}

void AstarPathGrid::Make(const PathGrid& grid) {
    mSource = grid;
    mWide = grid.wide();
    mHigh = grid.high();
    mStride = mWide + 2;
    const auto wide = static_cast<std::size_t>(mWide);
    const auto high = static_cast<std::size_t>(mHigh);
    mWalk.assign((wide + 2) * (high + 2), 0);
    mColumnBlocked.assign(wide * (high + 1), 0);
    mRowBlocked.assign(high * (wide + 1), 0);
    for (int h = 0; h < mHigh; ++h) {
        for (int w = 0; w < mWide; ++w) {
            const bool walkable = grid.Get(w, h) == 1;
            mWalk[static_cast<std::size_t>(Index(w, h))] = walkable ? 1 : 0;
            const int blocked = walkable ? 0 : 1;
            const auto column = static_cast<std::size_t>(w) * (high + 1) + static_cast<std::size_t>(h);
            mColumnBlocked[column + 1] = mColumnBlocked[column] + blocked;
            const auto row = static_cast<std::size_t>(h) * (wide + 1) + static_cast<std::size_t>(w);
            mRowBlocked[row + 1] = mRowBlocked[row] + blocked;
        }
    }
}

} // namespace FindPath
