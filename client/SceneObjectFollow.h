#pragma once

// SceneObjectFollow: keeps a presentation's transform on a simulation object's position, rotation and
// scale. Each of the three parts listens to its own change event, so a caller may stop one part
// (a projectile walks its own path) and keep the others. Applying copies the three parts once.

#include "combat/SceneObject.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/Action.h"
#include "foundation/CSRef.h"

class SceneObjectFollow {
public:
    // Applies `target`'s pose to `object` and listens to its changes (a follow already running is
    // stopped first).
    void Start(const CSRef<SceneObject>& target, const engine::Handle<engine::GameObject>& object);
    // Stops all three parts; the transform stays where it is.
    void Stop();
    // Stops following the position only.
    void StopPosition();
    bool following() const { return static_cast<bool>(mTarget.lock()); }

private:
    CSWeakRef<SceneObject> mTarget;
    Action<> mListenPos;
    Action<> mListenRot;
    Action<> mListenSca;
};
