#pragma once

// OrbSyncTransform: binds a presentation object's placement to a simulation object. Each channel
// (position, rotation, scale) gets one listener that copies the fixed-point value, as floats, onto
// the presentation object whenever the simulation object raises the matching change event; the
// value is applied once at once as well. The listeners are handed back to the caller, who keeps
// them to remove them again; nothing is polled.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/Action.h"

class SceneObject;

class OrbSyncTransform {
public:
    OrbSyncTransform() = delete;

    using Listen = Action<>;

    // SyncPosition, SyncRotation and SyncScale, in this order.
    static void SyncTransform(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                              Listen& listenPos, Listen& listenRot, Listen& listenSca);
    // World position of `target` = the object's position.
    static void SyncPosition(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                             Listen& listenPos);
    // World rotation of `target` = the object's rotation.
    static void SyncRotation(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                             Listen& listenRot);
    // Local scale of `target` = the object's scale.
    static void SyncScale(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                          Listen& listenSca);
    // Removes the three listeners from their events and empties them; an empty or foreign listener
    // removes nothing.
    static void ClearSyncTransform(SceneObject& sobj, Listen& listenPos, Listen& listenRot,
                                   Listen& listenSca);
};
