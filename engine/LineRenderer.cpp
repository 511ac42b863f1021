#include "engine/LineRenderer.h"

#include "engine/GameObject.h"

#include <algorithm>

namespace engine {

void LineRenderer::SetPosition(std::size_t index, Vector3 point) {
    if (index < mPoints.size()) {
        mPoints[index] = point;
    }
}

std::vector<Vector3> LineRenderer::GetWorldPoints() const {
    if (mUseWorldSpace) {
        return mPoints;
    }
    std::vector<Vector3> world;
    world.reserve(mPoints.size());
    const Transform& transform = GetTransform();
    for (const Vector3& point : mPoints) {
        world.push_back(transform.TransformPoint(point));
    }
    return world;
}

void LineRenderer::Describe(DrawItem& item) const {
    // In place: the item keeps its points' storage from the last frame.
    item.points.clear();
    item.width = mWidthMultiplier;
    if (mUseWorldSpace) {
        item.points.assign(mPoints.begin(), mPoints.end());
        return;
    }
    const Transform& transform = GetTransform();
    for (const Vector3& point : mPoints) {
        item.points.push_back(transform.TransformPoint(point));
    }
}

std::vector<Vector3> TrailRenderer::GetPoints() const {
    std::vector<Vector3> points;
    points.reserve(mPoints.size());
    for (const Point& point : mPoints) {
        points.push_back(point.position);
    }
    return points;
}

void TrailRenderer::Describe(DrawItem& item) const {
    item.points.clear();
    for (const Point& point : mPoints) {
        item.points.push_back(point.position);
    }
}

void TrailRenderer::Advance(double now) {
    std::erase_if(mPoints, [this, now](const Point& point) { return now - point.born > double(mTime); });
    if (!mEmitting) {
        return;
    }
    const Vector3 position = GetTransform().GetPosition();
    if (mPoints.empty() ||
        Vector3::Distance(mPoints.back().position, position) >= std::max(mMinVertexDistance, 0.0f)) {
        mPoints.push_back({position, now});
    }
}

} // namespace engine
