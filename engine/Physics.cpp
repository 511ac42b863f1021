#include "engine/Physics.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

Vector3 AxisVector(CapsuleCollider::Axis axis) {
    switch (axis) {
    case CapsuleCollider::Axis::X:
        return Vector3::Right();
    case CapsuleCollider::Axis::Y:
        return Vector3::Up();
    case CapsuleCollider::Axis::Z:
        return Vector3::Forward();
    }
    return Vector3::Up();
}

std::optional<RaycastHit> Hit(const Ray& ray, float t, Vector3 normal, const Collider& collider) {
    RaycastHit hit;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = normal.Normalized();
    hit.collider = const_cast<Collider*>(&collider);
    return hit;
}

// The first entry into a sphere at `t` >= 0; nothing from inside or behind.
std::optional<float> EnterSphere(const Ray& ray, Vector3 centre, float radius) {
    const Vector3 oc = ray.origin - centre;
    const float b = Vector3::Dot(oc, ray.direction);
    const float c = oc.SqrMagnitude() - radius * radius;
    if (c <= 0.0f) {
        return std::nullopt;
    }
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return std::nullopt;
    }
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) {
        return std::nullopt;
    }
    return t;
}

} // namespace

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.GetLossyScale();
    const float radius = mRadius * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    const Vector3 centre = transform.TransformPoint(GetCenter());
    const auto t = EnterSphere(ray, centre, radius);
    if (!t || *t > maxDistance) {
        return std::nullopt;
    }
    return Hit(ray, *t, ray.GetPoint(*t) - centre, *this);
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    const auto inverse = GetTransform().GetLocalToWorldMatrix().Inverse();
    if (!inverse) {
        return std::nullopt;
    }
    // In the box's own space the ray is o + d t with the same t, so distances stay world distances.
    const Vector3 o = inverse->MultiplyPoint3x4(ray.origin);
    const Vector3 d = inverse->MultiplyVector(ray.direction);
    const Vector3 lo = GetCenter() - mSize * 0.5f;
    const Vector3 hi = GetCenter() + mSize * 0.5f;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
    const float origin[3] = {o.x, o.y, o.z};
    const float direction[3] = {d.x, d.y, d.z};
    const float low[3] = {lo.x, lo.y, lo.z};
    const float high[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < low[i] || origin[i] > high[i]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (low[i] - origin[i]) / direction[i];
        float t2 = (high[i] - origin[i]) / direction[i];
        float faceSign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            faceSign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = faceSign;
        }
        leave = std::min(leave, t2);
    }
    if (axis < 0 || enter > leave || enter < 0.0f || enter > maxDistance) {
        return std::nullopt; // missed, behind, from inside, or too far
    }
    // The face normal goes to the world through the inverse transpose.
    float n[3] = {0.0f, 0.0f, 0.0f};
    n[axis] = sign;
    const Matrix4x4& m = *inverse;
    const Vector3 normal{m(0, 0) * n[0] + m(1, 0) * n[1] + m(2, 0) * n[2],
                         m(0, 1) * n[0] + m(1, 1) * n[1] + m(2, 1) * n[2],
                         m(0, 2) * n[0] + m(1, 2) * n[1] + m(2, 2) * n[2]};
    return Hit(ray, enter, normal, *this);
}

std::optional<RaycastHit> CapsuleCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform& transform = GetTransform();
    const Vector3 scale = transform.GetLossyScale();
    const Vector3 axis = AxisVector(mDirection);
    const float along = std::fabs(Vector3::Dot(scale, axis));
    const float across = mDirection == Axis::X   ? MaxAbs(scale.y, scale.z)
                         : mDirection == Axis::Y ? MaxAbs(scale.x, scale.z)
                                                 : MaxAbs(scale.x, scale.y);
    const float radius = mRadius * across;
    const float half = std::max(0.0f, mHeight * along * 0.5f - radius);
    const Vector3 centre = transform.TransformPoint(GetCenter());
    const Vector3 up = transform.TransformDirection(axis).Normalized();
    const Vector3 a = centre - up * half;
    const Vector3 b = centre + up * half;

    // From inside: no hit.
    const Vector3 ab = b - a;
    const float abab = ab.SqrMagnitude();
    const auto closest = [&](Vector3 p) {
        const float s = abab > 0.0f ? std::clamp(Vector3::Dot(p - a, ab) / abab, 0.0f, 1.0f) : 0.0f;
        return a + ab * s;
    };
    if ((ray.origin - closest(ray.origin)).SqrMagnitude() <= radius * radius) {
        return std::nullopt;
    }
    std::optional<float> best;
    if (abab > 0.0f) {
        // The side: points at `radius` from the axis line, between the ends.
        const Vector3 oa = ray.origin - a;
        const float abd = Vector3::Dot(ab, ray.direction);
        const float aboa = Vector3::Dot(ab, oa);
        const float doa = Vector3::Dot(ray.direction, oa);
        const float qa = abab - abd * abd;
        const float qb = abab * doa - aboa * abd;
        const float qc = abab * oa.SqrMagnitude() - aboa * aboa - radius * radius * abab;
        const float h = qb * qb - qa * qc;
        if (qa > 1e-12f && h >= 0.0f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            const float y = aboa + t * abd;
            if (t >= 0.0f && y > 0.0f && y < abab) {
                best = t;
            }
        }
    }
    for (const Vector3 end : {a, b}) {
        if (const auto t = EnterSphere(ray, end, radius); t && (!best || *t < *best)) {
            best = t;
        }
    }
    if (!best || *best > maxDistance) {
        return std::nullopt;
    }
    const Vector3 point = ray.GetPoint(*best);
    return Hit(ray, *best, point - closest(point), *this);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || !(maxDistance >= 0.0f)) {
        return hits;
    }
    engine->GetWorld().GetSystem<ColliderSystem>().ForEach([&](Collider& collider) {
        const auto owner = collider.GetGameObject();
        if (!owner || (mask & Layers::MaskOf(owner->GetLayer())) == 0) {
            return;
        }
        if (auto hit = collider.Raycast(ray, maxDistance)) {
            hits.push_back(*hit);
        }
    });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    auto hits = RaycastAll(ray, maxDistance, mask);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Console::Warning("Rigidbody.SetMass: the mass of " + Describe() + " must be above 0; it stays " +
                         std::to_string(mMass));
        return;
    }
    mMass = mass;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    mPending.push_back({force, Vector3::Zero(), mode});
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    const auto owner = GetGameObject();
    const Vector3 arm = owner ? position - owner->GetTransform().GetPosition() : Vector3::Zero();
    mPending.push_back({force, arm, mode});
}

void Rigidbody::Advance(float dt) {
    const auto owner = GetGameObject();
    if (!owner || mKinematic) {
        mPending.clear();
        return;
    }
    constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
    for (const Pending& pending : mPending) {
        Vector3 dv;
        switch (pending.mode) {
        case ForceMode::Force:
            dv = pending.force * (dt / mMass);
            break;
        case ForceMode::Acceleration:
            dv = pending.force * dt;
            break;
        case ForceMode::Impulse:
            dv = pending.force / mMass;
            break;
        case ForceMode::VelocityChange:
            dv = pending.force;
            break;
        }
        mVelocity += dv;
        // Off the centre, part of the push becomes spin (a body of unit size).
        const float arm = std::max(pending.arm.SqrMagnitude(), 0.01f);
        mAngularVelocity += Vector3::Cross(pending.arm, dv) * (kRadToDeg / arm);
    }
    mPending.clear();
    if (dt <= 0.0f) {
        return;
    }
    if (mUseGravity && !mGrounded) {
        mVelocity += kGravity * dt;
    }
    Transform& transform = owner->GetTransform();
    Vector3 position = transform.GetPosition() + mVelocity * dt;
    if (position.y <= 0.0f && mVelocity.y <= 0.0f) {
        position.y = 0.0f;
        mVelocity.y = 0.0f;
        mGrounded = true;
    } else {
        mGrounded = false;
    }
    if (mGrounded) {
        const float keep = std::max(0.0f, 1.0f - 4.0f * dt);
        mVelocity.x *= keep;
        mVelocity.z *= keep;
        mAngularVelocity = mAngularVelocity * keep;
    }
    transform.SetPosition(position);
    const float speed = mAngularVelocity.Magnitude();
    if (speed > 1e-4f) {
        transform.SetRotation(Quaternion::AngleAxis(speed * dt, mAngularVelocity) * transform.GetRotation());
    }
}

} // namespace engine
