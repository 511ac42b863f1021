/*
 * Turns a frame's world items into SDL draw calls, one run of items with the same camera at a
 * time. Paint has Place work out a sorting entry for each item it can place, sorts the entries,
 * then has Draw project and paint them through a Pen. Shape outlines are computed while placing
 * and looked up by index while drawing, so a run has to be drawn before the next one reuses them.
 * Positions stay in pixels with y up until they are handed to SDL. Place, Draw and Mark rely on
 * the renderer and screen size that Paint stores first.
 */
#include "engine/sdl/WorldPainter.h"

#include "engine/sdl/ConvexSpans.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace engine::sdl {
namespace {

// What the painter takes for flat: a solid less tall than this lies on the ground.
constexpr float kFlatHeight = 0.1f;
// Standing things whose bases are this close are drawn far to near.
constexpr float kBaseStep = 0.25f;
// Shades of a solid: its sides and its edge against the colour of its upper face.
constexpr float kSideShade = 0.62f;
constexpr float kEdgeShade = 0.35f;
// A trail without a width of its own, in world units; lines are at least this many pixels wide.
constexpr float kTrailWidth = 0.12f;
constexpr float kThinnestLine = 1.5f;
// Corners of the polygon that stands for a disc, 18 degrees apart.
constexpr int kDiscSegments = 20;
// How far beyond its camera's view a polygon is drawn before it is cut, in pixels.
constexpr float kGuardMargin = 8.0f;

// The shade darkens red, green and blue but leaves alpha alone. Clamping keeps a channel outside 0
// to 1 from wrapping in the byte: 0.5 at a shade of 0.62 gives 79, and an unshaded 1.4 gives 255.
SDL_Color ToSdl(Color color, float shade = 1.0f) {
    const auto byte = [](float channel) {
        return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(color.r * shade), byte(color.g * shade), byte(color.b * shade), byte(color.a)};
}

// A point that passes has finite x and y close to the screen, which Mark needs before it casts
// them to int.
bool IsOnScreen(Vector3 point, int width, int height) {
    constexpr float kMargin = 16.0f;
    return std::isfinite(point.x) && std::isfinite(point.y) && point.x > -kMargin &&
           point.x < static_cast<float>(width) + kMargin && point.y > -kMargin &&
           point.y < static_cast<float>(height) + kMargin;
}

// Drawing in SDL's pixels (y down) from ours (y up), with kept vertex storage.
class Pen {
public:
    // Polygons are cut to `guard` (the view with a margin): the renderers' rasterisers take no
    // coordinates far beyond the screen.
    Pen(SDL_Renderer* renderer, int height, Rect guard)
        : mRenderer(renderer)
        , mHeight(static_cast<float>(height))
        , mGuard(guard) {}

    // With a height of 720, (10, 20) becomes (10, 700). Cutting to the guard has to come first,
    // because the guard is in y-up pixels.
    SDL_FPoint At(Vector2 p) const { return {p.x, mHeight - p.y}; }

    // The polygon must be convex, as both ways of filling it depend on that. It is copied first
    // because the cut works in place, and it must not be the Clipped() storage itself.
    void FillConvex(const std::vector<Vector2>& polygon, SDL_Color color) {
        std::vector<Vector2>& points = Clipped();
        points.assign(polygon.begin(), polygon.end());
        ClipConvex(points, mGuard);
        if (points.size() < 3) {
            return;
        }
        // Only a fully opaque colour may skip blending; anything less goes on to the triangles
        // below.
        if (color.a == 255) {
            FillOpaque(points, color);
            return;
        }
        Vertices().clear();
        Indices().clear();
        for (const Vector2 p : points) {
            Vertices().push_back({At(p), color, {0.0f, 0.0f}});
        }
        // A fan around the first corner: five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
            Indices().insert(Indices().end(), {0, i, i + 1});
        }
        SDL_RenderGeometry(mRenderer, nullptr, Vertices().data(), static_cast<int>(Vertices().size()),
                           Indices().data(), static_cast<int>(Indices().size()));
    }

    // An opaque colour needs no blending: the polygon's pixel rows are filled as plain rectangles, which
    // the software renderer fills at memory speed.
    void FillOpaque(const std::vector<Vector2>& points, SDL_Color color) {
        Corners().clear();
        for (const Vector2 p : points) {
            Corners().push_back(At(p));
        }
        Rows().clear();
        AppendConvexSpans(Corners(), Rows());
        if (Rows().empty()) {
            return;
        }
        // Blending goes back on after the fill because SDL keeps the mode in the renderer: without
        // that, the translucent fills, outlines and bands that follow would be drawn solid.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRects(mRenderer, Rows().data(), static_cast<int>(Rows().size()));
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    }

    // Where the guard cuts the polygon, the line runs along the guard's edge. That edge lies
    // outside the view, so the camera's clip rectangle hides it.
    void Outline(const std::vector<Vector2>& polygon, SDL_Color color) {
        std::vector<Vector2>& points = Clipped();
        points.assign(polygon.begin(), polygon.end());
        ClipConvex(points, mGuard);
        if (points.size() < 2) {
            return;
        }
        Lines().clear();
        for (const Vector2 p : points) {
            Lines().push_back(At(p));
        }
        // SDL draws an open chain of lines, so the first corner is repeated to close the loop.
        Lines().push_back(At(points.front()));
        SDL_SetRenderDrawColor(mRenderer, color.r, color.g, color.b, color.a);
        SDL_RenderDrawLinesF(mRenderer, Lines().data(), static_cast<int>(Lines().size()));
    }

    // A band from `a` to `b`, `widthA` and `widthB` pixels wide at its ends.
    void Band(Vector2 a, Vector2 b, float widthA, float widthB, SDL_Color colorA, SDL_Color colorB) {
        // The part of the segment within the guard (Liang and Barsky), its ends' widths kept in step.
        float t0 = 0.0f;
        // t0 and t1 bound the visible part of the segment, 0 being `a` and 1 being `b`; each guard
        // edge can only narrow it.
        float t1 = 1.0f;
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float p[4] = {-ex, ex, -ey, ey};
        const float q[4] = {a.x - mGuard.XMin(), mGuard.XMax() - a.x, a.y - mGuard.YMin(),
                            mGuard.YMax() - a.y};
        for (int i = 0; i < 4; ++i) {
            // The segment runs parallel to this edge: it lies wholly outside, or the edge sets no
            // limit. Either way the division below is avoided.
            if (p[i] == 0.0f) {
                if (q[i] < 0.0f) {
                    return;
                }
                continue;
            }
            // Negative p means the segment enters across this edge, positive that it leaves. From
            // x = -100 to 300 with the guard's left edge at -8, p is -400 and q is -92, so t0
            // becomes 0.23, and -100 + 400 * 0.23 is -8 again.
            const float t = q[i] / p[i];
            if (p[i] < 0.0f) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        if (!(t0 < t1)) {
            return;
        }
        const Vector2 from{a.x + ex * t0, a.y + ey * t0};
        const Vector2 to{a.x + ex * t1, a.y + ey * t1};
        // Both widths are worked out from the original ends before any is overwritten. Widths 2
        // and 6 with t0 at 0.23 start the cut band at 2.92.
        const float fromWidth = widthA + (widthB - widthA) * t0;
        const float toWidth = widthA + (widthB - widthA) * t1;
        a = from;
        b = to;
        widthA = fromWidth;
        widthB = toWidth;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Written as a negation so that a NaN length is turned away too, along with one too short
        // to divide by.
        if (!(length > 1e-3f) || !std::isfinite(length)) {
            return;
        }
        // The unit normal, a quarter turn from the direction. Half the width goes to each side of
        // the centre line, so the corners run around the quad and the two triangles share the
        // diagonal from 0 to 2.
        const Vector2 n{-dy / length, dx / length};
        const SDL_Vertex quad[4] = {
            {At({a.x + n.x * widthA * 0.5f, a.y + n.y * widthA * 0.5f}), colorA, {0.0f, 0.0f}},
            {At({a.x - n.x * widthA * 0.5f, a.y - n.y * widthA * 0.5f}), colorA, {0.0f, 0.0f}},
            {At({b.x - n.x * widthB * 0.5f, b.y - n.y * widthB * 0.5f}), colorB, {0.0f, 0.0f}},
            {At({b.x + n.x * widthB * 0.5f, b.y + n.y * widthB * 0.5f}), colorB, {0.0f, 0.0f}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(mRenderer, nullptr, quad, 4, indices, 6);
    }

    // The ring has storage of its own because FillConvex and Outline both overwrite Clipped() and
    // the same ring is read twice. The edge goes on last so that the fill does not cover it.
    void Disc(Vector2 centre, float radius, SDL_Color fill, SDL_Color edge) {
        Ring().clear();
        for (int i = 0; i < kDiscSegments; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kDiscSegments;
            Ring().push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
        FillConvex(Ring(), fill);
        Outline(Ring(), edge);
    }

    // A picture on a quad given by its corners (lower left first, counter-clockwise) and the picture's
    // part as texture coordinates (origin bottom-left).
    void Picture(SDL_Texture* texture, const std::array<Vector2, 4>& corners, Vector2 uvScale,
                 Vector2 uvOffset, SDL_Color color) {
        static constexpr Vector2 kUv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        SDL_Vertex quad[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const float u = kUv[i].x * uvScale.x + uvOffset.x;
            const float v = kUv[i].y * uvScale.y + uvOffset.y;
            // SDL counts v from the top of the picture, hence the turn. The second of four frames
            // side by side has scale (0.25, 1) and offset (0.25, 0), so u runs from 0.25 to 0.5.
            quad[i] = {At(corners[i]), color, {u, 1.0f - v}};
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        // The tint travels in the vertices. The texture keeps this neutral modulation afterwards,
        // so other code that draws with it has to set its own.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(mRenderer, texture, quad, 4, indices, 6);
    }

private:
    // A Pen is built for each entry, so its working storage lives per thread instead of in the
    // object and keeps its capacity between pens. Contents are left over from the last use: clear
    // or assign before filling.
    static std::vector<SDL_Vertex>& Vertices() {
        thread_local std::vector<SDL_Vertex> vertices;
        return vertices;
    }
    static std::vector<int>& Indices() {
        thread_local std::vector<int> indices;
        return indices;
    }
    static std::vector<SDL_FPoint>& Corners() {
        thread_local std::vector<SDL_FPoint> corners;
        return corners;
    }
    static std::vector<SDL_Rect>& Rows() {
        thread_local std::vector<SDL_Rect> rows;
        return rows;
    }
    static std::vector<SDL_FPoint>& Lines() {
        thread_local std::vector<SDL_FPoint> lines;
        return lines;
    }
    static std::vector<Vector2>& Clipped() {
        thread_local std::vector<Vector2> clipped;
        return clipped;
    }
    static std::vector<Vector2>& Ring() {
        thread_local std::vector<Vector2> ring;
        return ring;
    }

    SDL_Renderer* mRenderer;
    float mHeight;
    // In y-up pixels, like the points it is compared with.
    Rect mGuard;
};

// The length of each transformed unit axis is the scale along it, whatever the rotation. A scale
// of (2, 1, 3) gives 3.
float LongestAxis(const Matrix4x4& world) {
    return std::max({std::sqrt(world.MultiplyVector({1, 0, 0}).SqrMagnitude()),
                     std::sqrt(world.MultiplyVector({0, 1, 0}).SqrMagnitude()),
                     std::sqrt(world.MultiplyVector({0, 0, 1}).SqrMagnitude())});
}

} // namespace

// `textures` is kept by address, so it is good only for the length of this call.
void WorldPainter::Paint(const DrawList& frame, SDL_Renderer* renderer, int screenWidth, int screenHeight,
                         const TextureLookup& textures) {
    mRenderer = renderer;
    mWidth = screenWidth;
    mHeight = screenHeight;
    mTextures = &textures;
    std::size_t begin = 0;
    while (begin < frame.items.size()) {
        // The items of one camera stand together in the list.
        const std::size_t camera = frame.items[begin].camera;
        // Items from begin up to, but not including, end form one run. A camera whose items were
        // split over two runs would be sorted and painted twice, the later run over the earlier.
        std::size_t end = begin;
        while (end < frame.items.size() && frame.items[end].camera == camera) {
            ++end;
        }
        // Without a camera there is no view to project through, so these items are marked in list
        // order, unsorted.
        if (camera >= frame.cameras.size()) {
            for (std::size_t i = begin; i < end; ++i) {
                Mark(frame.items[i]);
            }
            begin = end;
            continue;
        }
        const CameraRecord& record = frame.cameras[camera];
        const Rect& view = record.pixelRect;
        // SDL wants the top edge, which is YMax turned over: on a screen 720 high, a view from y =
        // 0 to 360 gets top 360, the lower half.
        const SDL_Rect clip{
            static_cast<int>(std::lround(view.XMin())), mHeight - static_cast<int>(std::lround(view.YMax())),
            static_cast<int>(std::lround(view.width)), static_cast<int>(std::lround(view.height))};
        SDL_RenderSetClipRect(mRenderer, &clip);
        mEntries.clear();
        // Only the count is reset. The outlines stay, so their vectors' memory is reused.
        mOutlinesUsed = 0;
        for (std::size_t i = begin; i < end; ++i) {
            Place(frame, i, record);
        }
        // Sorting layer and order come before the flat and standing groups, so a flat item in a
        // higher layer covers standing ones below it. The depths are swapped between the two sides
        // to put the larger first: 12 is drawn before 5. Full ties keep their list order.
        std::stable_sort(mEntries.begin(), mEntries.end(), [&frame](const Entry& a, const Entry& b) {
            const DrawItem& x = frame.items[a.item];
            const DrawItem& y = frame.items[b.item];
            return std::forward_as_tuple(x.sortingLayer, x.sortingOrder, a.group, a.order, b.depth) <
                   std::forward_as_tuple(y.sortingLayer, y.sortingOrder, b.group, b.order, a.depth);
        });
        for (const Entry& entry : mEntries) {
            Draw(frame, entry, record);
        }
        // Lifted so that whatever is drawn next is not confined to this camera's rectangle.
        SDL_RenderSetClipRect(mRenderer, nullptr);
        begin = end;
    }
}

// Works out the sorting keys; an item that returns early gets no entry and is not drawn by Draw.
void WorldPainter::Place(const DrawList& frame, std::size_t index, const CameraRecord& camera) {
    const DrawItem& item = frame.items[index];
    Entry entry;
    entry.item = index;
    switch (item.kind) {
    case RendererKind::Shape: {
        const auto shape = ShapeFromName(item.picture);
        if (!shape) {
            // The mark is painted right away, before the run's entries, so they can cover it.
            Mark(item);
            return;
        }
        if (mOutlinesUsed == mOutlines.size()) {
            mOutlines.emplace_back();
        }
        // Stored as an index because growing mOutlines may move its elements.
        entry.outline = mOutlinesUsed++;
        ScreenOutline& outline = mOutlines[entry.outline];
        OutlineShape(camera, *shape, item.world, outline);
        if (outline.hull.empty()) {
            return; // nothing of it in front of the camera
        }
        const bool flat = outline.highest - outline.lowest < kFlatHeight;
        entry.group = flat ? 0 : 1;
        // Smaller values are drawn first. Negated area puts a ground of 400 (-400) before a base
        // of 9 (-9). Standing bases are rounded down to steps: 0.30 and 0.45 both give 1, so depth
        // decides between them, while 0.50 gives 2.
        entry.order = flat ? -outline.groundArea : std::floor(outline.lowest / kBaseStep);
        entry.depth = outline.depth;
        break;
    }
    case RendererKind::Sprite: {
        // Two opposite corners of the unit quad. Nearly equal heights count as lying flat, and
        // their x and z distances then stand in for the ground area.
        const Vector3 a = item.world.MultiplyPoint3x4({-0.5f, -0.5f, 0.0f});
        const Vector3 b = item.world.MultiplyPoint3x4({0.5f, 0.5f, 0.0f});
        const bool flat = std::fabs(a.y - b.y) < kFlatHeight;
        entry.group = flat ? 0 : 1;
        entry.order =
            flat ? -std::fabs((a.x - b.x) * (a.z - b.z)) : std::floor(std::min(a.y, b.y) / kBaseStep);
        entry.depth = WorldToView(camera, item.world.GetTranslation()).z;
        break;
    }
    case RendererKind::Line:
    case RendererKind::Trail: {
        if (item.points.size() < 2) {
            return;
        }
        float lowest = item.points.front().y;
        for (const Vector3& p : item.points) {
            lowest = std::min(lowest, p.y);
        }
        entry.group = 1;
        entry.order = std::floor(lowest / kBaseStep);
        // The last point, which is a trail's youngest, sets the depth for the whole line.
        entry.depth = WorldToView(camera, item.points.back()).z;
        break;
    }
    case RendererKind::Particles:
        entry.group = 1;
        entry.order = std::floor(item.world.GetTranslation().y / kBaseStep);
        entry.depth = WorldToView(camera, item.world.GetTranslation()).z;
        break;
    }
    mEntries.push_back(entry);
}

void WorldPainter::Draw(const DrawList& frame, const Entry& entry, const CameraRecord& camera) {
    const DrawItem& item = frame.items[entry.item];
    const Rect& view = camera.pixelRect;
    Pen pen(mRenderer, mHeight,
            Rect::MinMax(view.XMin() - kGuardMargin, view.YMin() - kGuardMargin, view.XMax() + kGuardMargin,
                         view.YMax() + kGuardMargin));
    switch (item.kind) {
    case RendererKind::Shape: {
        const ScreenOutline& outline = mOutlines[entry.outline];
        // Without a cap the silhouette is one plain colour. Otherwise the whole silhouette is
        // filled in the side shade first and the cap laid over it, so what stays uncovered reads
        // as the sides.
        if (outline.cap.empty()) {
            pen.FillConvex(outline.hull, ToSdl(item.color));
        } else {
            pen.FillConvex(outline.hull, ToSdl(item.color, kSideShade));
            pen.FillConvex(outline.cap, ToSdl(item.color));
        }
        if (entry.group == 1) {
            pen.Outline(outline.hull, ToSdl(item.color, kEdgeShade));
        }
        return;
    }
    case RendererKind::Sprite: {
        const auto corners = SpriteCorners(camera, item.world);
        if (!corners) {
            return;
        }
        // A picture close enough to the camera to spread far beyond the view is left out, as the
        // rasterisers take no such coordinates.
        const Rect far = Rect::MinMax(view.XMin() - view.width, view.YMin() - view.height,
                                      view.XMax() + view.width, view.YMax() + view.height);
        // Picture does not cut to the guard, so one corner outside drops the whole sprite. For a
        // view 1280 wide starting at 0, x may run from -1280 to 2560.
        for (const Vector2 corner : *corners) {
            if (!far.Contains(corner)) {
                return;
            }
        }
        SDL_Texture* texture = item.picture.empty() ? nullptr : (*mTextures)(item.picture, item.pictureFile);
        if (texture != nullptr) {
            pen.Picture(texture, *corners, item.textureScale, item.textureOffset, ToSdl(item.color));
        } else {
            pen.FillConvex({corners->begin(), corners->end()}, ToSdl(item.color));
        }
        return;
    }
    case RendererKind::Line:
    case RendererKind::Trail: {
        const bool trail = item.kind == RendererKind::Trail;
        // A trail takes the constant even when its item carries a width.
        const float worldWidth = trail ? kTrailWidth : item.width;
        const std::size_t count = item.points.size();
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const Vector3 a = WorldToView(camera, item.points[i]);
            const Vector3 b = WorldToView(camera, item.points[i + 1]);
            // A segment with either end nearer than the near plane is skipped whole, not cut.
            if (a.z < camera.nearClip || b.z < camera.nearClip) {
                continue;
            }
            // A trail thins and fades towards its oldest point (the first).
            const float youngA = trail ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
            // With five points, the segment from point 2 to point 3 goes from 0.5 to 0.75. Place
            // has turned away items with fewer than two points, so the divisor is at least 1.
            const float youngB = trail ? static_cast<float>(i + 1) / static_cast<float>(count - 1) : 1.0f;
            Color colorA = item.color;
            Color colorB = item.color;
            colorA.a *= youngA;
            colorB.a *= youngB;
            // Each end is scaled by its own depth. A trail's oldest end has width 0, is raised to
            // the thinnest line, and vanishes through its alpha instead.
            const float widthA = std::max(worldWidth * youngA * PixelsPerUnit(camera, a.z), kThinnestLine);
            const float widthB = std::max(worldWidth * youngB * PixelsPerUnit(camera, b.z), kThinnestLine);
            pen.Band(ViewToScreen(camera, a), ViewToScreen(camera, b), widthA, widthB, ToSdl(colorA),
                     ToSdl(colorB));
        }
        return;
    }
    case RendererKind::Particles: {
        const Vector3 centre = WorldToView(camera, item.world.GetTranslation());
        if (centre.z < camera.nearClip) {
            return;
        }
        const float progress = std::clamp(item.progress, 0.0f, 1.0f);
        // The disc grows from 0.4 to its full radius. Width 1, a longest axis of 2 and progress
        // 0.5 give 1.4 units, or 28 pixels at 20 pixels per unit. The 0.05 floor keeps an effect
        // without a width visible.
        const float radius = std::max(item.width, 0.05f) * LongestAxis(item.world) *
                             (0.4f + 0.6f * progress) * PixelsPerUnit(camera, centre.z);
        if (!std::isfinite(radius) || radius < 0.5f) {
            return;
        }
        Color fill = item.color;
        // Halfway through, the fill has 0.275 of the item's alpha and the edge 0.5; both reach 0
        // at the end. The clamp on progress keeps them from going negative.
        fill.a *= 0.55f * (1.0f - progress);
        Color edge = item.color;
        edge.a *= 1.0f - progress;
        pen.Disc(ViewToScreen(camera, centre), radius, ToSdl(fill), ToSdl(edge));
        return;
    }
    }
}

void WorldPainter::Mark(const DrawItem& item) {
    // A point behind the camera or far off screen projects to no pixel (its coordinates may even be
    // infinite): nothing to mark.
    if (!IsOnScreen(item.screen, mWidth, mHeight)) {
        return;
    }
    const SDL_Color c = ToSdl(item.color);
    SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
    // Centred on the point: on a screen 720 high, (100, 50) gives a square with its top-left
    // corner at (97, 667).
    const SDL_Rect mark{static_cast<int>(item.screen.x) - 3, mHeight - static_cast<int>(item.screen.y) - 3, 6,
                        6};
    SDL_RenderFillRect(mRenderer, &mark);
}

} // namespace engine::sdl
