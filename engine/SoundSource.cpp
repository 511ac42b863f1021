#include "engine/SoundSource.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SoundSystem::OnJoin(Component& member) {
    auto& source = static_cast<SoundSource&>(member);
    if (source.mPlayOnEnable) {
        source.Play();
    }
}

void SoundSystem::OnLeave(Component& member) {
    static_cast<SoundSource&>(member).Stop();
}

void ListenerSystem::OnJoin(Component& member) {
    if (GetCount() > 1) {
        Console::Warning("There are " + std::to_string(GetCount()) +
                         " sound listeners active; there should be one (" + member.Describe() + ")");
    }
}

SoundListener* SoundListener::GetActive() {
    SoundListener* found = nullptr;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetWorld().GetSystem<ListenerSystem>().ForEach([&found](SoundListener& listener) {
            if (found == nullptr) {
                found = &listener;
            }
        });
    }
    return found;
}

void SoundSource::SetVolume(float volume) {
    if (std::isfinite(volume)) {
        mVolume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void SoundSource::Emit(SoundEvent::Kind kind) {
    Engine* engine = Engine::TryCurrent();
    const auto owner = GetGameObject();
    if (engine == nullptr || !owner) {
        return;
    }
    SoundEvent event;
    event.kind = kind;
    event.frame = engine->GetTime().GetFrameCount();
    event.source = GetInstanceId();
    event.path = owner->GetPath();
    event.clip = mClip ? mClip->GetName() : std::string();
    event.volume = mVolume * engine->GetAudio().GetVolume();
    event.position = owner->GetTransform().GetPosition();
    event.loop = mLoop;
    engine->GetFrameLog().soundEvents.push_back(std::move(event));
}

void SoundSource::Play() {
    if (!IsActiveAndEnabled()) {
        Console::Warning("SoundSource.Play: " + Describe() + " is not active and enabled; nothing plays");
        return;
    }
    if (!mClip) {
        Console::Warning("SoundSource.Play: " + Describe() + " has no clip; nothing plays");
        return;
    }
    if (mPlaying) {
        Emit(SoundEvent::Kind::Stop);
    }
    mPlaying = true;
    mTime = 0.0f;
    Emit(SoundEvent::Kind::Start);
}

void SoundSource::Stop() {
    if (!mPlaying) {
        return;
    }
    mPlaying = false;
    Emit(SoundEvent::Kind::Stop);
}

void SoundSource::Advance(float unscaledDeltaSeconds) {
    if (!mPlaying || !mClip) {
        return;
    }
    mTime += unscaledDeltaSeconds;
    const float length = mClip->GetLength();
    if (mTime < length) {
        return;
    }
    if (mLoop && length > 0.0f) {
        mTime = std::fmod(mTime, length);
        return;
    }
    mPlaying = false;
    mTime = length;
    Emit(SoundEvent::Kind::End);
}

} // namespace engine
