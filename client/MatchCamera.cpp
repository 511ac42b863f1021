/*
 * Sets up a camera object for a match, reusing the components it already has.
 */
#include "client/MatchCamera.h"

#include "engine/Camera.h"

engine::Handle<CameraFollow> BuildMatchCamera(const engine::Handle<engine::GameObject>& cameraObject) {
    engine::Handle<engine::Camera> camera = cameraObject->GetComponent<engine::Camera>();
    if (!camera) {
        camera = cameraObject->AddComponent<engine::Camera>();
    }
    // These settings are written to an existing camera as well, so a second call adds no component
    // but resets the lens and the follower's offset.
    camera->SetOrthographic(false);
    camera->SetFieldOfView(MatchCameraSettings::kFieldOfView);
    camera->SetClipPlanes(MatchCameraSettings::kNearClip, MatchCameraSettings::kFarClip);
    engine::Handle<CameraFollow> follow = cameraObject->GetComponent<CameraFollow>();
    if (!follow) {
        follow = cameraObject->AddComponent<CameraFollow>();
    }
    follow->offsetPosition = MatchCameraSettings::kOffset;
    return follow;
}
