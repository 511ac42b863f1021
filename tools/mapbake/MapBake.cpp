#include "tools/mapbake/MapBake.h"

#include "foundation/AtomicWrite.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"
#include "platform/XmlWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {

using FindPath::PathCell;

// Maximal rectangles of `kind` cells: each grows along its row first, then down while every cell of
// the next row's span is free.
std::vector<CellRect> MergeRects(const MapSource& source, char kind) {
    const int wide = source.wide();
    const int high = source.high();
    std::vector<bool> used(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), false);
    const auto free = [&](int w, int h) {
        return source.Cell(w, h) == kind &&
               !used[static_cast<std::size_t>(h) * static_cast<std::size_t>(wide) +
                     static_cast<std::size_t>(w)];
    };
    std::vector<CellRect> rects;
    for (int h = 0; h < high; ++h) {
        for (int w = 0; w < wide; ++w) {
            if (!free(w, h)) {
                continue;
            }
            CellRect r{w, h, w, h};
            while (r.w1 + 1 < wide && free(r.w1 + 1, h)) {
                ++r.w1;
            }
            const auto rowFree = [&](int row) {
                for (int x = r.w0; x <= r.w1; ++x) {
                    if (!free(x, row)) {
                        return false;
                    }
                }
                return true;
            };
            while (r.h1 + 1 < high && rowFree(r.h1 + 1)) {
                ++r.h1;
            }
            for (int y = r.h0; y <= r.h1; ++y) {
                for (int x = r.w0; x <= r.w1; ++x) {
                    used[static_cast<std::size_t>(y) * static_cast<std::size_t>(wide) +
                         static_cast<std::size_t>(x)] = true;
                }
            }
            rects.push_back(r);
        }
    }
    return rects;
}

std::optional<CellRect> BaseOf(const MapSource& source, char floor, char birth, const char* camp) {
    std::optional<CellRect> box;
    for (int h = 0; h < source.high(); ++h) {
        for (int w = 0; w < source.wide(); ++w) {
            const char c = source.Cell(w, h);
            if (c != floor && c != birth) {
                continue;
            }
            if (!box) {
                box = CellRect{w, h, w, h};
            } else {
                box->w0 = std::min(box->w0, w);
                box->h0 = std::min(box->h0, h);
                box->w1 = std::max(box->w1, w);
                box->h1 = std::max(box->h1, h);
            }
        }
    }
    if (box) {
        for (int h = box->h0; h <= box->h1; ++h) {
            for (int w = box->w0; w <= box->w1; ++w) {
                const char c = source.Cell(w, h);
                if (c != floor && c != birth) {
                    throw MapSourceError(std::string("the base of ") + camp +
                                         " is not a filled rectangle: cell '" + std::string(1, c) +
                                         "' at column " + std::to_string(w + 1) + ", grid row " +
                                         std::to_string(h + 1));
                }
            }
        }
    }
    return box;
}

std::vector<PathCell> CellsOf(const MapSource& source, char kind) {
    std::vector<PathCell> cells;
    for (int h = 0; h < source.high(); ++h) {
        for (int w = 0; w < source.wide(); ++w) {
            if (source.Cell(w, h) == kind) {
                cells.push_back({w, h});
            }
        }
    }
    return cells;
}

bool IsWallCell(const MapSource& source, int w, int h) {
    if (w < 0 || h < 0 || w >= source.wide() || h >= source.high()) {
        return true; // beyond the grid nobody stands
    }
    const char c = source.Cell(w, h);
    return c == '#' || c == '~';
}

// Robots walk in straight lines from cell corner to cell corner (a cell's corner is its west, north
// corner) and stand on them, with a unit's body around its centre. A cell next to a wall would let a
// centre onto the wall's face, half the body inside it, and the lines the path search draws beside a
// block of blocked cells run along its faces. So a cell is walkable only when it and its eight
// neighbours are free: every point of a walkable cell is a cell or more away from every wall, so that
// the robots' units (half a cell in radius) keep clear of the walls they walk by.
bool HasClearance(const MapSource& source, int w, int h) {
    for (int dh = -1; dh <= 1; ++dh) {
        for (int dw = -1; dw <= 1; ++dw) {
            if (IsWallCell(source, w + dw, h + dh)) {
                return false;
            }
        }
    }
    return true;
}

// World plane coordinates (x, z) of cell edges and centres.
struct Frame {
    int originX;
    int maxZ;
    Fix64 Left(int w) const { return Fix64(originX + w); }
    Fix64 Top(int h) const { return Fix64(maxZ - h); }
    Fix64Vector2 Centre(PathCell c) const { return {Left(c.w) + Fix64::Half, Top(c.h) - Fix64::Half}; }
    Fix64Vector2 Min(const CellRect& r) const { return {Left(r.w0), Top(r.h1 + 1)}; }
    Fix64Vector2 Max(const CellRect& r) const { return {Left(r.w1 + 1), Top(r.h0)}; }
};

void WritePosition(platform::XmlWriter& writer, Fix64Vector2 plane) {
    if (plane.x != Fix64::Zero || plane.y != Fix64::Zero) {
        Fix64Vector3::WriteXml(writer, "位置", Fix64Vector3(plane.x, Fix64::Zero, plane.y));
    }
}

void WriteObstacles(platform::XmlWriter& writer, const Frame& frame, const std::vector<CellRect>& rects,
                    bool blockBullet) {
    for (const CellRect& r : rects) {
        const Fix64Vector2 lo = frame.Min(r);
        const Fix64Vector2 hi = frame.Max(r);
        writer.WriteStartElement("场景物体");
        writer.WriteElementString("资源类型", "SceneObstacle");
        writer.WriteStartElement("资源实例");
        writer.WriteElementString("是否阻挡子弹", blockBullet ? "True" : "False");
        writer.WriteStartElement("凸包");
        for (const Fix64Vector2& p : {lo, Fix64Vector2(hi.x, lo.y), hi, Fix64Vector2(lo.x, hi.y)}) {
            Fix64Vector2::WriteXml(writer, "点", p);
        }
        writer.WriteEndElement();
        writer.WriteEndElement();
        writer.WriteEndElement();
    }
}

void WriteBase(platform::XmlWriter& writer, const Frame& frame, const std::optional<CellRect>& base,
               const char* camp) {
    if (!base) {
        return;
    }
    const Fix64Vector2 lo = frame.Min(*base);
    const Fix64Vector2 hi = frame.Max(*base);
    writer.WriteStartElement("场景物体");
    writer.WriteElementString("资源类型", "CampBase");
    writer.WriteStartElement("资源实例");
    writer.WriteElementString("阵营", camp);
    Fix64Vector2::WriteXml(writer, "位置小", lo);
    Fix64Vector2::WriteXml(writer, "位置大", hi);
    writer.WriteEndElement();
    WritePosition(writer, (lo + hi) * Fix64::Half);
    writer.WriteEndElement();
}

void WritePacks(platform::XmlWriter& writer, const Frame& frame, const std::vector<PathCell>& cells,
                const char* type) {
    for (const PathCell& c : cells) {
        writer.WriteStartElement("场景物体");
        writer.WriteElementString("资源类型", "HPBagRefreshPoint");
        writer.WriteStartElement("资源实例");
        writer.WriteElementString("血包类型", type);
        writer.WriteEndElement();
        WritePosition(writer, frame.Centre(c));
        writer.WriteEndElement();
    }
}

void WriteBirthPoints(platform::XmlWriter& writer, const Frame& frame, const std::vector<PathCell>& cells,
                      const char* camp) {
    writer.WriteStartElement("出生点");
    writer.WriteElementString("阵营", camp);
    for (const PathCell& c : cells) {
        writer.WriteStartElement("点");
        Fix64Vector2::WriteXml(writer, "位置", frame.Centre(c));
        Fix64Quaternion::WriteXml(writer, "朝向", Fix64Quaternion::identity);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

} // namespace

BakedMap Bake(const MapSource& source) {
    const int wide = source.wide();
    const int high = source.high();
    if (static_cast<long long>(wide) * high > FindPath::PathMap::MaxCells) {
        throw MapSourceError("the grid has " + std::to_string(static_cast<long long>(wide) * high) +
                             " cells, a path map holds at most " +
                             std::to_string(FindPath::PathMap::MaxCells));
    }
    FindPath::PathGrid grid(wide, high);
    for (int h = 0; h < high; ++h) {
        for (int w = 0; w < wide; ++w) {
            grid.Set(w, h, HasClearance(source, w, h) ? 1 : 0);
        }
    }
    BakedMap baked;
    baked.pathMap = FindPath::PathMap(
        source.r, Fix64Vector2(Fix64(source.originX), Fix64(source.originZ)),
        Fix64Vector2(Fix64(source.originX + wide), Fix64(source.originZ + high)), std::move(grid));
    baked.walls = MergeRects(source, '#');
    baked.lowWalls = MergeRects(source, '~');
    baked.baseA = BaseOf(source, 'A', 'a', "CampA");
    baked.baseB = BaseOf(source, 'B', 'b', "CampB");
    baked.birthA = CellsOf(source, 'a');
    baked.birthB = CellsOf(source, 'b');
    baked.smallPacks = CellsOf(source, 'h');
    baked.largePacks = CellsOf(source, 'H');
    return baked;
}

std::string WriteMapXml(const MapSource& source, const BakedMap& baked) {
    const Frame frame{source.originX, source.originZ + source.high()};
    platform::XmlWriter writer;
    writer.WriteStartElement("GVG");
    writer.WriteElementString("名字", source.scene);
    Fix64Vector2::WriteXml(writer, "地图区域小", Fix64Vector2(Fix64(source.originX), Fix64(source.originZ)));
    Fix64Vector2::WriteXml(
        writer, "地图区域大",
        Fix64Vector2(Fix64(source.originX + source.wide()), Fix64(source.originZ + source.high())));
    WriteBirthPoints(writer, frame, baked.birthA, "CampA");
    WriteBirthPoints(writer, frame, baked.birthB, "CampB");

    // Objects in the order the start-up registers their kinds: obstacles, bases, refresh points, path
    // finding.
    writer.WriteStartElement("场景");
    writer.WriteElementString("场景名字", source.scene);
    WriteObstacles(writer, frame, baked.walls, true);
    WriteObstacles(writer, frame, baked.lowWalls, false);
    WriteBase(writer, frame, baked.baseA, "CampA");
    WriteBase(writer, frame, baked.baseB, "CampB");
    WritePacks(writer, frame, baked.smallPacks, "SmallHPBag");
    WritePacks(writer, frame, baked.largePacks, "LargeHPBag");
    writer.WriteStartElement("场景物体");
    writer.WriteElementString("资源类型", "AstarFindPath");
    writer.WriteElementString("资源名字", "AstarFindPath");
    writer.WriteEndElement();
    writer.WriteEndElement();

    writer.WriteEndElement();
    return writer.ToString() + "\n";
}

std::string PathMapFileName(const MapSource& source) {
    return source.scene + "_FindPathMap.bytes";
}

std::string MapXmlFileName(const MapSource& source) {
    return source.scene + ".xml";
}

void WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    AtomicWrite::WriteAllText(path, bytes);
}
