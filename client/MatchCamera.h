#pragma once

// The match camera as the match scenes set it up: a perspective camera looking down on the ground from
// behind the followed object, with its follower. The tuning values live here, in one place.

#include "client/CameraFollow.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector3.h"

struct MatchCameraSettings {
    // From the followed point to the camera, for a player of the first camp.
    static constexpr engine::Vector3 kOffset{0.0f, 10.0f, -6.0f};
    static constexpr float kFieldOfView = 50.0f;
    static constexpr float kNearClip = 0.3f;
    static constexpr float kFarClip = 200.0f;
};

// Gives `cameraObject` an engine camera (when it has none) set as above and the follower; answers the
// follower. The caller hands the camera to PerformCombat::combatCamera.
engine::Handle<CameraFollow> BuildMatchCamera(const engine::Handle<engine::GameObject>& cameraObject);
