#pragma once

// CameraFollow: places the match camera at a fixed offset from the followed object and turns it to
// look at it. For a mirrored view (a player of the second camp) the offset's depth is negated, so each
// player sees the field from their own side. With nothing to follow the camera stays where it was last
// put (at the player's base, by SetLookAtPosition, before the hero exists).

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector3.h"

class CameraFollow : public engine::Component {
public:
    // Placed after the presentation has moved in the frame.
    static constexpr int kExecutionOrder = 1000;

    static engine::Handle<CameraFollow> instance();

    // Offset from the followed point to the camera, for an unmirrored view; set by the scene.
    engine::Vector3 offsetPosition;

    // Places the camera at `position` + the effective offset, looking at `position`.
    void SetLookAtPosition(engine::Vector3 position);
    // The offset, its depth negated for a mirrored view.
    engine::Vector3 GetOffsetPosition() const;

    bool following() const { return mFollowing; }
    // Stores the flag and places the camera at once.
    void following(bool value);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void SetFollowPosition();

    bool mFollowing = true;
};
