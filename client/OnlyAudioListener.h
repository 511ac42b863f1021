#pragma once

// OnlyAudioListener: the process's only audio listener, on the persistent object "OnlyAudioListener".
// After every frame's updates it takes the pose of the followed object (the origin and no rotation when
// there is none), while following.
//
// Audio: the global sound switch; its first use makes the listener.

#include "engine/Component.h"
#include "engine/Handle.h"

class OnlyAudioListener final : public engine::Component {
public:
    // Placed after the presentation has moved in the frame.
    static constexpr int kExecutionOrder = 1000;

    static engine::Handle<OnlyAudioListener> instance();

    bool following() const { return mFollowing; }
    // Stores the flag and places the listener at once.
    void following(bool value);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Place();

    bool mFollowing = true;
};

class Audio {
public:
    Audio() = delete;

    // The listener of the running engine, made with its persistent object when there is none.
    static engine::Handle<OnlyAudioListener> Listener();
    // Sound on (the listener's volume 1) or off (0).
    static void SetHasAudio(bool e);
};
