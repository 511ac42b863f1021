#pragma once

// AstarPathGrid: the grid search's own copy of a grid's cells, laid out for the questions the search
// asks most: a neighbour's cell without checking the grid's edges (the copy has a border of blocked
// cells), and whether a whole column or row of a box is walkable (counts of blocked cells along
// every column and row).
//
// A thread keeps copies of the few grids it searched last and finds them by content: a grid is
// compared whole with the copy, which costs little next to a search, so a grid that was edited or
// replaced by another of the same size is never read through a stale copy.

#include "combat/pathfinding/PathMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FindPath {

class AstarPathGrid {
public:
    // How many grids a thread keeps copies of.
    static constexpr int KeptGrids = 2;

    // This thread's copy of `grid`, made when no kept copy has its cells (replacing the one used
    // longest ago).
    static const AstarPathGrid& For(const PathGrid& grid);

    // The position of cell (w, h), for w in [-1, wide] and h in [-1, high] (the grid and its border).
    int Index(int w, int h) const { return (h + 1) * mStride + (w + 1); }
    // Whether the cell at a position is walkable; false on the border.
    bool WalkAt(int index) const { return mWalk[static_cast<std::size_t>(index)] != 0; }

    // Whether every cell (c, h), h0 <= h <= h1, is walkable; false when one lies outside the grid.
    bool ColumnClear(int c, int h0, int h1) const {
        if (c < 0 || c >= mWide || h0 < 0 || h1 >= mHigh) {
            return false;
        }
        const std::size_t column = static_cast<std::size_t>(c) * static_cast<std::size_t>(mHigh + 1);
        return mColumnBlocked[column + static_cast<std::size_t>(h1 + 1)] ==
               mColumnBlocked[column + static_cast<std::size_t>(h0)];
    }
    // Whether every cell (w, h), w0 <= w <= w1, is walkable; false when one lies outside the grid.
    bool RowClear(int h, int w0, int w1) const {
        if (h < 0 || h >= mHigh || w0 < 0 || w1 >= mWide) {
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(h) * static_cast<std::size_t>(mWide + 1);
        return mRowBlocked[row + static_cast<std::size_t>(w1 + 1)] ==
               mRowBlocked[row + static_cast<std::size_t>(w0)];
    }

private:
    void Make(const PathGrid& grid);

    PathGrid mSource; // the cells this copy was made from
    int mWide = 0;
    int mHigh = 0;
    int mStride = 2;
    std::vector<std::uint8_t> mWalk; // [(wide + 2) x (high + 2)], 1 walkable
    std::vector<int> mColumnBlocked; // [c * (high + 1) + h]: blocked cells of column c above row h
    std::vector<int> mRowBlocked;    // [h * (wide + 1) + w]: blocked cells of row h left of column w
};

} // namespace FindPath
