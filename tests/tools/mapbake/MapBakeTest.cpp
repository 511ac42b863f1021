/*
 * Checks the path from a map drawn as text to the files made of it: ParseMapSource reads the
 * header and grid, Bake derives the path map, wall rectangles, bases and birth points, and
 * WriteMapXml writes the scene part. Cells are counted as (w, h) from the first text row, while z
 * grows upwards, so the first row has the highest z. In a grid of `high` rows, row h covers z from
 * originZ + high - h - 1 to originZ + high - h. The last tests cover the names of the output files
 * and how an old one is replaced.
 */
#include "tools/mapbake/MapBake.h"

#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"
#include "platform/XmlReader.h"
#include "tools/mapbake/MapSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Joins the rows into a map source. The default header puts the grid's low corner at x -2, z 3,
// and the expected coordinates in the tests below are counted from there.
std::string Source(const std::vector<std::string>& rows,
                   const std::string& header = "scene Test\norigin -2 3\n") {
    std::string text = header + "grid\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// --- reading sources ---------------------------------------------------------------------------------

TEST(MapSource, ReadsHeaderAndGrid) {
    // Windows line ends, a comment and blank lines around the header and after the grid must all
    // be skipped; a '\r' left on a row would count as an unknown cell. Only a blank line between
    // two rows is a fault, as the next test shows.
    const MapSource source = ParseMapSource("# a comment\r\nscene Arena_2\r\n\r\norigin -10 20\r\nr 0.5\r\n"
                                            "grid\r\n#.~\r\nAah\r\n\r\n");
    EXPECT_EQ(source.scene, "Arena_2");
    EXPECT_EQ(source.originX, -10);
    EXPECT_EQ(source.originZ, 20);
    EXPECT_EQ(source.r, Fix64::Half);
    EXPECT_EQ(source.rows, (std::vector<std::string>{"#.~", "Aah"}));
}

TEST(MapSource, FaultsNameTheirLine) {
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"no scene", "grid\n...\n", "no \"scene NAME\" line"},
        {"no grid", "scene X\n", "no \"grid\" line"},
        {"empty grid", "scene X\ngrid\n", "line 2: the grid has no rows"},
        {"unknown cell", "scene X\ngrid\n..\n.x\n", "line 4: unknown cell 'x' in column 2"},
        {"ragged row", "scene X\ngrid\n...\n..\n", "line 4: row of 2 cells, the first row has 3"},
        {"blank row inside", "scene X\ngrid\n..\n\n..\n", "line 4: blank line inside the grid"},
        {"bad origin", "scene X\norigin 1 z\ngrid\n.\n", "line 2: \"z\" is not an integer"},
        {"bad scene name", "scene a/b\ngrid\n.\n", "line 1: scene name \"a/b\""},
        {"unknown header", "scene X\nsize 3\ngrid\n.\n", "line 2: unknown header line \"size 3\""},
        {"bad r", "scene X\nr 1.2.3\ngrid\n.\n", "line 2: r \"1.2.3\""},
    };
    for (const auto& c : cases) {
        try {
            ParseMapSource(c.text);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const MapSourceError& e) {
            // Only a part of the message is compared, so its wording around that part may change.
            // An exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// --- baking ------------------------------------------------------------------------------------------------

TEST(MapBake, PathMapBlocksWallsLowWallsAndTheCellsBesideThem) {
    // A cell is walkable only when it and its eight neighbours are free; beyond the grid counts as
    // wall. Base, birth and pack cells are floor.
    const MapSource source = ParseMapSource(Source({
        "........",
        "........",
        "..#.....",
        "........",
        ".....~..",
        "........",
        "AAab.hH.",
        "AAab.hH.",
        "........",
    }));
    // The wall at (2, 2) closes columns 1 to 3 of rows 1 to 3, and the low wall at (5, 4) closes
    // columns 4 to 6 of rows 3 to 5. Row 3 lies in both, and with the closed border columns 0 and
    // 7 nothing in it is walkable.
    const BakedMap baked = Bake(source);
    const FindPath::PathMap& map = baked.pathMap;
    EXPECT_EQ(map.minX(), -2);
    EXPECT_EQ(map.minY(), 3);
    // The upper bounds are the origin plus the grid's size: -2 + 8 columns and 3 + 9 rows.
    EXPECT_EQ(map.maxX(), 6);
    EXPECT_EQ(map.maxY(), 12);
    const char* const expected[] = {
        "########", "####...#", "####...#", "########", "#...####",
        "#...####", "#......#", "#......#", "########",
    };
    for (int h = 0; h < 9; ++h) {
        for (int w = 0; w < 8; ++w) {
            EXPECT_EQ(map.Walk(w, h), expected[h][w] == '.') << w << ", " << h;
        }
    }
    // The file reads back as the same map.
    FindPath::PathMap read;
    read.DeSerializeThis(map.SerializeToBytes());
    EXPECT_EQ(read.grid(), map.grid());
}

TEST(MapBake, WallRectanglesCoverExactlyTheWallCells) {
    // A fixed seed gives the same 200 maps in every run, so a failing round can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        const int wide = 1 + static_cast<int>(random() % 20);
        const int high = 1 + static_cast<int>(random() % 15);
        std::vector<std::string> rows(static_cast<std::size_t>(high),
                                      std::string(static_cast<std::size_t>(wide), '.'));
        for (auto& row : rows) {
            for (char& c : row) {
                const unsigned r = random() % 10;
                // Of the ten values, 0 to 3 give a wall, 4 and 5 a low wall and the rest floor:
                // dense enough for many broken runs and odd shapes.
                c = r < 4 ? '#' : (r < 6 ? '~' : '.');
            }
        }
        const MapSource source = ParseMapSource(Source(rows));
        const BakedMap baked = Bake(source);
        for (const auto& [rects, kind] : {std::pair{baked.walls, '#'}, std::pair{baked.lowWalls, '~'}}) {
            // A multiset keeps duplicates, so a cell covered by two rectangles appears twice and
            // the comparison fails. Equality thus proves that no wall cell is left out, no other
            // cell is covered and no rectangles of one kind overlap.
            std::multiset<std::pair<int, int>> covered;
            for (const CellRect& r : rects) {
                // Both ends belong to the rectangle. A reversed one would make the loops below run
                // zero times, so it is caught here by itself.
                ASSERT_LE(r.w0, r.w1);
                ASSERT_LE(r.h0, r.h1);
                for (int h = r.h0; h <= r.h1; ++h) {
                    for (int w = r.w0; w <= r.w1; ++w) {
                        covered.insert({w, h});
                    }
                }
            }
            std::multiset<std::pair<int, int>> cells;
            for (int h = 0; h < high; ++h) {
                for (int w = 0; w < wide; ++w) {
                    if (source.Cell(w, h) == kind) {
                        cells.insert({w, h});
                    }
                }
            }
            ASSERT_EQ(covered, cells) << "round " << round << " kind " << kind;
        }
    }
}

TEST(MapBake, RunsOfWallsBecomeOneBox) {
    const BakedMap baked = Bake(ParseMapSource(Source({"###.", "###.", "#..."})));
    // The fields are w0, h0, w1, h1. The run of three cells in row 0 is taken first and then
    // extended down to row 1; row 2 has only one wall cell, which becomes a box of its own.
    // Growing downwards first would also give two boxes, but {0, 0, 0, 2} and {1, 0, 2, 1}.
    EXPECT_EQ(baked.walls, (std::vector<CellRect>{{0, 0, 2, 1}, {0, 2, 0, 2}}));
}

TEST(MapBake, BasesAreFilledRectanglesOfTheirCamp) {
    // Small letters are birth cells and count as part of their camp's base. The 'a' cells at (2,
    // 0) and (0, 1) complete the 3 by 2 rectangle of A and are also its two birth points.
    const BakedMap baked = Bake(ParseMapSource(Source({"AAa...", "aAA.Bb", "....BB"})));
    ASSERT_TRUE(baked.baseA);
    EXPECT_EQ(*baked.baseA, (CellRect{0, 0, 2, 1}));
    ASSERT_TRUE(baked.baseB);
    EXPECT_EQ(*baked.baseB, (CellRect{4, 1, 5, 2}));
    EXPECT_EQ(baked.birthA.size(), 2u);

    // The cells of a camp must fill the rectangle around them. Here two of its six cells are
    // floor; in the next line only two opposite corners belong to B.
    EXPECT_THROW(Bake(ParseMapSource(Source({"AA.", "A.A"}))), MapSourceError);
    EXPECT_THROW(Bake(ParseMapSource(Source({"B..", "..b"}))), MapSourceError);
    // A map without base cells is not an error; the base is just left empty.
    EXPECT_FALSE(Bake(ParseMapSource(Source({"..."}))).baseA);
}

TEST(MapBake, TooManyCellsForAPathMap) {
    const std::string row(1000, '.');
    // 1000 cells by 525 rows make 525,000 cells, which Bake must refuse. The grid itself is well
    // formed and all floor.
    std::vector<std::string> rows(525, row);
    EXPECT_THROW(Bake(ParseMapSource(Source(rows))), MapSourceError);
}

// --- the scene part ---------------------------------------------------------------------------------------

Fix64Vector2 V2(double x, double y) {
    return {Fix64(x), Fix64(y)};
}

TEST(MapBake, WritesTheMapPartOfAModeTemplate) {
    // origin (-2, 3); 4 x 3 cells, so x -2..2 and z 3..6.
    const MapSource source = ParseMapSource(Source({"#~.b", "..hB", "aAH."}));
    // The reader only moves forward, so the checks below follow the order of the elements in the
    // file, and each reading helper must consume its element up to the end tag for the next one to
    // start in the right place.
    const std::string xml = WriteMapXml(source, Bake(source));
    platform::XmlReader reader(xml);
    reader.ReadStartElement("GVG");
    EXPECT_EQ(reader.ReadElementString("名字"), "Test");
    EXPECT_EQ(Fix64Vector2::ReadXml(reader, "地图区域小"), V2(-2, 3));
    EXPECT_EQ(Fix64Vector2::ReadXml(reader, "地图区域大"), V2(2, 6));

    const auto readBirthPoints = [&](const char* camp) {
        std::vector<Fix64Vector2> points;
        reader.ReadStartElement("出生点");
        EXPECT_EQ(reader.ReadElementString("阵营"), camp);
        while (reader.IsStartElement("点")) {
            reader.ReadStartElement("点");
            points.push_back(Fix64Vector2::ReadXml(reader, "位置"));
            EXPECT_TRUE(Fix64Quaternion::ReadXml(reader, "朝向") == Fix64Quaternion::identity);
            reader.ReadEndElement();
        }
        reader.ReadEndElement();
        return points;
    };
    // Birth points are the centres of their cells. The 'a' in column 0 of the last row gives x -2
    // + 0.5 and z 3 + 0.5; the 'b' in column 3 of the first row gives x 1.5 and z 5.5.
    EXPECT_EQ(readBirthPoints("CampA"), (std::vector<Fix64Vector2>{V2(-1.5, 3.5)}));
    EXPECT_EQ(readBirthPoints("CampB"), (std::vector<Fix64Vector2>{V2(1.5, 5.5)}));

    reader.ReadStartElement("场景");
    EXPECT_EQ(reader.ReadElementString("场景名字"), "Test");

    const auto readObstacle = [&] {
        reader.ReadStartElement("场景物体");
        EXPECT_EQ(reader.ReadElementString("资源类型"), "SceneObstacle");
        reader.ReadStartElement("资源实例");
        const std::string blocks = reader.ReadElementString("是否阻挡子弹");
        reader.ReadStartElement("凸包");
        std::vector<Fix64Vector2> points;
        while (reader.IsStartElement("点")) {
            points.push_back(Fix64Vector2::ReadXml(reader, "点"));
        }
        reader.ReadEndElement();
        reader.ReadEndElement();
        // An obstacle has no position of its own, since its corners are already map coordinates.
        EXPECT_FALSE(reader.IsStartElement("位置"));
        reader.ReadEndElement();
        return std::pair{blocks, points};
    };
    // The wall in column 0 of the first row covers x -2 to -1 and z 5 to 6. Its corners start at
    // the low one and run counter-clockwise, with x to the right and z upwards.
    EXPECT_EQ(readObstacle(),
              (std::pair{std::string("True"),
                         std::vector<Fix64Vector2>{V2(-2, 5), V2(-1, 5), V2(-1, 6), V2(-2, 6)}}));
    // The low wall has the same shape one cell further right and differs in its flag, "False"
    // where the wall has "True". Walls are written before low walls.
    EXPECT_EQ(readObstacle(),
              (std::pair{std::string("False"),
                         std::vector<Fix64Vector2>{V2(-1, 5), V2(0, 5), V2(0, 6), V2(-1, 6)}}));

    const auto readBase = [&](const char* camp, Fix64Vector2 lo, Fix64Vector2 hi) {
        reader.ReadStartElement("场景物体");
        EXPECT_EQ(reader.ReadElementString("资源类型"), "CampBase");
        reader.ReadStartElement("资源实例");
        EXPECT_EQ(reader.ReadElementString("阵营"), camp);
        EXPECT_EQ(Fix64Vector2::ReadXml(reader, "位置小"), lo);
        EXPECT_EQ(Fix64Vector2::ReadXml(reader, "位置大"), hi);
        reader.ReadEndElement();
        // The base's position is the centre of its rectangle on the ground, with the plane's
        // second coordinate as z. For camp A, from (-2, 3) to (0, 4), that is (-1, 0, 3.5).
        const Fix64Vector2 centre = (lo + hi) * Fix64::Half;
        EXPECT_EQ(Fix64Vector3::ReadXml(reader, "位置"), Fix64Vector3(centre.x, Fix64(0), centre.y));
        reader.ReadEndElement();
    };
    readBase("CampA", V2(-2, 3), V2(0, 4));
    // Column 3 of the first two rows, the birth cell 'b' above the 'B', gives x 1 to 2 and z 4 to
    // 6.
    readBase("CampB", V2(1, 4), V2(2, 6));

    const auto readPack = [&](const char* type, Fix64Vector3 at) {
        reader.ReadStartElement("场景物体");
        EXPECT_EQ(reader.ReadElementString("资源类型"), "HPBagRefreshPoint");
        reader.ReadStartElement("资源实例");
        EXPECT_EQ(reader.ReadElementString("血包类型"), type);
        reader.ReadEndElement();
        EXPECT_EQ(Fix64Vector3::ReadXml(reader, "位置"), at);
        reader.ReadEndElement();
    };
    // Packs stand at cell centres: 'h' is in column 2 of the middle row, at x -2 + 2.5 and z 3 +
    // 1.5, and 'H' is one row below it.
    readPack("SmallHPBag", Fix64Vector3(Fix64(0.5), Fix64(0), Fix64(4.5)));
    readPack("LargeHPBag", Fix64Vector3(Fix64(0.5), Fix64(0), Fix64(3.5)));

    reader.ReadStartElement("场景物体");
    EXPECT_EQ(reader.ReadElementString("资源类型"), "AstarFindPath");
    EXPECT_EQ(reader.ReadElementString("资源名字"), "AstarFindPath");
    reader.ReadEndElement();
    // These last two end tags close the scene and the root element, so nothing else may follow the
    // path-finding object.
    reader.ReadEndElement();
    reader.ReadEndElement();
}

TEST(MapBake, OutputFilesAreNamedAfterTheScene) {
    // The header gives no origin, which a source may leave out.
    const MapSource source = ParseMapSource(Source({"."}, "scene GVGMap07\n"));
    EXPECT_EQ(PathMapFileName(source), "GVGMap07_FindPathMap.bytes");
    EXPECT_EQ(MapXmlFileName(source), "GVGMap07.xml");
}

// A second name of the old output sees the old bytes after a bake: the new file was written apart and
// moved over the old name, not poured into the old file, which a failed write would have left cut.
TEST(MapBake, OutputFilesReplaceTheOldFileWhole) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("mapbake_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "GVGMap07.xml";
    // The stream is a temporary that closes at the end of this statement, so the old contents are
    // in the file before it is linked and replaced.
    std::ofstream(target, std::ios::binary) << "old contents";
    // A hard link is a second name for the same file: writing into that file would change what
    // both names show, while moving a new file over one name leaves the other as it was.
    std::filesystem::create_hard_link(target, folder / "witness");

    WriteOutputFile(target, "new contents");
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(target), "new contents");
    EXPECT_EQ(read(folder / "witness"), "old contents");
    // Just the target and the witness may remain; a leftover temporary file would be a third
    // entry.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2)
        << "no temporary file is left";

    // "witness" is a plain file and cannot hold another file below it, so the write has to fail
    // and the failure must reach the caller as an exception.
    EXPECT_THROW(WriteOutputFile(folder / "witness" / "below a file", "x"), std::runtime_error);
    std::filesystem::remove_all(folder);
}

} // namespace
