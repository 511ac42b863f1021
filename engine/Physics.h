#pragma once

// Presentation physics: hit volumes that rays are cast against, and simple ballistic bodies. Nothing
// here touches the simulation; it serves effects (bullet cases, bouncing drops) and picking.
//
// Colliders take part while enabled and active, on their object's layer, placed by the object's
// transform (a sphere's or capsule's radius scales with the largest scale axis).

#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Layers.h"
#include "engine/Ray.h"
#include "engine/Vector3.h"

#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class ColliderSystem final : public ComponentSystem<Collider> {};

struct RaycastHit {
    Vector3 point;
    Vector3 normal; // unit, facing the ray
    float distance = 0.0f;
    Collider* collider = nullptr;
};

class Collider : public Component {
public:
    Collider() { JoinsSystem<ColliderSystem>(); }
    // Where the ray first enters this volume within `maxDistance`; rays that start inside do not hit.
    virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;

    Vector3 GetCenter() const { return mCenter; }
    void SetCenter(Vector3 center) { mCenter = center; }

private:
    Vector3 mCenter;
};

class SphereCollider final : public Collider {
public:
    float GetRadius() const { return mRadius; }
    void SetRadius(float radius) { mRadius = radius; }
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;

private:
    float mRadius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    Vector3 GetSize() const { return mSize; }
    void SetSize(Vector3 size) { mSize = size; }
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;

private:
    Vector3 mSize = Vector3::One();
};

class CapsuleCollider final : public Collider {
public:
    enum class Axis { X, Y, Z };
    float GetRadius() const { return mRadius; }
    void SetRadius(float radius) { mRadius = radius; }
    // End to end, caps included.
    float GetHeight() const { return mHeight; }
    void SetHeight(float height) { mHeight = height; }
    Axis GetDirection() const { return mDirection; }
    void SetDirection(Axis axis) { mDirection = axis; }
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;

private:
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    Axis mDirection = Axis::Y;
};

// The casts, over the colliders of the running engine.
struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within `maxDistance`, on the layers of `mask`.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                             LayerMask mask = kEverything);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              LayerMask mask = kEverything);
};

// How AddForce acts: a force over the step (divided by mass), an acceleration over the step (mass
// ignored), an impulse (divided by mass) or a change of velocity.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody;
class BodySystem final : public ComponentSystem<Rigidbody> {};

// Rigidbody: a ballistic body for presentation. Each animation phase it takes the forces given since the
// last one, falls under gravity, moves its object and spins it; the ground is the plane y = 0, where it
// stops falling and slides to rest by friction.
class Rigidbody : public Component {
public:
    Rigidbody() { JoinsSystem<BodySystem>(); }

    float GetMass() const { return mMass; }
    void SetMass(float mass);
    Vector3 GetVelocity() const { return mVelocity; }
    void SetVelocity(Vector3 velocity) { mVelocity = velocity; }
    // Degrees a second about each world axis.
    Vector3 GetAngularVelocity() const { return mAngularVelocity; }
    void SetAngularVelocity(Vector3 degreesPerSecond) { mAngularVelocity = degreesPerSecond; }
    bool GetUseGravity() const { return mUseGravity; }
    void SetUseGravity(bool use) { mUseGravity = use; }
    bool IsKinematic() const { return mKinematic; }
    // A kinematic body is moved only by its transform.
    void SetKinematic(bool kinematic) { mKinematic = kinematic; }
    bool IsGrounded() const { return mGrounded; }

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The force applied at a world point: it also spins the body about its object's position.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    static constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};

    // One step of the animation phase.
    void Advance(float deltaSeconds);

private:
    struct Pending {
        Vector3 force;
        Vector3 arm; // from the body's position to the point of application
        ForceMode mode;
    };
    std::vector<Pending> mPending;
    Vector3 mVelocity;
    Vector3 mAngularVelocity;
    float mMass = 1.0f;
    bool mUseGravity = true;
    bool mKinematic = false;
    bool mGrounded = false;
};

} // namespace engine
