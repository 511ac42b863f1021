#include "engine/Camera.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) {
        Console::Warning("Camera.SetFieldOfView: the angle must be a number; it stays " +
                         std::to_string(mFieldOfView));
        return;
    }
    mFieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetOrthographicSize(float size) {
    if (!std::isfinite(size)) {
        Console::Warning("Camera.SetOrthographicSize: the size must be a number; it stays " +
                         std::to_string(mOrthographicSize));
        return;
    }
    mOrthographicSize = std::max(size, 1e-4f);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane) || nearPlane <= 0.0f || farPlane <= nearPlane) {
        Console::Warning("Camera.SetClipPlanes: the planes need 0 < near < far; they are left unchanged");
        return;
    }
    mNear = nearPlane;
    mFar = farPlane;
}

Rect Camera::GetPixelRect() const {
    const Engine* engine = Engine::TryCurrent();
    const ScreenSize size =
        engine != nullptr ? const_cast<Engine*>(engine)->GetWindow().GetSize() : ScreenSize{};
    const auto w = static_cast<float>(size.width);
    const auto h = static_cast<float>(size.height);
    return {mViewport.x * w, mViewport.y * h, mViewport.width * w, mViewport.height * h};
}

float Camera::GetAspect() const {
    const Rect rect = GetPixelRect();
    return rect.width > 0.0f && rect.height > 0.0f ? rect.width / rect.height : 1.0f;
}

Vector2 Camera::HalfExtents() const {
    const float halfHeight = mOrthographic
                                 ? mOrthographicSize
                                 : std::tan(mFieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfHeight * GetAspect(), halfHeight};
}

Vector3 Camera::ToView(Vector3 world) const {
    const Transform& t = GetTransform();
    return t.GetRotation().Inverse() * (world - t.GetPosition());
}

Vector3 Camera::FromView(Vector3 view) const {
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 view = ToView(world);
    const Vector2 half = HalfExtents();
    float x = view.x / half.x;
    float y = view.y / half.y;
    if (!mOrthographic) {
        // A point in the camera's own plane has no projection; it is put at the centre.
        const float z = std::fabs(view.z) > 1e-7f ? view.z : 1e-7f;
        x /= z;
        y /= z;
    }
    const Rect rect = GetPixelRect();
    return {rect.x + (x + 1.0f) * 0.5f * rect.width, rect.y + (y + 1.0f) * 0.5f * rect.height, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect rect = GetPixelRect();
    const float nx = rect.width > 0.0f ? (screen.x - rect.x) / rect.width * 2.0f - 1.0f : 0.0f;
    const float ny = rect.height > 0.0f ? (screen.y - rect.y) / rect.height * 2.0f - 1.0f : 0.0f;
    const Vector2 half = HalfExtents();
    const float scale = mOrthographic ? 1.0f : screen.z;
    return FromView({nx * half.x * scale, ny * half.y * scale, screen.z});
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, mNear});
    if (mOrthographic) {
        return Ray(origin, GetTransform().GetForward());
    }
    return Ray(origin, origin - GetTransform().GetPosition());
}

std::vector<Camera*> Camera::GetAllCameras() {
    std::vector<Camera*> cameras;
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return cameras;
    }
    engine->GetWorld().GetSystem<CameraSystem>().ForEach(
        [&cameras](Camera& camera) { cameras.push_back(&camera); });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->mDepth < b->mDepth; });
    return cameras;
}

} // namespace engine
