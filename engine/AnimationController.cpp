/*
 * Parameter calls write into one map of floats, and the values wait there until the next Advance,
 * which takes transitions first and then moves each layer's clip forward, firing the events it
 * passes. Once SetSetup has picked the starting clips, Play, transitions and the follower of a
 * finished clip all switch through Enter, which resets the time. Layers point into the clip list
 * of the shared set-up, so that list must not change while a controller plays it. Event receivers
 * run in the middle of a step and may switch clips themselves, which Advance checks for.
 */
#include "engine/AnimationController.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

namespace engine {
namespace {

// A stream prints up to six significant digits without trailing zeros, so 0.5 is logged as "0.5",
// where std::to_string would give "0.500000".
std::string FloatText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// A null set-up leaves the controller without values or layers, and Advance then returns at once.
// mWarned is kept, so a name already warned about stays silent under the new set-up too.
void AnimationController::SetSetup(std::shared_ptr<AnimatorSetup> setup) {
    mSetup = std::move(setup);
    mValues.clear();
    mLayers.clear();
    if (!mSetup) {
        return;
    }
    // Each parameter gets its slot here, which Find relies on. Triggers start clear, whatever
    // default was authored.
    for (const auto& parameter : mSetup->parameters) {
        mValues[parameter.name] =
            parameter.type == AnimatorSetup::ParameterType::Trigger ? 0.0f : parameter.defaultValue;
    }
    for (std::size_t i = 0; i < mSetup->layers.size(); ++i) {
        LayerState layer;
        layer.weight = i == 0 ? 1.0f : std::clamp(mSetup->layers[i].weight, 0.0f, 1.0f);
        // The clip is assigned directly and not through Enter, so no event fires during set-up. A
        // layer without clips keeps null and is passed over by Advance until something enters a
        // clip on it.
        const auto first = std::find_if(mSetup->clips.begin(), mSetup->clips.end(),
                                        [i](const AnimatorSetup::Clip& clip) { return clip.layer == i; });
        layer.clip = first != mSetup->clips.end() ? &*first : nullptr;
        mLayers.push_back(layer);
    }
}

void AnimationController::Warn(std::string_view what, std::string_view name) {
    const std::string key = std::string(what) + ":" + std::string(name);
    // The insertion fails for a key already present, which is what limits the warning to once. The
    // kind is part of the key, so a layer and a parameter of the same name are warned about
    // separately.
    if (mWarned.insert(key).second) {
        Console::Warning("AnimationController on '" + GetName() + "': " + std::string(what) + " '" +
                         std::string(name) + "' does not exist");
    }
}

// Name and type must both match: SetFloat on an int parameter warns as if the parameter were
// missing and changes nothing.
float* AnimationController::Find(std::string_view name, AnimatorSetup::ParameterType type) {
    if (mSetup) {
        for (const auto& parameter : mSetup->parameters) {
            if (parameter.name == name && parameter.type == type) {
                // The lookup is not checked because SetSetup made a slot for each parameter; one
                // added to the set-up afterwards would have none.
                return &mValues.find(name)->second;
            }
        }
    }
    Warn("the parameter", name);
    return nullptr;
}

// Without a current engine or an owning object the entry is dropped, but the caller has already
// stored the value.
void AnimationController::Log(std::string_view parameter, std::string value) {
    if (Engine* engine = Engine::TryCurrent()) {
        if (const auto owner = GetGameObject()) {
            engine->GetFrameLog().animationLog.push_back(
                {owner->GetPath(), std::string(parameter), std::move(value)});
        }
    }
}

void AnimationController::SetFloat(std::string_view name, float value) {
    if (float* slot = Find(name, AnimatorSetup::ParameterType::Float)) {
        *slot = value;
        Log(name, FloatText(value));
    }
}

float AnimationController::GetFloat(std::string_view name) {
    const float* slot = Find(name, AnimatorSetup::ParameterType::Float);
    return slot != nullptr ? *slot : 0.0f;
}

// The value is kept as a float, which holds whole numbers exactly up to 16777216 on either side of
// zero; the log gets the int itself.
void AnimationController::SetInteger(std::string_view name, int value) {
    if (float* slot = Find(name, AnimatorSetup::ParameterType::Int)) {
        *slot = static_cast<float>(value);
        Log(name, std::to_string(value));
    }
}

int AnimationController::GetInteger(std::string_view name) {
    const float* slot = Find(name, AnimatorSetup::ParameterType::Int);
    return slot != nullptr ? static_cast<int>(*slot) : 0;
}

void AnimationController::SetBool(std::string_view name, bool value) {
    if (float* slot = Find(name, AnimatorSetup::ParameterType::Bool)) {
        *slot = value ? 1.0f : 0.0f;
        Log(name, value ? "true" : "false");
    }
}

bool AnimationController::GetBool(std::string_view name) {
    const float* slot = Find(name, AnimatorSetup::ParameterType::Bool);
    return slot != nullptr && *slot != 0.0f;
}

void AnimationController::SetTrigger(std::string_view name) {
    if (float* slot = Find(name, AnimatorSetup::ParameterType::Trigger)) {
        *slot = 1.0f;
        Log(name, "trigger");
    }
}

void AnimationController::ResetTrigger(std::string_view name) {
    if (float* slot = Find(name, AnimatorSetup::ParameterType::Trigger)) {
        *slot = 0.0f;
        Log(name, "reset");
    }
}

bool AnimationController::IsTriggerSet(std::string_view name) {
    const float* slot = Find(name, AnimatorSetup::ParameterType::Trigger);
    return slot != nullptr && *slot != 0.0f;
}

int AnimationController::GetLayerIndex(std::string_view name) {
    if (mSetup) {
        for (std::size_t i = 0; i < mSetup->layers.size(); ++i) {
            if (mSetup->layers[i].name == name) {
                return static_cast<int>(i);
            }
        }
    }
    Warn("the layer", name);
    return -1;
}

float AnimationController::GetLayerWeight(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < mLayers.size()
               ? mLayers[static_cast<std::size_t>(index)].weight
               : 0.0f;
}

void AnimationController::SetLayerWeight(int index, float weight) {
    // The finite check has to come before the clamp, because std::clamp hands a NaN through
    // unchanged. A weight of 1.7 is finite and becomes 1.
    if (index <= 0 || static_cast<std::size_t>(index) >= mLayers.size() || !std::isfinite(weight)) {
        return; // no such layer (already warned about by name), or the base layer, which stays at 1
    }
    auto& layer = mLayers[static_cast<std::size_t>(index)];
    layer.weight = std::clamp(weight, 0.0f, 1.0f);
    Log("Layer:" + mSetup->layers[static_cast<std::size_t>(index)].name, FloatText(layer.weight));
}

// A clip that is already playing is restarted from 0.
void AnimationController::Play(std::string_view clip) {
    const AnimatorSetup::Clip* found = mSetup ? mSetup->FindClip(clip) : nullptr;
    if (found == nullptr || found->layer >= mLayers.size()) {
        Warn("the clip", clip);
        return;
    }
    Enter(mLayers[found->layer], found);
}

std::string AnimationController::GetCurrentClip(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= mLayers.size() ||
        mLayers[static_cast<std::size_t>(layer)].clip == nullptr) {
        return {};
    }
    return mLayers[static_cast<std::size_t>(layer)].clip->name;
}

float AnimationController::GetClipTime(int layer) const {
    return layer >= 0 && static_cast<std::size_t>(layer) < mLayers.size()
               ? mLayers[static_cast<std::size_t>(layer)].time
               : 0.0f;
}

void AnimationController::Enter(LayerState& layer, const AnimatorSetup::Clip* clip) {
    layer.clip = clip;
    layer.time = 0.0f;
    // An event at the very start of a clip fires on entry.
    if (clip != nullptr) {
        for (const auto& event : clip->events) {
            if (event.time <= 0.0f) {
                Fire(event, *clip);
            }
        }
    }
}

// Goes through the transitions once; each concerns the layer of its target clip, so a "from" clip
// on another layer never matches.
void AnimationController::TakeTransitions() {
    // At most one transition per layer and step, in the set-up's order.
    std::vector<bool> moved(mLayers.size(), false);
    for (const auto& transition : mSetup->transitions) {
        const AnimatorSetup::Clip* to = mSetup->FindClip(transition.to);
        if (to == nullptr || to->layer >= mLayers.size()) {
            continue;
        }
        LayerState& layer = mLayers[to->layer];
        // A layer that has moved is passed over before its trigger is looked at, so that trigger
        // stays set for a later step.
        if (moved[to->layer]) {
            continue;
        }
        if (!transition.from.empty() && (layer.clip == nullptr || layer.clip->name != transition.from)) {
            continue;
        }
        if (!transition.trigger.empty()) {
            const auto it = mValues.find(transition.trigger);
            if (it == mValues.end() || it->second == 0.0f) {
                continue;
            }
            // Clearing comes after the "from" check, so a trigger raised during the wrong clip
            // keeps waiting. Once cleared, it cannot move a second layer whose transition names
            // the same trigger.
            it->second = 0.0f; // taken
        } else if (!transition.boolean.empty()) {
            const auto it = mValues.find(transition.boolean);
            // A bool stays true after the move, so without the test for the current clip the
            // target would restart on every step. Triggers have no such test and can restart the
            // clip that is playing.
            if (it == mValues.end() || it->second == 0.0f || layer.clip == to) {
                continue;
            }
        } else {
            // A transition with neither trigger nor bool is never taken.
            continue;
        }
        moved[to->layer] = true;
        Enter(layer, to);
    }
}

// Offers the event to every component of the owner that is a receiver, not just to the first that
// answers.
void AnimationController::Fire(const AnimatorSetup::Event& event, const AnimatorSetup::Clip& clip) {
    const auto owner = GetGameObject();
    if (!owner) {
        return;
    }
    const AnimationEvent call{event.function, event.argument, clip.name};
    bool received = false;
    for (const auto& component : owner->GetComponents<Component>()) {
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.Get())) {
            try {
                // The call stands left of the || so that it still runs when an earlier receiver
                // has answered.
                received = receiver->OnAnimationEvent(call) || received;
            } catch (const std::exception& e) {
                // A receiver that throws did have the method, so the event counts as received and
                // no missing-receiver warning follows; the remaining components are still asked.
                received = true;
                Console::Error("The animation event '" + event.function + "' of " + component->Describe() +
                               " failed: " + e.what());
            }
        }
    }
    if (!received) {
        Warn("the receiver of the animation event", event.function);
    }
}

// Transitions are taken even when deltaSeconds is 0; just the clip times stand still then.
void AnimationController::Advance(float deltaSeconds) {
    if (!mSetup) {
        return;
    }
    TakeTransitions();
    for (std::size_t i = 0; i < mLayers.size(); ++i) {
        LayerState& layer = mLayers[i];
        const AnimatorSetup::Clip* clip = layer.clip;
        if (clip == nullptr || deltaSeconds <= 0.0f) {
            continue;
        }
        // Events in (from, to] fire; a looping clip that wraps fires its events from the start again.
        float time = layer.time;
        // With length 0.8, an event at 0.4, time 0.7 and a delta of 0.6, the first round covers
        // 0.7 to 0.8 and wraps with 0.5 left. The second covers 0 to 0.5, fires the event and ends
        // at 0.5.
        float remaining = deltaSeconds;
        bool wrapped = false;
        // The cap bounds the work for very short clips: a length of 0.001 and a delta of 0.1 would
        // take about 100 rounds, and what remains after 64 is dropped.
        for (int round = 0; round < 64 && remaining > 0.0f && layer.clip == clip; ++round) {
            const float step = std::min(remaining, clip->length - time);
            // In a first round from 0 the lower bound is 0, since Enter has already fired the
            // start events. After a wrap it is -1, so that events at 0 pass the strict comparison.
            const float lower = wrapped && time == 0.0f ? -1.0f : time;
            for (const auto& event : clip->events) {
                if (event.time > lower && event.time <= time + step && layer.clip == clip) {
                    Fire(event, *clip);
                }
            }
            time += step;
            remaining -= step;
            if (time < clip->length) {
                break;
            }
            // A clip held at its end gets a step of 0 on later calls, so the range is empty and
            // its last events do not fire again.
            if (!clip->loop) {
                time = clip->length;
                break;
            }
            time = 0.0f;
            wrapped = true;
        }
        // Enter has already set the new clip's time, which the assignment below would overwrite
        // with the old clip's.
        if (layer.clip != clip) {
            continue; // a receiver switched clips
        }
        // Stored after the events have fired, so a receiver that calls GetClipTime during the loop
        // reads the time at which this step began.
        layer.time = time;
        // Time left over is not passed on: a clip of 0.3 given 0.5 enters its follower at 0. A
        // follower that is unknown or on another layer is ignored, and the clip holds its end.
        if (!clip->loop && time >= clip->length && !clip->next.empty()) {
            if (const AnimatorSetup::Clip* next = mSetup->FindClip(clip->next);
                next != nullptr && next->layer == i) {
                Enter(layer, next);
            }
        }
    }
}

} // namespace engine
