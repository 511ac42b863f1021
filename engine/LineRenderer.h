#pragma once

// LineRenderer: a polyline through its points, given in world space or in its object's own space, drawn
// with a width multiplier.

#include "engine/Renderer.h"
#include "engine/Vector3.h"

#include <span>
#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer()
        : Renderer(RendererKind::Line) {}

    std::size_t GetPositionCount() const { return mPoints.size(); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(std::size_t count) { mPoints.resize(count); }
    // An index past the end is ignored.
    void SetPosition(std::size_t index, Vector3 point);
    Vector3 GetPosition(std::size_t index) const {
        return index < mPoints.size() ? mPoints[index] : Vector3();
    }
    void SetPositions(std::span<const Vector3> points) { mPoints.assign(points.begin(), points.end()); }

    bool GetUseWorldSpace() const { return mUseWorldSpace; }
    void SetUseWorldSpace(bool world) { mUseWorldSpace = world; }
    float GetWidthMultiplier() const { return mWidthMultiplier; }
    void SetWidthMultiplier(float width) { mWidthMultiplier = width; }

    // The points in world space.
    std::vector<Vector3> GetWorldPoints() const;

    void Describe(DrawItem& item) const override;

private:
    std::vector<Vector3> mPoints;
    bool mUseWorldSpace = true;
    float mWidthMultiplier = 1.0f;
};

// TrailRenderer: the path its object left behind over the last `time` seconds (scaled time). While
// emitting, a point is added whenever the object has moved at least the minimum vertex distance; points
// older than the time fade out of the trail. Clear forgets every point.
class TrailRenderer;
class TrailSystem final : public ComponentSystem<TrailRenderer> {};

class TrailRenderer : public Renderer {
public:
    TrailRenderer()
        : Renderer(RendererKind::Trail) {
        JoinsSystem<TrailSystem>();
    }

    float GetTime() const { return mTime; }
    void SetTime(float seconds) { mTime = seconds; }
    bool IsEmitting() const { return mEmitting; }
    void SetEmitting(bool emitting) { mEmitting = emitting; }
    float GetMinVertexDistance() const { return mMinVertexDistance; }
    void SetMinVertexDistance(float distance) { mMinVertexDistance = distance; }
    void Clear() { mPoints.clear(); }

    // The trail's points, oldest first.
    std::vector<Vector3> GetPoints() const;

    void Describe(DrawItem& item) const override;

    // One step of the animation phase: ages the points and adds the object's position.
    void Advance(double now);

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> mPoints;
    float mTime = 5.0f;
    float mMinVertexDistance = 0.1f;
    bool mEmitting = true;
};

} // namespace engine
