/*
 * Keeps one sound listener at the pose of the followed object and offers a global sound switch.
 * Audio::Listener finds or makes the component on a persistent object, Awake registers it, and
 * Place then runs on every late update and whenever following is set.
 */
#include "client/OnlyAudioListener.h"

#include "client/FollowTransform.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SoundSource.h"
#include "foundation/DestroyDontDestroy.h"

#include <memory>

namespace {

// Weak, so the registration does not keep the component alive; instance() gives an empty handle
// once it is gone.
std::weak_ptr<OnlyAudioListener> sInstance;

} // namespace

engine::Handle<OnlyAudioListener> OnlyAudioListener::instance() {
    return engine::Handle<OnlyAudioListener>(sInstance.lock());
}

void OnlyAudioListener::following(bool value) {
    mFollowing = value;
    Place();
}

void OnlyAudioListener::Awake() {
    sInstance = std::static_pointer_cast<OnlyAudioListener>(shared_from_this());
    const engine::Handle<engine::GameObject> object = GetGameObject();
    // An object that already carries a sound listener keeps it and gets no second one.
    if (!object->GetComponent<engine::SoundListener>()) {
        object->AddComponent<engine::SoundListener>();
    }
}

void OnlyAudioListener::LateUpdate() {
    Place();
}

void OnlyAudioListener::Place() {
    // While not following, the last pose stays; it is not reset to the origin.
    if (!mFollowing) {
        return;
    }
    engine::Transform& transform = GetTransform();
    if (const engine::Handle<engine::GameObject> followed = FollowTransform::GetFollowTransform()) {
        transform.SetPosition(followed->GetTransform().GetPosition());
        transform.SetRotation(followed->GetTransform().GetRotation());
    } else {
        transform.SetPosition(engine::Vector3::Zero());
        transform.SetRotation(engine::Quaternion::Identity());
    }
}

engine::Handle<OnlyAudioListener> Audio::Listener() {
    if (engine::Handle<OnlyAudioListener> existing = OnlyAudioListener::instance()) {
        return existing;
    }
    const engine::Handle<engine::GameObject> object = DestroyDontDestroy::Create("OnlyAudioListener");
    // Covers a component that is on the persistent object but not registered, so that no second
    // one is added.
    if (engine::Handle<OnlyAudioListener> found = object->GetComponent<OnlyAudioListener>()) {
        return found;
    }
    return object->AddComponent<OnlyAudioListener>();
}

void Audio::SetHasAudio(bool e) {
    // Called for its effect: the listener exists before the volume is set, even when sound is
    // switched off.
    Listener();
    engine::Engine::Current().GetAudio().SetVolume(e ? 1.0f : 0.0f);
}
