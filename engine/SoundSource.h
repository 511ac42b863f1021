#pragma once

// SoundSource: plays a sound clip at its object's position. Play starts the clip from its beginning
// (again, when it was playing); a clip that does not loop ends by itself after its length (in unscaled
// time, so a paused game does not hold sounds). Disabling or deactivating the source stops it; with
// play-on-enable it starts each time it becomes enabled and active. The master volume (engine/Audio.h)
// multiplies every source's volume; the minimum and maximum distances are for the game's attenuation.
//
// Starting, stopping and ending are handed to the audio device as sound events in the draw phase.
// Becoming active costs a source nothing beyond joining the sound system, so pools can warm many at once.

#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/SoundEvent.h"

#include <memory>

namespace engine {

class SoundClip;
class SoundSource;
class SoundListener;

class SoundSystem final : public ComponentSystem<SoundSource> {
protected:
    void OnJoin(Component& member) override;
    void OnLeave(Component& member) override;
};

class ListenerSystem final : public ComponentSystem<SoundListener> {
protected:
    void OnJoin(Component& member) override;
};

class SoundSource : public Component {
public:
    SoundSource() { JoinsSystem<SoundSystem>(); }

    const std::shared_ptr<SoundClip>& GetClip() const { return mClip; }
    void SetClip(std::shared_ptr<SoundClip> clip) { mClip = std::move(clip); }
    float GetVolume() const { return mVolume; }
    // Kept between 0 and 1.
    void SetVolume(float volume);
    bool IsLooping() const { return mLoop; }
    void SetLooping(bool loop) { mLoop = loop; }
    float GetMinDistance() const { return mMinDistance; }
    void SetMinDistance(float distance) { mMinDistance = distance; }
    float GetMaxDistance() const { return mMaxDistance; }
    void SetMaxDistance(float distance) { mMaxDistance = distance; }
    bool GetPlayOnEnable() const { return mPlayOnEnable; }
    void SetPlayOnEnable(bool play) { mPlayOnEnable = play; }

    // Nothing (with a warning) when the source is not active and enabled or has no clip.
    void Play();
    void Stop();
    bool IsPlaying() const { return mPlaying; }
    // Seconds played of the clip.
    float GetTime() const { return mTime; }

    // One step of the animation phase.
    void Advance(float unscaledDeltaSeconds);

private:
    friend class SoundSystem;
    void Emit(SoundEvent::Kind kind);

    std::shared_ptr<SoundClip> mClip;
    float mVolume = 1.0f;
    float mMinDistance = 1.0f;
    float mMaxDistance = 500.0f;
    float mTime = 0.0f;
    bool mLoop = false;
    bool mPlayOnEnable = false;
    bool mPlaying = false;
};

// SoundListener: where the sounds are heard from. There is meant to be one; a second one that becomes
// active is warned about.
class SoundListener : public Component {
public:
    SoundListener() { JoinsSystem<ListenerSystem>(); }
    // The active listener, or null.
    static SoundListener* GetActive();
};

} // namespace engine
