/*
 * Plays one randomly picked track at a time by instantiating the track's object and keeping the
 * copy's sound source in mPlayingBGM. Play goes through Stop before it starts another copy, so two
 * never overlap.
 */
#include "client/BGM.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"

BGM::~BGM() = default;

void BGM::Start() {
    if (PlayOnStart) {
        Play();
    }
}

void BGM::Play() {
    if (BGMs.empty()) {
        return;
    }
    const int pick = engine::Engine::Current().GetRandom().Range(0, static_cast<int>(BGMs.size()));
    const engine::Handle<engine::SoundSource>& track = BGMs[static_cast<std::size_t>(pick)];
    if (!track) {
        return;
    }
    // Clips are compared by name because the playing source is a copy and never the track's own
    // handle.
    if (mPlayingBGM && mPlayingBGM->IsPlaying() && mPlayingBGM->GetClip() && track->GetClip() &&
        mPlayingBGM->GetClip()->GetName() == track->GetClip()->GetName()) {
        return;
    }
    Stop();
    const engine::Handle<engine::GameObject> copy = engine::GameObject::Instantiate(track->GetGameObject());
    mPlayingBGM = copy ? copy->GetComponent<engine::SoundSource>() : nullptr;
    if (mPlayingBGM) {
        // Lets a track whose own object is switched off in the scene serve as a template.
        copy->SetActive(true);
        mPlayingBGM->Play();
    }
}

void BGM::Stop() {
    if (mPlayingBGM) {
        if (const engine::Handle<engine::GameObject> object = mPlayingBGM->GetGameObject()) {
            object->Destroy();
        }
    }
    mPlayingBGM = nullptr;
}

void BGM::VisitReferences(engine::ReferenceVisitor& visit) {
    for (auto& track : BGMs) {
        visit(track);
    }
    visit(mPlayingBGM);
}
