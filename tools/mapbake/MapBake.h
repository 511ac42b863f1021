#pragma once

// MapBake: what a map source becomes. The path map marks walls and low walls blocked, and every cell
// beside one (robots walk a cell away from walls, see MapSource.h); the scene
// part of the mode template lists the same walls as obstacles (one box per merged rectangle of wall
// cells), the camp bases, the health-pack refresh points and the path-finding object, and the birth
// points and map area that the mode template holds before its scene.

#include "combat/pathfinding/PathMap.h"
#include "tools/mapbake/MapSource.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A rectangle of cells, bounds included.
struct CellRect {
    int w0 = 0;
    int h0 = 0;
    int w1 = 0;
    int h1 = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct BakedMap {
    FindPath::PathMap pathMap;
    std::vector<CellRect> walls;    // stop ammunition
    std::vector<CellRect> lowWalls; // let ammunition pass
    std::optional<CellRect> baseA;
    std::optional<CellRect> baseB;
    std::vector<FindPath::PathCell> birthA;
    std::vector<FindPath::PathCell> birthB;
    std::vector<FindPath::PathCell> smallPacks;
    std::vector<FindPath::PathCell> largePacks;
};

// Throws MapSourceError for a map the game could not use: a base that is not a filled rectangle,
// birth points outside their camp's base, or more cells than a path map holds.
BakedMap Bake(const MapSource& source);

// The team-match template of the map: root "GVG" (the mode's class) holding "名字" (the scene's name),
// "地图区域小", "地图区域大", the "出生点" groups of camp A and camp B, and the scene element "场景".
std::string WriteMapXml(const MapSource& source, const BakedMap& baked);

// The two output files of a source, named after its scene: "{scene}_FindPathMap.bytes" and the
// template "{scene}.xml".
std::string PathMapFileName(const MapSource& source);
std::string MapXmlFileName(const MapSource& source);

// Writes one output file whole: a temporary file beside it replaces the old one, so a bake that fails
// midway never leaves a cut file behind. Throws std::runtime_error when it cannot be written.
void WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);
