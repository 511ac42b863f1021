#pragma once

// BGM: the background music of a scene. Play picks one of the scene's tracks at random and starts a
// copy of it, unless a copy of a track with a clip of the same name is playing, in which case the music
// goes on uninterrupted. The copy plays until Stop or until its scene object goes.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SoundSource.h"

#include <vector>

class BGM : public engine::Component {
public:
    ~BGM() override;

    // Set by the scene.
    std::vector<engine::Handle<engine::SoundSource>> BGMs;
    bool PlayOnStart = false;

    void Play();
    void Stop();
    const engine::Handle<engine::SoundSource>& playing() const { return mPlayingBGM; }

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<engine::SoundSource> mPlayingBGM;
};
