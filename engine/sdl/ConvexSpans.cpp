/*
 * Scan-converts a convex polygon: its vertical extent picks the pixel rows, and the edges crossing
 * each row's centre line give that row's left and right ends. Rows and columns round the same
 * half-open way, and the spans are added after whatever the caller's vector already holds.
 */
#include "engine/sdl/ConvexSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::sdl {

void AppendConvexSpans(std::span<const SDL_FPoint> points, std::vector<SDL_Rect>& rows) {
    if (points.size() < 3) {
        return;
    }
    float top = std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
    for (const SDL_FPoint& p : points) {
        // One NaN or infinite coordinate drops the whole polygon before anything is appended, as
        // it could not be converted to int below.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;
        }
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The rows whose centres lie in [top, bottom).
    const int first = static_cast<int>(std::ceil(top - 0.5f));
    // With top 1.5 and bottom 3.5, first is 1 and end is 3, so rows 1 and 2 are visited.
    const int end = static_cast<int>(std::ceil(bottom - 0.5f));
    for (int y = first; y < end; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        float left = std::numeric_limits<float>::infinity();
        float right = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const SDL_FPoint& a = points[i];
            const SDL_FPoint& b = points[(i + 1) % points.size()];
            // An edge spans the rows from its upper end up to, not including, its lower end.
            const bool crosses = (a.y <= centre && centre < b.y) || (b.y <= centre && centre < a.y);
            if (!crosses) {
                continue;
            }
            // Horizontal edges fail the test above, so the divisor is not zero.
            const float x = a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!(left < right)) {
            continue;
        }
        // The pixels whose centres lie in [left, right).
        const int x0 = static_cast<int>(std::ceil(left - 0.5f));
        const int x1 = static_cast<int>(std::ceil(right - 0.5f));
        if (x1 > x0) {
            rows.push_back({x0, y, x1 - x0, 1});
        }
    }
}

} // namespace engine::sdl
