#include "engine/Transform.h"

#include "engine/Console.h"
#include "engine/GameObject.h"

#include <cmath>

namespace engine {

const Transform* Transform::ParentTransform() const {
    const GameObject* parent = mOwner->GetParentObject();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
    if (mDirty) {
        return;
    }
    mDirty = true;
    for (const auto& child : mOwner->mChildren) {
        child->mTransform.MarkDirty();
    }
}

void Transform::Refresh() const {
    if (!mDirty) {
        return;
    }
    const Transform* parent = ParentTransform();
    if (parent != nullptr) {
        mWorldMatrix = parent->GetLocalToWorldMatrix() * GetLocalMatrix();
        mWorldRotation = (parent->GetRotation() * mLocalRotation).Normalized();
    } else {
        mWorldMatrix = GetLocalMatrix();
        mWorldRotation = mLocalRotation;
    }
    mDirty = false;
}

void Transform::SetLocalPosition(Vector3 position) {
    mLocalPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    mLocalRotation = rotation.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
    mLocalScale = scale;
    MarkDirty();
}

void Transform::SetLocalPose(Vector3 position, Quaternion rotation, Vector3 scale) {
    mLocalPosition = position;
    mLocalRotation = rotation.Normalized();
    mLocalScale = scale;
    MarkDirty();
}

Matrix4x4 Transform::GetLocalToWorldMatrix() const {
    Refresh();
    return mWorldMatrix;
}

Vector3 Transform::GetPosition() const {
    Refresh();
    return mWorldMatrix.GetTranslation();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        SetLocalPosition(position);
        return;
    }
    const auto toLocal = parent->GetLocalToWorldMatrix().Inverse();
    if (!toLocal) {
        Console::Warning("Transform.SetPosition: the parent of '" + mOwner->GetName() +
                         "' has a zero scale; the position is left unchanged");
        return;
    }
    SetLocalPosition(toLocal->MultiplyPoint3x4(position));
}

Quaternion Transform::GetRotation() const {
    Refresh();
    return mWorldRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = ParentTransform();
    const Quaternion world = rotation.Normalized();
    SetLocalRotation(parent != nullptr ? (parent->GetRotation().Inverse() * world).Normalized() : world);
}

Vector3 Transform::GetLossyScale() const {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        return mLocalScale;
    }
    // Undo the world rotation of the world matrix's 3x3 part; the diagonal of what remains is the scale.
    const Matrix4x4 m = GetLocalToWorldMatrix();
    const Quaternion inverse = GetRotation().Inverse();
    const Vector3 ax = inverse * Vector3(m(0, 0), m(1, 0), m(2, 0));
    const Vector3 ay = inverse * Vector3(m(0, 1), m(1, 1), m(2, 1));
    const Vector3 az = inverse * Vector3(m(0, 2), m(1, 2), m(2, 2));
    return {ax.x, ay.y, az.z};
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 forward = target - GetPosition();
    if (forward.SqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(mLocalRotation * turn);
    } else {
        SetRotation(turn * GetRotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(mLocalRotation * turn);
    } else {
        SetRotation(turn * GetRotation());
    }
}

void Transform::Translate(Vector3 offset, Space space) {
    SetPosition(GetPosition() + (space == Space::Self ? GetRotation() * offset : offset));
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    return GetLocalToWorldMatrix().MultiplyPoint3x4(localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    const auto toLocal = GetLocalToWorldMatrix().Inverse();
    if (!toLocal) {
        Console::Warning("Transform.InverseTransformPoint: '" + mOwner->GetName() + "' has a zero scale");
        return Vector3::Zero();
    }
    return toLocal->MultiplyPoint3x4(worldPoint);
}

} // namespace engine
