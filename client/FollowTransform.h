#pragma once

// FollowTransform: the two replaceable hooks that say which scene object the view follows and whether
// the view is mirrored (for a player of the second camp). The local player agent sets them and clears
// them when it goes; the camera, the audio listener and the pools that measure distances ask them.

#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <functional>
#include <utility>

class FollowTransform {
public:
    FollowTransform() = delete;

    using GetFollowTransformHook = std::function<engine::Handle<engine::GameObject>()>;
    using GetOppositeZHook = std::function<bool()>;

    static const GetFollowTransformHook& getFollowTransform();
    static void getFollowTransform(GetFollowTransformHook hook);
    static const GetOppositeZHook& getOppositeZ();
    static void getOppositeZ(GetOppositeZHook hook);
    // The same replacements under the names the agent uses.
    static void SetFollowTransform(GetFollowTransformHook hook) { getFollowTransform(std::move(hook)); }
    static void SetOppositeZ(GetOppositeZHook hook) { getOppositeZ(std::move(hook)); }
    // Empties both hooks.
    static void Clear();

    // The followed object; empty when the hook is empty, gives nothing, or throws (logged).
    static engine::Handle<engine::GameObject> GetFollowTransform();
    // Whether the view is mirrored; false when the hook is empty or throws (logged).
    static bool GetOppositeZ();
};
