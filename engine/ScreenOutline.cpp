#include "engine/ScreenOutline.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>

namespace engine {
namespace {

using Shape = ShapeRenderer::Shape;

// A unit solid as a convex polyhedron: its corners, its faces (corner indices, in order round each face)
// and the polygons that may be shown as its top (a ring near each end of a round solid, every face of a
// cube).
struct UnitSolid {
    std::vector<Vector3> corners;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<int>> caps;
};

constexpr int kRoundSegments = 16;

// A ring of kRoundSegments corners about the y axis; answers the index of its first corner.
int AddRing(UnitSolid& solid, float y, float radius) {
    const int first = static_cast<int>(solid.corners.size());
    for (int i = 0; i < kRoundSegments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRoundSegments;
        solid.corners.push_back({radius * std::cos(angle), y, radius * std::sin(angle)});
    }
    return first;
}

std::vector<int> RingFace(int first) {
    std::vector<int> face;
    for (int i = 0; i < kRoundSegments; ++i) {
        face.push_back(first + i);
    }
    return face;
}

// A round solid from rings (height, radius) bottom to top: the sides between rings and both ends closed.
UnitSolid RoundSolid(const std::vector<std::pair<float, float>>& rings) {
    UnitSolid solid;
    std::vector<int> firsts;
    for (const auto& [y, radius] : rings) {
        firsts.push_back(AddRing(solid, y, radius));
    }
    for (std::size_t r = 0; r + 1 < firsts.size(); ++r) {
        for (int i = 0; i < kRoundSegments; ++i) {
            const int j = (i + 1) % kRoundSegments;
            solid.faces.push_back({firsts[r] + i, firsts[r] + j, firsts[r + 1] + j, firsts[r + 1] + i});
        }
    }
    solid.faces.push_back(RingFace(firsts.front()));
    solid.faces.push_back(RingFace(firsts.back()));
    return solid;
}

UnitSolid MakeCube() {
    UnitSolid solid;
    for (int i = 0; i < 8; ++i) {
        solid.corners.push_back(
            {(i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f});
    }
    solid.faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    solid.caps = solid.faces;
    return solid;
}

UnitSolid MakeQuad() {
    UnitSolid solid;
    solid.corners = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    solid.faces = {{0, 1, 2, 3}};
    return solid;
}

float Cos(float degrees) {
    return std::cos(degrees * std::numbers::pi_v<float> / 180.0f);
}
float Sin(float degrees) {
    return std::sin(degrees * std::numbers::pi_v<float> / 180.0f);
}

// The latitudes (degrees) of the rings of a round end, from its pole to its equator; the ring at 45
// degrees shows as the top of a sphere or a capsule.
constexpr float kLatitudes[] = {-90.0f, -67.5f, -45.0f, -22.5f, 0.0f};
constexpr int kCapRing = 2;
constexpr int kEndRings = static_cast<int>(std::size(kLatitudes));

// A sphere of radius 0.5, or a capsule when `halfLength` (the distance from the middle to each end's
// centre) is positive.
UnitSolid RoundEnds(float halfLength) {
    std::vector<std::pair<float, float>> rings;
    for (const float latitude : kLatitudes) {
        rings.emplace_back(-halfLength + 0.5f * Sin(latitude), 0.5f * Cos(latitude));
    }
    for (int i = kEndRings - (halfLength > 0.0f ? 1 : 2); i >= 0; --i) {
        rings.emplace_back(halfLength - 0.5f * Sin(kLatitudes[i]), 0.5f * Cos(kLatitudes[i]));
    }
    UnitSolid solid = RoundSolid(rings);
    const int rows = static_cast<int>(rings.size());
    solid.caps = {RingFace(kCapRing * kRoundSegments), RingFace((rows - 1 - kCapRing) * kRoundSegments)};
    return solid;
}

UnitSolid MakeSphere() {
    return RoundEnds(0.0f);
}

UnitSolid MakeCapsule() {
    // Two half spheres of radius 0.5 about y = -0.5 and y = 0.5, joined by the straight side.
    return RoundEnds(0.5f);
}

UnitSolid MakeCylinder() {
    UnitSolid solid = RoundSolid({{-1.0f, 0.5f}, {1.0f, 0.5f}});
    solid.caps = {RingFace(0), RingFace(kRoundSegments)};
    return solid;
}

const UnitSolid& SolidOf(Shape shape) {
    static const UnitSolid sQuad = MakeQuad();
    static const UnitSolid sCube = MakeCube();
    static const UnitSolid sSphere = MakeSphere();
    static const UnitSolid sCapsule = MakeCapsule();
    static const UnitSolid sCylinder = MakeCylinder();
    switch (shape) {
    case Shape::Quad:
        return sQuad;
    case Shape::Cube:
        return sCube;
    case Shape::Sphere:
        return sSphere;
    case Shape::Capsule:
        return sCapsule;
    case Shape::Cylinder:
        return sCylinder;
    }
    return sCube;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points`, counter-clockwise, into `hull` (Andrew's monotone chain); `points` is
// sorted on the way.
void ConvexHull(std::vector<Vector2>& points, std::vector<Vector2>& hull) {
    hull.clear();
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) {
        hull.assign(points.begin(), points.end());
        return;
    }
    hull.resize(points.size() * 2);
    std::size_t k = 0;
    for (const Vector2 p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    const std::size_t lower = k + 1;
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], *it) <= 0.0f) {
            --k;
        }
        hull[k++] = *it;
    }
    hull.resize(k - 1);
}

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The part of a camera-space polygon in front of the near plane, projected and appended to `out`.
void ClipAndProject(const CameraRecord& camera, const std::vector<Vector3>& view,
                    const std::vector<int>& face, std::vector<Vector2>& out) {
    const float near = camera.nearClip;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const Vector3 a = view[static_cast<std::size_t>(face[i])];
        const Vector3 b = view[static_cast<std::size_t>(face[(i + 1) % face.size()])];
        const bool aIn = a.z >= near;
        const bool bIn = b.z >= near;
        if (aIn) {
            out.push_back(ViewToScreen(camera, a));
        }
        if (aIn != bIn) {
            const float t = (near - a.z) / (b.z - a.z);
            out.push_back(ViewToScreen(camera, a + (b - a) * t));
        }
    }
}

// Working storage kept from call to call.
struct Scratch {
    std::vector<Vector3> world;
    std::vector<Vector3> view;
    std::vector<Vector2> points;
};

Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

} // namespace

Vector3 WorldToView(const CameraRecord& camera, Vector3 world) {
    return camera.rotation.Inverse() * (world - camera.position);
}

namespace {

Vector2 HalfExtents(const CameraRecord& camera) {
    const Rect& rect = camera.pixelRect;
    const float aspect = rect.width > 0.0f && rect.height > 0.0f ? rect.width / rect.height : 1.0f;
    const float halfHeight = camera.orthographic
                                 ? camera.orthographicSize
                                 : std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfHeight * aspect, halfHeight};
}

} // namespace

Vector2 ViewToScreen(const CameraRecord& camera, Vector3 view) {
    const Vector2 half = HalfExtents(camera);
    float x = view.x / half.x;
    float y = view.y / half.y;
    if (!camera.orthographic) {
        const float z = std::fabs(view.z) > 1e-7f ? view.z : 1e-7f;
        x /= z;
        y /= z;
    }
    const Rect& rect = camera.pixelRect;
    return {rect.x + (x + 1.0f) * 0.5f * rect.width, rect.y + (y + 1.0f) * 0.5f * rect.height};
}

Vector3 WorldToScreen(const CameraRecord& camera, Vector3 world) {
    const Vector3 view = WorldToView(camera, world);
    const Vector2 screen = ViewToScreen(camera, view);
    return {screen.x, screen.y, view.z};
}

float PixelsPerUnit(const CameraRecord& camera, float depth) {
    const float halfHeight = HalfExtents(camera).y;
    const float span = camera.orthographic ? halfHeight : halfHeight * std::max(depth, 1e-4f);
    return span > 0.0f ? camera.pixelRect.height * 0.5f / span : 0.0f;
}

std::optional<ShapeRenderer::Shape> ShapeFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Shape> kNames[] = {{"Quad", Shape::Quad},
                                                                    {"Cube", Shape::Cube},
                                                                    {"Sphere", Shape::Sphere},
                                                                    {"Capsule", Shape::Capsule},
                                                                    {"Cylinder", Shape::Cylinder}};
    for (const auto& [text, shape] : kNames) {
        if (text == name) {
            return shape;
        }
    }
    return std::nullopt;
}

void OutlineShape(const CameraRecord& camera, ShapeRenderer::Shape shape, const Matrix4x4& world,
                  ScreenOutline& out) {
    out.hull.clear();
    out.cap.clear();
    const UnitSolid& solid = SolidOf(shape);
    Scratch& s = TheScratch();
    s.world.clear();
    s.view.clear();
    float lowest = std::numeric_limits<float>::max();
    float highest = -lowest;
    float minX = lowest;
    float maxX = -lowest;
    float minZ = lowest;
    float maxZ = -lowest;
    bool allInFront = true;
    for (const Vector3 corner : solid.corners) {
        const Vector3 w = world.MultiplyPoint3x4(corner);
        if (!IsFinite(w)) {
            return; // a broken transform draws nothing
        }
        s.world.push_back(w);
        lowest = std::min(lowest, w.y);
        highest = std::max(highest, w.y);
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minZ = std::min(minZ, w.z);
        maxZ = std::max(maxZ, w.z);
        const Vector3 v = WorldToView(camera, w);
        s.view.push_back(v);
        allInFront = allInFront && v.z >= camera.nearClip;
    }
    out.lowest = lowest;
    out.highest = highest;
    out.groundArea = (maxX - minX) * (maxZ - minZ);
    out.depth = WorldToView(camera, world.GetTranslation()).z;

    s.points.clear();
    if (allInFront) {
        for (const Vector3 v : s.view) {
            s.points.push_back(ViewToScreen(camera, v));
        }
    } else {
        for (const auto& face : solid.faces) {
            ClipAndProject(camera, s.view, face, s.points);
        }
    }
    ConvexHull(s.points, out.hull);
    if (out.hull.size() < 3) {
        out.hull.clear();
        return;
    }

    // The cap whose middle stands highest, when it faces up more than sideways.
    const std::vector<int>* best = nullptr;
    float bestHeight = -std::numeric_limits<float>::max();
    for (const auto& cap : solid.caps) {
        float height = 0.0f;
        for (const int index : cap) {
            height += s.world[static_cast<std::size_t>(index)].y;
        }
        height /= static_cast<float>(cap.size());
        if (height > bestHeight) {
            bestHeight = height;
            best = &cap;
        }
    }
    if (best == nullptr || best->size() < 3) {
        return;
    }
    const Vector3 a = s.world[static_cast<std::size_t>((*best)[0])];
    const Vector3 b = s.world[static_cast<std::size_t>((*best)[best->size() / 3])];
    const Vector3 c = s.world[static_cast<std::size_t>((*best)[2 * best->size() / 3])];
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    const float length = std::sqrt(normal.SqrMagnitude());
    if (length <= 0.0f || std::fabs(normal.y) < 0.5f * length) {
        return;
    }
    s.points.clear();
    ClipAndProject(camera, s.view, *best, s.points);
    ConvexHull(s.points, out.cap);
    if (out.cap.size() < 3) {
        out.cap.clear();
    }
}

void ClipConvex(std::vector<Vector2>& polygon, const Rect& area) {
    thread_local std::vector<Vector2> input;
    // One edge of the area at a time: the part of the polygon on the inner side of `inside`.
    const auto cut = [&polygon](auto inside, auto crossing) {
        input.swap(polygon);
        polygon.clear();
        for (std::size_t i = 0; i < input.size(); ++i) {
            const Vector2 a = input[i];
            const Vector2 b = input[(i + 1) % input.size()];
            if (inside(a)) {
                polygon.push_back(a);
            }
            if (inside(a) != inside(b)) {
                polygon.push_back(crossing(a, b));
            }
        }
    };
    const auto atX = [](float x) {
        return [x](Vector2 a, Vector2 b) {
            return Vector2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](float y) {
        return [y](Vector2 a, Vector2 b) {
            return Vector2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    const float x0 = area.XMin();
    const float x1 = area.XMax();
    const float y0 = area.YMin();
    const float y1 = area.YMax();
    cut([x0](Vector2 p) { return p.x >= x0; }, atX(x0));
    cut([x1](Vector2 p) { return p.x <= x1; }, atX(x1));
    cut([y0](Vector2 p) { return p.y >= y0; }, atY(y0));
    cut([y1](Vector2 p) { return p.y <= y1; }, atY(y1));
    if (polygon.size() < 3) {
        polygon.clear();
    }
}

std::optional<std::array<Vector2, 4>> SpriteCorners(const CameraRecord& camera, const Matrix4x4& world) {
    static constexpr Vector3 kCorners[4] = {
        {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    std::array<Vector2, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector3 w = world.MultiplyPoint3x4(kCorners[i]);
        const Vector3 v = WorldToView(camera, w);
        if (!IsFinite(w) || v.z < camera.nearClip) {
            return std::nullopt;
        }
        corners[i] = ViewToScreen(camera, v);
    }
    return corners;
}

} // namespace engine
