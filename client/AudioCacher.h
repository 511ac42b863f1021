#pragma once

// AudioCacher: the pool of one sound template (a sound source). Every pool lives under the persistent
// root "CombatAudioCacher". Play starts a copy at a position, attenuated by its distance from the
// listener point (the followed object); a copy that has stopped playing is parked again by itself in
// the next frame.
//
// Attenuation: full volume closer than the template's minimum distance (and exactly at it); nothing
// beyond the maximum; in between the factor falls linearly from 1 to 0, and a sound at 5 % of its
// volume or less is not played. With the maximum equal to the minimum there is no between: full
// volume up to that distance, nothing past it.

#include "client/CacherPool.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/SoundSource.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class AudioCacher : public CacherPool<AudioCacher, engine::Handle<engine::SoundSource>, engine::SoundSource> {
public:
    using Template = engine::Handle<engine::SoundSource>;
    // Where sounds are heard from; nothing when there is no local player agent.
    using ListenerPointHook = std::function<std::optional<engine::Vector3>()>;

    ~AudioCacher() override;

    // Where sounds are heard from: the hook when one is set, else the followed object (FollowTransform),
    // else nowhere, and nothing plays.
    static void listenerPoint(ListenerPointHook hook);
    static std::optional<engine::Vector3> ListenerPoint();

    // The factor a sound's volume is multiplied by at squared distance `sqrDistance` between `min` and
    // `max`; nothing when it is not to be played at all.
    static std::optional<float> Attenuation(float sqrDistance, float min, float max);

    void SetTemplate(const Template& tmpl) { mTemplate = tmpl; }
    const Template& GetTemplate() const { return mTemplate; }
    std::size_t usedCount() const { return mUseds.size(); }

    // The source that plays, or null when nothing is played (no template, no listener point, too far).
    engine::Handle<engine::SoundSource> Play(engine::Vector3 position);
    // A free copy (one made now, with a warning, when none is free), moved to the top of the scene.
    engine::Handle<engine::SoundSource> GetCache();
    // Parks every live handed-out copy.
    void CacheAllUsed();

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    friend CacherPool;
    static constexpr std::string_view kRootName = "CombatAudioCacher";

    engine::Handle<engine::SoundSource> MakeCopy();
    void Park(const engine::Handle<engine::SoundSource>& copy);

    Template mTemplate;
    std::vector<engine::Handle<engine::SoundSource>> mUseds;
};
