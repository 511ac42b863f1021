#include "engine/Tween.h"

#include "engine/Console.h"
#include "engine/Time.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

template <class E>
float Run(const E& easing, float p) {
    auto tween = tweeny::from(0.0f).to(1.0f).during(1000u).via(easing);
    return tween.seek(p, true);
}

} // namespace

float Evaluate(Ease ease, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    using namespace tweeny;
    switch (ease) {
    case Ease::Linear:
        return Run(easing::linear, p);
    case Ease::InQuad:
        return Run(easing::quadraticIn, p);
    case Ease::OutQuad:
        return Run(easing::quadraticOut, p);
    case Ease::InOutQuad:
        return Run(easing::quadraticInOut, p);
    case Ease::InCubic:
        return Run(easing::cubicIn, p);
    case Ease::OutCubic:
        return Run(easing::cubicOut, p);
    case Ease::InOutCubic:
        return Run(easing::cubicInOut, p);
    case Ease::InQuart:
        return Run(easing::quarticIn, p);
    case Ease::OutQuart:
        return Run(easing::quarticOut, p);
    case Ease::InOutQuart:
        return Run(easing::quarticInOut, p);
    case Ease::InQuint:
        return Run(easing::quinticIn, p);
    case Ease::OutQuint:
        return Run(easing::quinticOut, p);
    case Ease::InOutQuint:
        return Run(easing::quinticInOut, p);
    case Ease::InSine:
        return Run(easing::sinusoidalIn, p);
    case Ease::OutSine:
        return Run(easing::sinusoidalOut, p);
    case Ease::InOutSine:
        return Run(easing::sinusoidalInOut, p);
    case Ease::InExpo:
        return Run(easing::exponentialIn, p);
    case Ease::OutExpo:
        return Run(easing::exponentialOut, p);
    case Ease::InOutExpo:
        return Run(easing::exponentialInOut, p);
    case Ease::InCirc:
        return Run(easing::circularIn, p);
    case Ease::OutCirc:
        return Run(easing::circularOut, p);
    case Ease::InOutCirc:
        return Run(easing::circularInOut, p);
    case Ease::InBack:
        return Run(easing::backIn, p);
    case Ease::OutBack:
        return Run(easing::backOut, p);
    case Ease::InOutBack:
        return Run(easing::backInOut, p);
    case Ease::InElastic:
        return Run(easing::elasticIn, p);
    case Ease::OutElastic:
        return Run(easing::elasticOut, p);
    case Ease::InOutElastic:
        return Run(easing::elasticInOut, p);
    case Ease::InBounce:
        return Run(easing::bounceIn, p);
    case Ease::OutBounce:
        return Run(easing::bounceOut, p);
    case Ease::InOutBounce:
        return Run(easing::bounceInOut, p);
    }
    return p;
}

Tween::Tween(Handle<GameObject> owner, bool bound, float seconds, Ease ease)
    : mOwner(std::move(owner))
    , mBound(bound)
    , mDuration(std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f)
    , mEase(ease) {}

Tween& Tween::OnUpdate(std::function<void(float)> callback) {
    mOnUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    mOnComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    mEase = ease;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    mUnscaled = unscaled;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    mDelay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return *this;
}

bool Tween::Step(const Time& time) {
    if (mDone || OwnerIsGone()) {
        mDone = true;
        return false;
    }
    mElapsed += mUnscaled ? time.GetUnscaledDeltaTime() : time.GetDeltaTime();
    if (mElapsed < mDelay) {
        return true;
    }
    const float running = mElapsed - mDelay;
    const bool finished = running >= mDuration;
    const float value = finished ? 1.0f : Evaluate(mEase, running / mDuration);
    try {
        if (mOnUpdate) {
            mOnUpdate(value);
        }
        // The update may have cancelled it, or destroyed its owner (which takes effect at the frame's end).
        if (finished && !mDone) {
            mCompleted = true;
            mDone = true;
            if (mOnComplete) {
                mOnComplete();
            }
        }
    } catch (const std::exception& e) {
        mDone = true;
        Console::Error(std::string("Tween: a callback failed: ") + e.what());
    } catch (...) {
        mDone = true;
        Console::Error("Tween: a callback failed");
    }
    return !mDone;
}

std::shared_ptr<Tween> Tweens::Add(std::shared_ptr<Tween> tween) {
    mTweens.push_back(tween);
    return tween;
}

std::shared_ptr<Tween> Tweens::Value(const Handle<GameObject>& owner, float seconds, Ease ease) {
    const bool bound = owner.Get() != nullptr;
    auto tween = std::make_shared<Tween>(owner, bound, seconds, ease);
    if (bound && !owner) {
        tween->Cancel(); // bound to an object that is already gone: it never runs
    }
    return Add(std::move(tween));
}

std::shared_ptr<Tween> Tweens::DelayedCall(const Handle<GameObject>& owner, float seconds,
                                           std::function<void()> callback) {
    auto tween = Value(owner, seconds);
    tween->OnComplete(std::move(callback));
    return tween;
}

std::shared_ptr<Tween> Tweens::MoveAxis(const Handle<GameObject>& target, Axis axis, float to, float seconds,
                                        Ease ease, bool local) {
    auto tween = Value(target, seconds, ease);
    if (!target) {
        return tween;
    }
    auto start = std::make_shared<std::optional<float>>();
    GameObject* object = target.Get();
    tween->OnUpdate([object, axis, to, local, start](float t) {
        Transform& transform = object->GetTransform();
        Vector3 p = local ? transform.GetLocalPosition() : transform.GetPosition();
        float& coordinate = axis == Axis::X ? p.x : (axis == Axis::Y ? p.y : p.z);
        if (!*start) {
            *start = coordinate;
        }
        coordinate = **start + (to - **start) * t;
        if (local) {
            transform.SetLocalPosition(p);
        } else {
            transform.SetPosition(p);
        }
    });
    return tween;
}

std::shared_ptr<Tween> Tweens::MoveLocal2D(const Handle<GameObject>& target, Vector2 to, float seconds,
                                           Ease ease) {
    auto tween = Value(target, seconds, ease);
    if (!target) {
        return tween;
    }
    auto start = std::make_shared<std::optional<Vector2>>();
    GameObject* object = target.Get();
    tween->OnUpdate([object, to, start](float t) {
        Transform& transform = object->GetTransform();
        Vector3 p = transform.GetLocalPosition();
        if (!*start) {
            *start = Vector2(p.x, p.y);
        }
        const Vector2 at = Vector2::LerpUnclamped(**start, to, t);
        transform.SetLocalPosition({at.x, at.y, p.z});
    });
    return tween;
}

int Tweens::Cancel(const GameObject& owner) {
    int count = 0;
    for (const auto& tween : mTweens) {
        if (tween->mBound && tween->mOwner.Get() == &owner && !tween->mDone) {
            tween->Cancel();
            ++count;
        }
    }
    return count;
}

bool Tweens::IsTweening(const GameObject& owner) const {
    return std::any_of(mTweens.begin(), mTweens.end(), [&owner](const auto& tween) {
        return tween->mBound && tween->mOwner.Get() == &owner && !tween->mDone;
    });
}

std::size_t Tweens::GetCount() const {
    return static_cast<std::size_t>(
        std::count_if(mTweens.begin(), mTweens.end(), [](const auto& tween) { return !tween->mDone; }));
}

void Tweens::Step(const Time& time) {
    if (mStepping) {
        Console::Error("Tweens: the tweens were stepped from inside a step");
        return;
    }
    mStepping = true;
    const std::size_t count = mTweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Tween> tween = mTweens[i]; // a copy: callbacks may add tweens
        tween->Step(time);
    }
    mStepping = false;
    std::erase_if(mTweens, [](const auto& tween) { return tween->mDone; });
}

} // namespace engine
