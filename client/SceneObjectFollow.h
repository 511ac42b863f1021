#pragma once

// SceneObjectFollow: keeps a presentation's transform on a simulation object's position, rotation and
// scale. Each of the three parts listens to its own change event, so a caller may stop one part
// (a projectile walks its own path) and keep the others. Starting applies the three parts once.
// A copy starts without a follow; the destructor stops a running one.

#include "combat/SceneObject.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"

#include <memory>

class SceneObjectFollow {
public:
    SceneObjectFollow() = default;
    SceneObjectFollow(const SceneObjectFollow&) {}
    SceneObjectFollow& operator=(const SceneObjectFollow&) = delete;
    ~SceneObjectFollow() { Stop(); }

    // Applies `target`'s pose to `object` and listens to its changes (a follow already running is
    // stopped first).
    void Start(const CSRef<SceneObject>& target, const engine::Handle<engine::GameObject>& object);
    // Stops all three parts; the transform stays where it is.
    void Stop();
    // Stops following the position only.
    void StopPosition();
    bool following() const { return static_cast<bool>(mTarget.lock()); }

private:
    void OnPosition();
    void OnRotation();
    void OnScale();

    CSWeakRef<SceneObject> mTarget;
    std::weak_ptr<engine::GameObject> mObject;
    bool mPosition = false;
};
