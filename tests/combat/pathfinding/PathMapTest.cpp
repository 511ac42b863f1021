/*
 * Pins the walkability map's file format, its conversion between world points and cells, and the
 * edits that block or open rectangles of cells. The file cases feed hand-built bytes to
 * DeSerializeThis and compare either the map that results or the state a refused read leaves
 * behind; others write a map out and examine the bytes. The remaining cases build small maps from
 * ASCII rows or bare grids and query them through Walk. Throughout, row 0 is the top row, so h
 * grows as y falls, and a cell's flat index is h * wide + w.
 */
#include "combat/pathfinding/PathMap.h"

#include "AsciiMap.h"
#include "combat/Fix64Printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using FindPath::PathCell;
using FindPath::PathGrid;
using FindPath::PathMap;
using FindPath::PathMapFormatError;

namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> out;
    for (int v : values) {
        out.push_back(static_cast<std::byte>(v));
    }
    return out;
}

// A header for the given bounds and cell-block length, followed by `block`.
std::vector<std::byte> File(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY, int n,
                            const std::vector<std::byte>& block) {
    // The eight zero bytes are r, which comes before the bounds in the file.
    std::vector<std::byte> out(8, std::byte{0});
    // The bounds go out lowest byte first. Casting to unsigned before the shift lets negative
    // bounds yield their two's complement bytes, so -1 becomes FF FF FF FF.
    for (std::int32_t v : {minX, minY, maxX, maxY}) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::byte>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        }
    }
    // The length written is n, not block.size(), so a case can declare a block longer or shorter
    // than the bytes that follow.
    out.push_back(static_cast<std::byte>(n & 0xFF));
    out.push_back(static_cast<std::byte>((n >> 8) & 0xFF));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

TEST(PathMapFile, ByteLayoutRoundTrips) {
    // Rows from the top: "#.." and ".#.": cell indexes 1, 2, 3 and 5 walkable.
    AsciiMap ascii = ParseAscii({"#..", ".#."}, -1, 5);
    // All eight bytes of r differ, so a swapped or dropped byte shows up in the comparison. Three
    // columns from -1 and two rows from 5 give the upper bounds 2 and 7.
    const PathMap map(Fix64::FromRaw(0x0102030405060708), Fix64Vector2(Fix64(-1), Fix64(5)),
                      Fix64Vector2(Fix64(2), Fix64(7)), ascii.map.grid());
    const std::vector<std::byte> expected = Bytes({
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // r
        0xFF, 0xFF, 0xFF, 0xFF,                         // minX -1
        0x05, 0x00, 0x00, 0x00,                         // minY 5
        0x02, 0x00, 0x00, 0x00,                         // maxX 2
        0x07, 0x00, 0x00, 0x00,                         // maxY 7
        0x01, 0x00,                                     // n
        0x2E,                                           // bits 1, 2, 3, 5
    });
    EXPECT_EQ(map.SerializeToBytes(), expected);

    PathMap read;
    read.DeSerializeThis(expected);
    EXPECT_EQ(read.r(), map.r());
    EXPECT_EQ(read.minX(), -1);
    EXPECT_EQ(read.minY(), 5);
    EXPECT_EQ(read.maxX(), 2);
    EXPECT_EQ(read.maxY(), 7);
    EXPECT_EQ(read.wide(), 3);
    EXPECT_EQ(read.high(), 2);
    ASSERT_TRUE(read.hasGrid());
    EXPECT_EQ(read.grid(), map.grid());
    EXPECT_EQ(read.SerializeToBytes(), expected);
}

// The block takes cells / 8 + 1 bytes: 6 cells need 1, 8 cells need 2 and 0 cells still need 1.
// Filling the grid makes the unused bits visible: they must be zero, as in 0x3F for six cells.
TEST(PathMapFile, CellBlockHasOneByteMoreThanTheWholeBytes) {
    const auto blockOf = [](int wide, int high) {
        PathGrid grid(wide, high);
        for (int w = 0; w < wide; ++w) {
            for (int h = 0; h < high; ++h) {
                grid.Set(w, h, 1);
            }
        }
        return PathMap(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(wide), Fix64(high)), grid)
            .ConvertMapToBytes();
    };
    EXPECT_EQ(blockOf(3, 2), Bytes({0x3F}));
    EXPECT_EQ(blockOf(4, 2), Bytes({0xFF, 0x00}));
    EXPECT_EQ(blockOf(0, 0), Bytes({0x00}));
}

// Only the last cell is walkable, so a bit order or index off by one would move it onto its
// neighbour, which is checked to be blocked. The block length of 65535 is the largest the two-byte
// n can hold, which is what limits the cell count.
TEST(PathMapFile, LargestMapRoundTripsAndOneCellMoreIsRefused) {
    PathGrid grid(PathMap::MaxCells, 1);
    grid.Set(PathMap::MaxCells - 1, 0, 1);
    const PathMap map(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(PathMap::MaxCells), Fix64(1)), grid);
    const std::vector<std::byte> bytes = map.SerializeToBytes();
    EXPECT_EQ(bytes.size(), PathMap::HeaderSize + 65535);
    PathMap read;
    read.DeSerializeThis(bytes);
    EXPECT_TRUE(read.Walk(PathMap::MaxCells - 1, 0));
    EXPECT_FALSE(read.Walk(PathMap::MaxCells - 2, 0));

    // The same limit holds on both ways in, with different exceptions: invalid_argument from the
    // constructor, PathMapFormatError from reading a file.
    EXPECT_THROW(PathMap(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(PathMap::MaxCells + 1), Fix64(1)),
                         PathGrid(PathMap::MaxCells + 1, 1)),
                 std::invalid_argument);
    PathMap refused;
    EXPECT_THROW(refused.DeSerializeThis(File(0, 0, PathMap::MaxCells + 1, 1, 65535, {})),
                 PathMapFormatError);
}

TEST(PathMapFile, HeaderWithBadBoundsIsRefusedBeforeReadingCells) {
    struct Case {
        const char* name;
        std::int32_t minX, minY, maxX, maxY;
    };
    // The large cases aim at arithmetic that overflows: 100000 x 100000 is 10^10 cells, past 32
    // bits, and (2^32 - 1) squared is past a signed 64-bit product. Where one side is 0 the
    // product is 0 too, so a check on the cell count alone would accept the map; each side has to
    // be limited as well.
    const Case cases[] = {
        {"reversed x", 5, 0, 4, 3},
        {"reversed y", 0, 10, 4, 3},
        {"far too many cells", -50000, -50000, 50000, 50000},
        {"width past 32 bits", -2147483647 - 1, 0, 2147483647, 1},
        {"both sides 2^32 - 1", -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
        {"side past 2^31, other side 0", -2147483647 - 1, 0, 2147483647, 0},
        {"0 x 10^9", 0, 0, 0, 1000000000},
        {"one side longer than a map holds", 0, 0, PathMap::MaxCells + 1, 0},
    };
    for (const Case& c : cases) {
        PathMap map;
        EXPECT_THROW(map.DeSerializeThis(File(c.minX, c.minY, c.maxX, c.maxY, 1, Bytes({0xFF}))),
                     PathMapFormatError)
            << c.name;
        // Refused bounds must not stick: the map still looks like one that was never read.
        EXPECT_FALSE(map.hasGrid()) << c.name;
        EXPECT_EQ(map.wide(), 0) << c.name;
        EXPECT_EQ(map.high(), 0) << c.name;
    }
}

TEST(PathMapFile, MalformedCellBlocksAreRefusedAndKeepTheBounds) {
    struct Case {
        const char* name;
        std::vector<std::byte> file;
    };
    // 4 x 2 cells need two bytes, so the first case declares too few and the second declares two
    // but supplies one. 0x40 is bit 6, while 3 x 2 cells use only bits 0 to 5. A map without cells
    // still has its one byte, and that byte must be zero.
    const Case cases[] = {
        {"block shorter than needed", File(0, 0, 4, 2, 1, Bytes({0xFF}))},
        {"file ends inside the block", File(0, 0, 4, 2, 2, Bytes({0xFF}))},
        {"set bit past the grid", File(0, 0, 3, 2, 1, Bytes({0x40}))},
        {"set bit of a map without cells", File(0, 0, 0, 0, 1, Bytes({0x01}))},
    };
    for (const Case& c : cases) {
        PathMap map;
        EXPECT_THROW(map.DeSerializeThis(c.file), PathMapFormatError) << c.name;
        EXPECT_FALSE(map.hasGrid()) << c.name;
        // Unlike a bad header, a bad block leaves the bounds that were already read in place. minX
        // is 0 in these files, so the width equals maxX. There is no grid, so Walk must answer
        // false rather than index into one.
        EXPECT_EQ(map.wide(), map.maxX()) << c.name;
        EXPECT_FALSE(map.Walk(0, 0)) << c.name;
    }
}

TEST(PathMapFile, ShortFilesReadMissingHeaderBytesAsZero) {
    // An empty file is the header of a map without cells, and then lacks the cell block.
    PathMap empty;
    EXPECT_THROW(empty.DeSerializeThis({}), PathMapFormatError);

    // Everything up to and with maxY present, n missing: a 0-byte block for 2 x 1 cells.
    std::vector<std::byte> cut = File(0, 0, 2, 1, 1, Bytes({0x03}));
    // 24 bytes are r (8) and the four bounds (16), which cuts off both n and the block.
    cut.resize(24);
    PathMap map;
    EXPECT_THROW(map.DeSerializeThis(cut), PathMapFormatError);
    EXPECT_EQ(map.wide(), 2);
}

// 0x21 sets bits 0 and 5, which are cells (0, 0) and (2, 1) in rows of three. Six cells need one
// byte, so the two further bytes are ignored even though their bits are set; only stray bits
// inside the needed bytes cause a refusal.
TEST(PathMapFile, LongerBlockIsRead) {
    PathMap map;
    map.DeSerializeThis(File(0, 0, 3, 2, 3, Bytes({0x21, 0xFF, 0xFF})));
    EXPECT_TRUE(map.Walk(0, 0));
    EXPECT_TRUE(map.Walk(2, 1));
    EXPECT_FALSE(map.Walk(1, 0));
}

TEST(PathMapFile, SerializeThisWritesTheFile) {
    const AsciiMap ascii = ParseAscii({"..#.", "#..."}, 3, 4);
    const auto path =
        std::filesystem::temp_directory_path() /
        ("pathmap_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bytes");
    ascii.map.SerializeThis(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the removal, because Windows does not delete a file that is still open this
    // way.
    in.close();
    std::filesystem::remove(path);
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    EXPECT_EQ(bytes, ascii.map.SerializeToBytes());

    // A file where its folder should be.
    std::ofstream(path, std::ios::binary) << "a file";
    // The parent of x.bytes is a regular file, so nothing can be created there, and the failure
    // must reach the caller as an exception. EXPECT_THROW also accepts types derived from
    // runtime_error, such as filesystem_error.
    EXPECT_THROW(ascii.map.SerializeThis(path / "x.bytes"), std::runtime_error);
    std::filesystem::remove(path);
}

// The hard link is a second name for the old file's data. Writing in place would change what the
// witness reads, while moving a finished file over the name leaves the witness with "old".
TEST(PathMapFile, SerializeThisReplacesTheOldFileWhole) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("pathmap_whole_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bytes");
    const auto witness = std::filesystem::path(path).replace_extension(".witness");
    std::ofstream(path, std::ios::binary) << "old";
    // A witness left by an interrupted run would make create_hard_link fail.
    std::filesystem::remove(witness);
    std::filesystem::create_hard_link(path, witness);
    ParseAscii({"..#."}).map.SerializeThis(path);
    std::ifstream in(witness, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old")
        << "the new map was written apart and moved over the old name";
    EXPECT_EQ(std::filesystem::file_size(path), ParseAscii({"..#."}).map.SerializeToBytes().size());
    std::filesystem::remove(path);
    std::filesystem::remove(witness);
}

// --- cells ---------------------------------------------------------------------------------------------

TEST(PathMapCells, PointsFallIntoCellsByTheirUpperLeftCorner) {
    PathGrid grid(5, 5);
    const PathMap map(Fix64(0), Fix64Vector2(Fix64(-10), Fix64(15)), Fix64Vector2(Fix64(-5), Fix64(20)),
                      grid);
    // The cell is floor(x - minX), floor(maxY - y), here with minX -10 and maxY 20: (-8.5, 18.2)
    // gives 1.5 and 1.8, so cell (1, 1). Rounding goes down, not towards zero, so -10.001 lands in
    // column -1 instead of 0. Results are not clamped: (-5, 15) gives (5, 5), one past the grid.
    const struct {
        double x, y;
        PathCell cell;
    } cases[] = {
        {-9.5, 19.5, {0, 0}},  {-8.5, 18.2, {1, 1}},   {-10, 20, {0, 0}},
        {-10, 19.999, {0, 0}}, {-10.001, 20, {-1, 0}}, {-9, 19, {1, 1}},
        {-5.5, 15.5, {4, 4}},  {-5, 15, {5, 5}},       {-9.999, 20.001, {0, -1}},
    };
    for (const auto& c : cases) {
        const PathCell cell = map.FromFix64Vector2(Fix64Vector2(Fix64(c.x), Fix64(c.y)));
        EXPECT_EQ(cell.w, c.cell.w) << c.x << ", " << c.y;
        EXPECT_EQ(cell.h, c.cell.h) << c.x << ", " << c.y;
    }
    EXPECT_EQ(map.ToFix64Vector2(1, 1), Fix64Vector2(Fix64(-9), Fix64(19)));
    EXPECT_EQ(map.ToFix64Vector2(0, 0), Fix64Vector2(Fix64(-10), Fix64(20)));
}

TEST(PathMapCells, WalkIsFalseOutsideTheGrid) {
    const AsciiMap ascii = ParseAscii({"...", "..."});
    const PathMap& map = ascii.map;
    EXPECT_TRUE(map.Walk(0, 0));
    EXPECT_TRUE(map.Walk(2, 1));
    EXPECT_FALSE(map.Walk(-1, 0));
    // Column 3 of row 0 has flat index 3, which is the walkable cell (0, 1). Each coordinate
    // therefore needs its own range check before the index is formed.
    EXPECT_FALSE(map.Walk(3, 0));
    EXPECT_FALSE(map.Walk(0, -1));
    EXPECT_FALSE(map.Walk(0, 2));
    EXPECT_TRUE(map.Walk(5));
    EXPECT_FALSE(map.Walk(6));
    EXPECT_FALSE(map.Walk(-1));
    EXPECT_FALSE(PathMap().Walk(0));
}

TEST(PathMapEdits, RectanglesFromUpperLeftToLowerRightInclusive) {
    AsciiMap ascii = ParseAscii({"....", "....", "....", "...."});
    PathMap& map = ascii.map; // x 0..4, y 0..4; cell (w, h) has its corner at (w, 4 - h)
    // The corners fall into cells (1, 1) and (2, 2), and both ends are included, giving a 2 x 2
    // block. Equal corners, as in the puncture below, cover exactly one cell.
    map.CreateImpede(Fix64Vector2(Fix64(1), Fix64(3)), Fix64Vector2(Fix64(2), Fix64(2)));
    const char* const expected[] = {"....", ".##.", ".##.", "...."};
    for (int h = 0; h < 4; ++h) {
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(map.Walk(w, h), expected[h][w] == '.') << w << ", " << h;
        }
    }
    map.PunctureImpede(Fix64Vector2(Fix64(2), Fix64(3)), Fix64Vector2(Fix64(2), Fix64(3)));
    EXPECT_TRUE(map.Walk(2, 1));
    EXPECT_FALSE(map.Walk(1, 1));
}

TEST(PathMapEdits, ReversedCornersChangeNothingAndOutsideCellsAreNotWritten) {
    AsciiMap ascii = ParseAscii({"....", "....", "....", "...."});
    PathMap& map = ascii.map;
    const PathGrid before = map.grid();
    map.CreateImpede(Fix64Vector2(Fix64(3), Fix64(3)), Fix64Vector2(Fix64(1), Fix64(1))); // v1 right of v2
    map.CreateImpede(Fix64Vector2(Fix64(1), Fix64(1)), Fix64Vector2(Fix64(3), Fix64(3))); // v1 below v2
    EXPECT_EQ(map.grid(), before);

    // Columns run from -100 to 0 and rows from -96 to 104, so only column 0 lies inside. Column 1
    // must stay open: with flat indexes alone, column -3 of row 1 would wrap to index 1, cell (1,
    // 0).
    map.CreateImpede(Fix64Vector2(Fix64(-100), Fix64(100)), Fix64Vector2(Fix64(0), Fix64(-100)));
    for (int h = 0; h < 4; ++h) {
        EXPECT_FALSE(map.Walk(0, h));
        EXPECT_TRUE(map.Walk(1, h));
    }
}

TEST(PathMapEdits, CopyIsIndependent) {
    const AsciiMap ascii = ParseAscii({"...", "..."});
    PathMap copy = ascii.map;
    copy.CreateImpede(Fix64Vector2(Fix64(0), Fix64(2)), Fix64Vector2(Fix64(2), Fix64(1)));
    EXPECT_FALSE(copy.Walk(0, 0));
    EXPECT_TRUE(ascii.map.Walk(0, 0));
    EXPECT_EQ(copy.minX(), ascii.map.minX());
    EXPECT_EQ(copy.wide(), ascii.map.wide());
}

TEST(PathMapEdits, SetWalkWritesOnlyInsideTheGrid) {
    PathGrid grid(3, 2);
    // Index 4 in rows of three is cell (1, 1). The result tells whether the index was inside the
    // grid; 6 is the first one past its end.
    EXPECT_TRUE(PathMap::SetWalk(grid, 4));
    EXPECT_EQ(grid.Get(1, 1), 1);
    EXPECT_FALSE(PathMap::SetWalk(grid, 6));
    EXPECT_FALSE(PathMap::SetWalk(grid, -1));
    PathGrid none;
    EXPECT_FALSE(PathMap::SetWalk(none, 0));
}

TEST(PathMapEdits, ConstructorChecksTheGridAgainstTheBounds) {
    // A 2 x 3 grid has the same six cells as the 3 x 2 bounds, so the sides must be compared, not
    // the cell count.
    EXPECT_THROW(PathMap(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(3), Fix64(2)), PathGrid(2, 3)),
                 std::invalid_argument);
    EXPECT_THROW(
        PathMap(Fix64(0), Fix64Vector2(Fix64(3), Fix64(0)), Fix64Vector2(Fix64(1), Fix64(2)), PathGrid()),
        std::invalid_argument);
    // Fractional corners widen the bounds outwards.
    const PathMap map(Fix64(0), Fix64Vector2(Fix64(-0.5), Fix64(0.5)), Fix64Vector2(Fix64(1.5), Fix64(1.5)),
                      PathGrid(3, 2));
    EXPECT_EQ(map.minX(), -1);
    EXPECT_EQ(map.minY(), 0);
    EXPECT_EQ(map.maxX(), 2);
    EXPECT_EQ(map.maxY(), 2);
}

} // namespace
