// The pixel rows of a convex polygon: a pixel is in when its centre is (left and top edges in, right and
// bottom edges out), so that polygons sharing an edge cover each pixel once.

#include "engine/sdl/ConvexSpans.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

using engine::sdl::AppendConvexSpans;

std::vector<SDL_Rect> Spans(std::vector<SDL_FPoint> points) {
    std::vector<SDL_Rect> rows;
    AppendConvexSpans(points, rows);
    return rows;
}

// How many times each pixel is covered by the rows.
std::map<std::pair<int, int>, int> Coverage(const std::vector<SDL_Rect>& rows) {
    std::map<std::pair<int, int>, int> covered;
    for (const SDL_Rect& r : rows) {
        EXPECT_EQ(r.h, 1);
        for (int x = r.x; x < r.x + r.w; ++x) {
            ++covered[{x, r.y}];
        }
    }
    return covered;
}

bool SameRows(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) {
            return false;
        }
    }
    return true;
}

TEST(ConvexSpansTest, RectanglesCoverThePixelsWhoseCentresLieInside) {
    struct Case {
        const char* what;
        std::vector<SDL_FPoint> points;
        std::vector<SDL_Rect> rows;
    };
    const Case cases[] = {
        {"on pixel corners", {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {{1, 1, 3, 1}, {1, 2, 3, 1}}},
        {"on pixel centres: left and top in, right and bottom out",
         {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}},
         {{0, 0, 2, 1}, {0, 1, 2, 1}}},
        {"the other winding", {{1, 3}, {4, 3}, {4, 1}, {1, 1}}, {{1, 1, 3, 1}, {1, 2, 3, 1}}},
        {"a triangle narrowing downwards",
         {{0, 0}, {4, 0}, {2, 4}},
         {{0, 0, 4, 1}, {1, 1, 2, 1}, {1, 2, 2, 1}}},
        {"thinner than a pixel centre", {{1.1f, 0}, {1.4f, 0}, {1.4f, 3}, {1.1f, 3}}, {}},
        {"collinear", {{0, 0}, {2, 2}, {4, 4}}, {}},
        {"two points", {{0, 0}, {4, 4}}, {}},
        {"a point not a number", {{0, 0}, {4, 0}, {0, std::numeric_limits<float>::quiet_NaN()}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SDL_Rect> rows = Spans(c.points);
        EXPECT_TRUE(SameRows(rows, c.rows)) << c.what << ": " << rows.size() << " rows";
    }
}

TEST(ConvexSpansTest, PolygonsSharingAnEdgeCoverEachPixelOnce) {
    // A quadrilateral cut along a slanted diagonal: the two halves together cover the whole exactly once.
    const SDL_FPoint a{3.3f, 1.7f};
    const SDL_FPoint b{40.6f, 5.2f};
    const SDL_FPoint c{37.1f, 29.9f};
    const SDL_FPoint d{6.4f, 24.35f};
    std::vector<SDL_Rect> halves;
    AppendConvexSpans(std::vector<SDL_FPoint>{a, b, c}, halves);
    AppendConvexSpans(std::vector<SDL_FPoint>{a, c, d}, halves);
    const auto split = Coverage(halves);
    const auto whole = Coverage(Spans({a, b, c, d}));
    ASSERT_FALSE(whole.empty());
    for (const auto& [pixel, count] : split) {
        EXPECT_EQ(count, 1) << "pixel " << pixel.first << "," << pixel.second << " drawn twice";
    }
    EXPECT_EQ(split.size(), whole.size()) << "the halves leave no gap along their shared edge";
}

} // namespace
