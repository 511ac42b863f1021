#include "engine/ParticleEffect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::OnJoin(Component& member) {
    auto& effect = static_cast<ParticleEffect&>(member);
    if (effect.mPlayOnEnable) {
        effect.Restart();
    }
}

void ParticleEffect::Restart() {
    mAlive = false;
    mPlaying = false;
    Play();
    ++mRestarts;
    if (Engine* engine = Engine::TryCurrent()) {
        if (const auto owner = GetGameObject()) {
            engine->GetFrameLog().particleRestarts.push_back(owner->GetPath());
        }
    }
}

void ParticleEffect::Play() {
    if (!mPlaying) {
        mPlaying = true;
        mAlive = true;
        mElapsed = 0.0f;
    }
}

void ParticleEffect::Advance(float deltaSeconds) {
    if (!mPlaying) {
        return;
    }
    mElapsed += deltaSeconds;
    if (!mLoop && mElapsed >= mDuration) {
        mPlaying = false;
        mAlive = false; // the last particles are gone with the duration
    }
}

void ParticleEffect::Describe(DrawItem& item) const {
    item.picture.assign(mPlaying ? "playing" : "stopped");
    item.width = mRadius;
    if (mDuration > 0.0f) {
        const float played = mElapsed / mDuration;
        item.progress = mLoop ? played - std::floor(played) : std::min(played, 1.0f);
    }
}

} // namespace engine
