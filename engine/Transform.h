#pragma once

// Transform: the pose of one game object, local to its parent (or to the scene for a root object).
// Every GameObject owns exactly one; the hierarchy itself (parent and children) lives on GameObject.
// World values are cached: a change of a local pose or of the parent marks the subtree below, and the
// next query recomputes only what was marked.

#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;

// The axes a turn or a move is given in.
enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner)
        : mOwner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *mOwner; }

    // Local pose, relative to the parent.
    Vector3 GetLocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion GetLocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 GetLocalScale() const { return mLocalScale; }
    void SetLocalScale(Vector3 scale);
    void SetLocalPose(Vector3 position, Quaternion rotation, Vector3 scale);

    // World pose. The world scale is "lossy": exact for uniform scales, an approximation when a rotated
    // child sits under a non-uniformly scaled parent. Setting a world value under a parent whose transform
    // cannot be inverted (a zero scale) logs a warning and leaves the local pose unchanged.
    Vector3 GetPosition() const;
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 GetLossyScale() const;

    // The world directions of this object's own axes: z forward, x right, y up.
    Vector3 GetForward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 GetRight() const { return GetRotation() * Vector3::Right(); }
    Vector3 GetUp() const { return GetRotation() * Vector3::Up(); }

    // Turns so that forward points at `target` and up is as close to `worldUp` as it can be. Nothing
    // changes when the target is at this object's position.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
    // Turns by Euler angles (degrees) about this object's own axes or the world's.
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    // Turns by `degrees` about `axis`, given in this object's own axes or the world's.
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    // Moves by `offset`, given in this object's own axes (rotation only, not scale) or the world's.
    void Translate(Vector3 offset, Space space = Space::Self);

    Matrix4x4 GetLocalMatrix() const { return Matrix4x4::TRS(mLocalPosition, mLocalRotation, mLocalScale); }
    Matrix4x4 GetLocalToWorldMatrix() const;

    // Points and directions between this transform's local space and the world.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return GetRotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const {
        return GetRotation().Inverse() * worldDirection;
    }

private:
    friend class GameObject;

    const Transform* ParentTransform() const;
    // Marks this transform and its subtree for recomputation. A marked transform's subtree is always
    // marked too, so the walk stops at the first one that already is.
    void MarkDirty();
    void Refresh() const;

    GameObject* mOwner; // the owner holds this transform by value, so it always outlives it
    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale = Vector3::One();
    mutable Matrix4x4 mWorldMatrix;
    mutable Quaternion mWorldRotation;
    mutable bool mDirty = true;
};

} // namespace engine
