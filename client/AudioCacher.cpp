/*
 * Plays one sound template through a pool of reusable copies. Play finds the listener, works out
 * the attenuation and only then takes a copy through GetCache, which draws on the parked copies or
 * falls back to MakeCopy. Handed-out copies are tracked in mUseds; Update and CacheAllUsed send
 * them through Park back to mCaches, from which the next GetCache takes them. The listener hook is
 * shared by all pools, while template and copies belong to one pool.
 */
#include "client/AudioCacher.h"

#include "client/FollowTransform.h"
#include "foundation/Util.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// An empty hook selects the followed object; passing an empty function to listenerPoint restores
// that choice.
AudioCacher::ListenerPointHook sListenerPoint;

// Sounds that would play this quietly or less are left out; the margin keeps a sound at exactly 95 % of
// the way out silent despite the rounding of the division.
constexpr float kInaudible = 0.05f + 1e-6f;

} // namespace

AudioCacher::~AudioCacher() = default;

void AudioCacher::listenerPoint(ListenerPointHook hook) {
    sListenerPoint = std::move(hook);
}

// A hook that is set has the last word: when it gives nothing, the followed object is not tried.
std::optional<engine::Vector3> AudioCacher::ListenerPoint() {
    if (!sListenerPoint) {
        // The followed object: set by the local player agent while it lives, so none without one.
        if (const engine::Handle<engine::GameObject> followed = FollowTransform::GetFollowTransform()) {
            return followed->GetTransform().GetPosition();
        }
        return std::nullopt;
    }
    try {
        return sListenerPoint();
    } catch (...) {
        // A throwing hook counts as having no listener, so Play returns null instead of passing
        // the exception on.
        Util::LogException(std::current_exception());
        return std::nullopt;
    }
}

// Both limits are compared as squares, so the root is taken only for distances between them.
std::optional<float> AudioCacher::Attenuation(float sqrDistance, float min, float max) {
    if (sqrDistance < min * min) {
        return 1.0f;
    }
    if (sqrDistance > max * max) {
        return std::nullopt;
    }
    // From here min <= d <= max; with no room between the two distances, d is the minimum itself.
    if (max <= min) {
        return 1.0f;
    }
    const float d = std::sqrt(sqrDistance);
    // The divisor is above zero here, because max <= min has already returned. With min 10 and max
    // 110, a distance of 60 gives 0.5, and 105 gives 0.05, which the next check silences.
    const float f = 1.0f - (d - min) / (max - min);
    if (f <= kInaudible) {
        return std::nullopt;
    }
    return f;
}

engine::Handle<engine::SoundSource> AudioCacher::Play(engine::Vector3 position) {
    if (!mTemplate) {
        return nullptr;
    }
    const std::optional<engine::Vector3> listener = ListenerPoint();
    if (!listener) {
        return nullptr;
    }
    const std::optional<float> factor = Attenuation((*listener - position).SqrMagnitude(),
                                                    mTemplate->GetMinDistance(), mTemplate->GetMaxDistance());
    if (!factor) {
        return nullptr;
    }
    // Taken only after the distance check, so a sound too far away neither uses up a copy nor
    // causes a shortage warning.
    engine::Handle<engine::SoundSource> copy = GetCache();
    if (!copy) {
        return nullptr;
    }
    copy->GetTransform().SetPosition(position);
    // Starts from the template's volume, since a reused copy still carries the attenuation of its
    // last use.
    copy->SetVolume(*factor * mTemplate->GetVolume());
    copy->Play();
    return copy;
}

engine::Handle<engine::SoundSource> AudioCacher::GetCache() {
    if (!mTemplate) {
        return nullptr;
    }
    engine::Handle<engine::SoundSource> copy =
        TakeFreeCopy(mCaches, mTemplate->GetName(), " Audio Cache 不足", [this] { return MakeCopy(); });
    if (!copy) {
        return nullptr;
    }
    // From here Update watches the copy, so a caller has to start it before the next Update or it
    // is parked again as finished.
    mUseds.push_back(copy);
    copy->GetGameObject()->SetParent(nullptr, false);
    return copy;
}

void AudioCacher::CacheAllUsed() {
    for (const engine::Handle<engine::SoundSource>& copy : mUseds) {
        if (copy) {
            Park(copy);
        }
    }
    mUseds.clear();
}

void AudioCacher::Update() {
    if (mUseds.empty()) {
        return;
    }
    // Parking inside the predicate is possible because Park appends to mCaches and leaves mUseds
    // alone.
    std::erase_if(mUseds, [&](const engine::Handle<engine::SoundSource>& copy) {
        if (!copy) {
            return true;
        }
        if (!copy->IsPlaying()) {
            copy->Stop();
            Park(copy);
            return true;
        }
        return false;
    });
}

void AudioCacher::VisitReferences(engine::ReferenceVisitor& visit) {
    VisitPool(visit);
    visit(mTemplate);
    for (auto& copy : mUseds) {
        visit(copy);
    }
}

// Needs a live template; GetCache and DoOnceCache check for one first.
engine::Handle<engine::SoundSource> AudioCacher::MakeCopy() {
    const engine::Handle<engine::GameObject> original = mTemplate->GetGameObject();
    if (!original) {
        return nullptr;
    }
    const engine::Handle<engine::GameObject> object =
        engine::GameObject::Instantiate(original, mCacheTransform);
    engine::Handle<engine::SoundSource> copy = object ? object->GetComponent<engine::SoundSource>() : nullptr;
    if (!copy) {
        Util::LogError(mTemplate->GetName() + " 的复制没有声音组件");
        if (object) {
            // Without this the useless object would stay behind in the container.
            object->Destroy();
        }
        return nullptr;
    }
    object->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    return copy;
}

void AudioCacher::Park(const engine::Handle<engine::SoundSource>& copy) {
    engine::GameObject& object = *copy->GetGameObject();
    object.SetParent(mCacheTransform, false);
    object.GetTransform().SetLocalPosition(engine::Vector3::Zero());
    // Added at the back while TakeFreeCopy takes from the front, so the copy parked longest is
    // reused first.
    mCaches.push_back(copy);
}
