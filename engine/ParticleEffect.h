#pragma once

// ParticleEffect: a burst or stream of particles from a sphere of a given radius. It restarts (clears
// and plays) every time it becomes active and enabled, which is how pooled effects replay: deactivate,
// place, reactivate. It plays for its duration, or on and on when it loops.

#include "engine/Renderer.h"

namespace engine {

class ParticleEffect;
class ParticleSystem final : public ComponentSystem<ParticleEffect> {
protected:
    void OnJoin(Component& member) override;
};

class ParticleEffect : public Renderer {
public:
    ParticleEffect()
        : Renderer(RendererKind::Particles) {
        JoinsSystem<ParticleSystem>();
    }

    float GetDuration() const { return mDuration; }
    void SetDuration(float seconds) { mDuration = seconds; }
    bool IsLooping() const { return mLoop; }
    void SetLooping(bool loop) { mLoop = loop; }
    float GetRadius() const { return mRadius; }
    void SetRadius(float radius) { mRadius = radius; }
    bool GetPlayOnEnable() const { return mPlayOnEnable; }
    void SetPlayOnEnable(bool play) { mPlayOnEnable = play; }

    // Starts (again, from the beginning when it had stopped).
    void Play();
    // Stops emitting; what was emitted stays until Clear.
    void Stop() { mPlaying = false; }
    // Removes every particle.
    void Clear() { mAlive = false; }
    bool IsPlaying() const { return mPlaying; }
    // Playing, or particles emitted and not cleared.
    bool IsAlive() const { return mPlaying || mAlive; }
    // Seconds since the last start.
    float GetTime() const { return mElapsed; }
    // How many times it restarted, over its life.
    int GetRestartCount() const { return mRestarts; }

    bool IsVisible() const override { return IsAlive(); }
    void Describe(DrawItem& item) const override;

    // One step of the animation phase.
    void Advance(float deltaSeconds);

private:
    friend class ParticleSystem;
    void Restart();

    float mDuration = 1.0f;
    float mRadius = 1.0f;
    float mElapsed = 0.0f;
    int mRestarts = 0;
    bool mLoop = false;
    bool mPlayOnEnable = true;
    bool mPlaying = false;
    bool mAlive = false;
};

} // namespace engine
