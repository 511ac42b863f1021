#pragma once

// EffectCacher: the pool of one effect template (a scene object that plays for a fixed time). Every
// pool lives under the persistent root "CombatEffectCacher". Play hands a copy out at a pose for the
// pool's play time; in the first frame after that time the copy is parked again by itself.

#include "client/CacherPool.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class EffectCacher : public CacherPool<EffectCacher, engine::Handle<engine::GameObject>, engine::GameObject> {
public:
    using Template = engine::Handle<engine::GameObject>;

    ~EffectCacher() override;

    // The pool of `tmpl` (an existing pool keeps its first play time); "Null" for a missing template.
    static engine::Handle<EffectCacher> GetCacher(const Template& tmpl, float playTime);

    void SetTemplate(const Template& tmpl, float playTime) {
        mTemplate = tmpl;
        mPlayTime = playTime;
    }
    const Template& GetTemplate() const { return mTemplate; }
    float playTime() const { return mPlayTime; }
    std::size_t usedCount() const { return mUseds.size(); }

    // A copy at the world `position` and `rotation` under `parent` (the top of the scene when null),
    // restarted; null when the pool has no template.
    engine::Handle<engine::GameObject> Play(engine::Vector3 position, engine::Quaternion rotation,
                                            const engine::Handle<engine::GameObject>& parent);
    // As Play, when the followed object exists and lies closer than `distance` to `position`.
    engine::Handle<engine::GameObject> PlayWithCheck(engine::Vector3 position, engine::Quaternion rotation,
                                                     const engine::Handle<engine::GameObject>& parent,
                                                     float distance);
    // Parks a copy that is handed out; nothing otherwise.
    void SetToCache(const engine::Handle<engine::GameObject>& copy);
    // Parks every live handed-out copy.
    void CacheAllUsed();

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    friend CacherPool;
    static constexpr std::string_view kRootName = "CombatEffectCacher";

    engine::Handle<engine::GameObject> MakeCopy();
    void Park(const engine::Handle<engine::GameObject>& copy);

    Template mTemplate;
    float mPlayTime = 0.0f;
    std::vector<std::pair<engine::Handle<engine::GameObject>, float>> mUseds; // copy, end time
};
