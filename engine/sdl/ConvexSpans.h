#pragma once

// The pixel rows a convex polygon covers, for filling it with plain rectangles: the software renderer
// fills a rectangle a row at a time at memory speed, while its triangle rasteriser tests every pixel of
// a triangle's bounding box. A pixel belongs to the polygon when its centre lies inside (an edge's left
// or top side counts in, its right or bottom side out), as the triangle rasteriser decides, so that
// polygons sharing an edge neither overlap nor leave a gap.

#include <SDL2/SDL.h>

#include <span>
#include <vector>

namespace engine::sdl {

// Appends the rows of the convex polygon `points` (screen pixels, y down, either winding) as rectangles
// one pixel high, top row first. Nothing for fewer than three points or a polygon with no pixel centre
// inside.
void AppendConvexSpans(std::span<const SDL_FPoint> points, std::vector<SDL_Rect>& rows);

} // namespace engine::sdl
