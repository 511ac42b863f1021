/*
 * Flashes a renderer white, fades its alpha or tints its colour by swapping in material instances,
 * and puts the original material back afterwards. ReGet records the original material and colour,
 * which the routines start from and Recover restores. Each effect has its own coroutine handle,
 * non-null while it runs, so a repeated call stops the old run first. A flash recovers by itself,
 * whereas a finished fade or tint stays until Recover.
 */
#include "client/ChangeColor.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/WaitForSeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"

#include <algorithm>
#include <utility>

// Shared by all instances; a failed load leaves it null, so the next Awake tries again.
std::shared_ptr<engine::Material> ChangeColor::sWhiteMaterial;

namespace {

float FrameTime() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

} // namespace

// Only the renderer and the recorded original are copied; coroutines and material instances are
// left out, so the copy does not write into the other object's fade.
ChangeColor::ChangeColor(const ChangeColor& other)
    : engine::Component(other)
    , mRenderer(other.mRenderer)
    , mSharedMaterial(other.mSharedMaterial)
    , mOriginColor(other.mOriginColor)
    , mOriginAlpha(other.mOriginAlpha) {}

ChangeColor::~ChangeColor() = default;

void ChangeColor::Awake() {
    if (!sWhiteMaterial) {
        sWhiteMaterial = engine::Engine::Current().GetResources().Load<engine::Material>(kWhiteMaterialPath);
        if (!sWhiteMaterial) {
            Util::LogError("非法resPath " + std::string(kWhiteMaterialPath));
        }
    }
    ReGet();
}

// Whatever the renderer wears now becomes the original, so calling this during a flash or fade
// would record the temporary material.
void ChangeColor::ReGet() {
    mRenderer = GetComponentInChildren<engine::Renderer>(true);
    if (!mRenderer || !mRenderer->GetSharedMaterial()) {
        return;
    }
    mSharedMaterial = mRenderer->GetSharedMaterial();
    mOriginColor = mSharedMaterial->GetColor();
    mOriginAlpha = mOriginColor.a;
}

void ChangeColor::Recover() {
    if (!mRenderer || !mSharedMaterial) {
        return;
    }
    OrbUtil::SetRGB(*mSharedMaterial, mOriginColor);
    OrbUtil::SetAlpha(*mSharedMaterial, mOriginAlpha);
    mRenderer->SetSharedMaterial(mSharedMaterial);
}

// The routines are stopped before recovering, so none can change the look afterwards. Their
// callbacks do not run.
void ChangeColor::StopAndRecover() {
    Stop(mWhiteCoro);
    Stop(mRGBCoro);
    Stop(mAlphaCoro);
    Recover();
}

void ChangeColor::ColorToWhite(float recoverTime) {
    if (mWhiteCoro) {
        Stop(mWhiteCoro);
        Recover();
    }
    if (Active()) {
        mWhiteCoro = StartCoroutine(WhiteRoutine(recoverTime));
    }
}

// On an inactive object no fade starts and afterFade is not called.
void ChangeColor::FadeTo(float alpha, float time, std::function<void()> afterFade) {
    if (mAlphaCoro) {
        Stop(mAlphaCoro);
        Recover();
    }
    if (Active()) {
        mAlphaCoro = StartCoroutine(AlphaRoutine(alpha, time, std::move(afterFade)));
    }
}

void ChangeColor::RGBTo(engine::Color rgb, float time, std::function<void()> afterRGB) {
    if (mRGBCoro) {
        Stop(mRGBCoro);
        Recover();
    }
    if (Active()) {
        mRGBCoro = StartCoroutine(RGBRoutine(rgb, time, std::move(afterRGB)));
    }
}

engine::Routine ChangeColor::WhiteRoutine(float recoverTime) {
    if (!mRenderer || !sWhiteMaterial) {
        mWhiteCoro = nullptr;
        co_return;
    }
    if (!mWhiteMaterial) {
        // Made once and kept, so later flashes reuse it.
        mWhiteMaterial = sWhiteMaterial->MakeInstance();
    }
    mRenderer->SetSharedMaterial(mWhiteMaterial);
    co_yield engine::WaitForSeconds(recoverTime);
    Recover();
    mWhiteCoro = nullptr;
}

engine::Routine ChangeColor::AlphaRoutine(float alpha, float time, std::function<void()> afterFade) {
    if (!mRenderer || !mSharedMaterial) {
        mAlphaCoro = nullptr;
        co_return;
    }
    engine::Material& material = FadeMaterial();
    float t = 0.0f;
    while (true) {
        t += FrameTime();
        // A time of zero or less ends the loop here, before the division by time.
        if (t >= time) {
            break;
        }
        // The renderer can go away between frames; the fade then ends without its callback.
        if (!mRenderer) {
            mAlphaCoro = nullptr;
            co_return;
        }
        // Counts from the recorded alpha, not the current one. From 1 to 0 over 2 seconds, t = 0.5
        // gives 0.75.
        OrbUtil::SetAlpha(material, mOriginAlpha + (alpha - mOriginAlpha) * std::clamp(t / time, 0.0f, 1.0f));
        co_yield nullptr;
    }
    // The loop ends without writing the last step, so the exact target is set here.
    OrbUtil::SetAlpha(material, alpha);
    // Cleared before the callback, so that a callback starting another fade does not stop this
    // routine and undo its result.
    mAlphaCoro = nullptr;
    if (afterFade) {
        afterFade();
    }
}

engine::Routine ChangeColor::RGBRoutine(engine::Color rgb, float time, std::function<void()> afterRGB) {
    if (!mRenderer || !mSharedMaterial) {
        mRGBCoro = nullptr;
        co_return;
    }
    engine::Material& material = FadeMaterial();
    float t = 0.0f;
    while (true) {
        t += FrameTime();
        if (t >= time) {
            break;
        }
        if (!mRenderer) {
            mRGBCoro = nullptr;
            co_return;
        }
        OrbUtil::SetRGB(material, engine::Color::Lerp(mOriginColor, rgb, std::clamp(t / time, 0.0f, 1.0f)));
        co_yield nullptr;
    }
    OrbUtil::SetRGB(material, rgb);
    // Cleared ahead of the callback for the same reason as in AlphaRoutine.
    mRGBCoro = nullptr;
    if (afterRGB) {
        afterRGB();
    }
}

// Fade and tint write to this one instance, so both can show at once and the shared material keeps
// its colour. Callers must have checked mRenderer and mSharedMaterial.
engine::Material& ChangeColor::FadeMaterial() {
    if (!mChangeMaterial) {
        mChangeMaterial = mSharedMaterial->MakeInstance();
    }
    mRenderer->SetSharedMaterial(mChangeMaterial);
    return *mChangeMaterial;
}

bool ChangeColor::Active() const {
    const engine::Handle<engine::GameObject> go = GetGameObject();
    return go && go->IsActiveInHierarchy();
}

// Takes the member by reference so that its handle is cleared too, which marks the effect as not
// running.
void ChangeColor::Stop(std::shared_ptr<engine::Coroutine>& coroutine) {
    if (coroutine) {
        StopCoroutine(coroutine);
        coroutine = nullptr;
    }
}

void ChangeColor::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(mRenderer);
}
