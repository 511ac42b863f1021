#pragma once

// PathMap: the walkability grid of one map, a rectangle of unit cells over the ground plane.
//
// Cells. Column w counts from the left edge (w = 0 at x = minX), row h counts down from the top edge
// (h = 0 at y = maxY). A world point (x, y) lies in cell (FloorToInt(x) - minX, maxY - CeilToInt(y)),
// so cell (w, h) covers x in [minX + w, minX + w + 1) and y in (maxY - h - 1, maxY - h]; its
// representative point is its corner (minX + w, maxY - h). The linear index of a cell is h * wide + w.
//
// The file ("GVG/{scene}_FindPathMap.bytes"), little-endian:
//   0   8  r, the raw Q31.32 value (carried along; nothing reads it)
//   8   4  minX      12  4  minY      16  4  maxX      20  4  maxY   (signed 32-bit)
//   24  2  n, the byte count of the cell bits (unsigned 16-bit) = floor(wide * high / 8) + 1
//   26  n  cell bits: bit b of byte k is cell index 8k + b, 1 walkable; bits past the grid are 0
// So a map holds at most MaxCells cells. A file shorter than its header reads the missing header
// bytes as 0; a header whose bounds are reversed, have a side longer than MaxCells (even with the
// other side 0) or hold more than MaxCells cells, a short cell block and a set bit past the grid are
// malformed and refused.

#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace FindPath {

// A malformed path-map file.
class PathMapFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cell values [wide, high]: 1 walkable, 0 blocked. A new grid is all blocked.
class PathGrid {
public:
    PathGrid() = default;
    // Throws std::invalid_argument for a negative size.
    PathGrid(int wide, int high);

    int wide() const { return mWide; }
    int high() const { return mHigh; }
    bool Contains(int w, int h) const { return w >= 0 && w < mWide && h >= 0 && h < mHigh; }
    // The cell's value; the cell must be inside the grid.
    int Get(int w, int h) const { return mCells[Index(w, h)]; }
    void Set(int w, int h, int value) { mCells[Index(w, h)] = static_cast<std::uint8_t>(value != 0 ? 1 : 0); }

    friend bool operator==(const PathGrid&, const PathGrid&) = default;

private:
    std::size_t Index(int w, int h) const {
        return static_cast<std::size_t>(h) * static_cast<std::size_t>(mWide) + static_cast<std::size_t>(w);
    }

    int mWide = 0;
    int mHigh = 0;
    std::vector<std::uint8_t> mCells;
};

struct PathCell {
    int w = 0;
    int h = 0;
    friend bool operator==(PathCell, PathCell) = default;
};

class PathMap {
public:
    // The most cells a file can describe (its cell block length is 16-bit).
    static constexpr int MaxCells = 524279;
    static constexpr std::size_t HeaderSize = 26;

    // An empty map: no cells, no grid.
    PathMap() = default;
    // Bounds from the corners (min floored, max ceiled) and the grid, which must have their size.
    // Throws std::invalid_argument for reversed bounds, more than MaxCells cells or a grid of
    // another size.
    PathMap(Fix64 r, Fix64Vector2 min, Fix64Vector2 max, PathGrid map);
    // Copies are deep: edits to a copy never reach its source.

    Fix64 r() const { return mR; }
    int minX() const { return mMinX; }
    int minY() const { return mMinY; }
    int maxX() const { return mMaxX; }
    int maxY() const { return mMaxY; }
    int wide() const { return mWide; }
    int high() const { return mHigh; }
    bool hasGrid() const { return mHasGrid; }
    const PathGrid& grid() const { return mMap; }

    // True inside the grid on a cell of value 1; false outside it or without a grid.
    bool Walk(int w, int h) const { return mMap.Contains(w, h) && mMap.Get(w, h) == 1; }
    // Walk(index mod wide, index div wide); false for a negative index or a map without columns.
    bool Walk(int index) const;

    // The cell of a world point; no range check.
    PathCell FromFix64Vector2(Fix64Vector2 v) const;
    // The corner point of a cell.
    Fix64Vector2 ToFix64Vector2(int w, int h) const;

    // The cells from the cell of v1 (smaller x, larger y) to the cell of v2 (the opposite corner),
    // bounds included, become walkable / blocked. Reversed corners change nothing; cells outside the
    // grid are left alone.
    void PunctureImpede(Fix64Vector2 v1, Fix64Vector2 v2);
    void CreateImpede(Fix64Vector2 v1, Fix64Vector2 v2);

    // Sets cell (index mod wide, index div wide) of `map` to 1. False (nothing written) when the
    // index lies outside that grid.
    static bool SetWalk(PathGrid& map, int index);

    // The cell-bit block of the file: floor(wide * high / 8) + 1 bytes.
    std::vector<std::byte> ConvertMapToBytes() const;
    // A new grid [wide, high] from a cell-bit block. Throws PathMapFormatError for a block shorter
    // than floor(wide * high / 8) + 1 bytes or a set bit past the grid.
    PathGrid ConvertBytesToMap(std::span<const std::byte> bytes) const;

    // The whole file.
    std::vector<std::byte> SerializeToBytes() const;
    // Writes the file, creating or replacing it whole (through a temporary file beside it). Throws
    // std::runtime_error when it cannot be written; an old file is then left as it was.
    void SerializeThis(const std::filesystem::path& filePath) const;
    // Reads a file's bytes into this map. Throws PathMapFormatError for a malformed file; the map
    // then has no grid, and keeps the bounds read only when the header itself was sound.
    void DeSerializeThis(std::span<const std::byte> bytes);

private:
    void FillRect(Fix64Vector2 v1, Fix64Vector2 v2, int value);

    Fix64 mR;
    int mMinX = 0;
    int mMinY = 0;
    int mMaxY = 0;
    int mMaxX = 0;
    int mWide = 0;
    int mHigh = 0;
    PathGrid mMap;
    bool mHasGrid = false;
};

} // namespace FindPath
