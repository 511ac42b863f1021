#pragma once

// Tweens: values that run from 0 to 1 over a time through an easing, moves of objects along one axis or
// in the interface's plane, and delayed calls. They are driven in the engine's tween phase, in scaled
// time unless told otherwise.
//
// A tween or delayed call may be bound to an object: it runs whether the object is active or not, is
// dropped without any further callback once the object is destroyed, and all of an object's tweens can
// be cancelled at once (Tweens::Cancel), also without callbacks. On completion the update callback gets
// exactly 1 and then the completion callback runs. A callback that throws is logged and ends its tween.
// The easing curves are tweeny's.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Time;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased value of `progress` (0 to 1).
float Evaluate(Ease ease, float progress);

class Tween {
public:
    Tween(Handle<GameObject> owner, bool bound, float seconds, Ease ease);

    // Called with the eased value after every step.
    Tween& OnUpdate(std::function<void(float value)> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetEase(Ease ease);
    // Counts unscaled time instead, so a paused game does not hold it.
    Tween& SetUnscaledTime(bool unscaled = true);
    // Seconds to wait before it starts.
    Tween& SetDelay(float seconds);

    float GetDuration() const { return mDuration; }
    // Done: completed or cancelled.
    bool IsDone() const { return mDone; }
    bool IsCompleted() const { return mCompleted; }
    // Stops it without further callbacks.
    void Cancel() { mDone = true; }

private:
    friend class Tweens;
    // Advances by the frame's time; answers false once the tween is finished.
    bool Step(const Time& time);
    bool OwnerIsGone() const { return mBound && !mOwner; }

    Handle<GameObject> mOwner;
    bool mBound;
    float mDuration;
    float mDelay = 0.0f;
    float mElapsed = 0.0f;
    Ease mEase;
    bool mUnscaled = false;
    bool mDone = false;
    bool mCompleted = false;
    std::function<void(float)> mOnUpdate;
    std::function<void()> mOnComplete;
};

enum class Axis { X, Y, Z };

class Tweens {
public:
    // A value from 0 to 1 over `seconds`, bound to `owner` when one is given.
    // The answers are shared, so a caller may keep one (to cancel it or test it) past its end.
    std::shared_ptr<Tween> Value(const Handle<GameObject>& owner, float seconds, Ease ease = Ease::Linear);
    // Calls `callback` after `seconds`, bound to `owner` when one is given.
    std::shared_ptr<Tween> DelayedCall(const Handle<GameObject>& owner, float seconds,
                                       std::function<void()> callback);
    // Moves `target` along one world axis (or local axis) from where it stands when the tween starts to
    // `to`; bound to the target.
    std::shared_ptr<Tween> MoveAxis(const Handle<GameObject>& target, Axis axis, float to, float seconds,
                                    Ease ease = Ease::Linear, bool local = false);
    // Moves an interface element's local x and y to `to`; bound to it.
    std::shared_ptr<Tween> MoveLocal2D(const Handle<GameObject>& target, Vector2 to, float seconds,
                                       Ease ease = Ease::Linear);

    // Cancels every tween and delayed call bound to `owner`, without callbacks; answers how many.
    int Cancel(const GameObject& owner);
    bool IsTweening(const GameObject& owner) const;
    std::size_t GetCount() const;

    // One step of the tween phase. Tweens made during it start in the next one.
    void Step(const Time& time);

private:
    std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);

    std::vector<std::shared_ptr<Tween>> mTweens;
    bool mStepping = false;
};

} // namespace engine
