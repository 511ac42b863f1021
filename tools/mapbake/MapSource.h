#pragma once

// MapSource: the readable source of one match map, from which mapbake makes the map's path map and
// its team-match template, so that the two always describe the same walls.
//
// The text has header lines, then the line "grid", then the grid: one character a cell, the top row
// (north, the largest z) first, every row the same length. Header lines are "key value..." pairs;
// blank lines and lines starting with '#' before "grid" are ignored.
//
//   scene NAME     the scene's name (letters, digits, '_'); names the output files     (required)
//   origin X Z     world x and z of the grid's south-west corner, integers              (default 0 0)
//   r VALUE        the path map's carried value, a decimal                              (default 0)
//
// Cells:
//   .  floor                          #  wall: stops units and ammunition
//   ~  low wall: stops units only     A B  camp A / camp B base floor
//   a b  a birth point of camp A / B (on its base; a hero starts at the cell's centre)
//   h H  a small / large health-pack refresh point (at the cell's centre)
// In the path map a cell is walkable when it and its eight neighbours are free of walls and low walls
// (robots keep a cell away from walls); the others are blocked. A camp's base is
// the rectangle of its base and birth-point cells, which must fill it.

#include "math/Fix64.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class MapSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MapSource {
    std::string scene;
    int originX = 0;
    int originZ = 0;
    Fix64 r;
    std::vector<std::string> rows;

    int wide() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int high() const { return static_cast<int>(rows.size()); }
    char Cell(int w, int h) const { return rows[static_cast<std::size_t>(h)][static_cast<std::size_t>(w)]; }
};

// Throws MapSourceError naming the line of the first fault.
MapSource ParseMapSource(std::string_view text);
