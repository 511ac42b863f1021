#pragma once

// AnimationController: plays the clips of an authored set-up (engine/AnimatorSetup.h) on its object,
// layer by layer, driven by float, int, bool and trigger parameters.
//
// - A trigger stays set until a transition takes it or ResetTrigger clears it.
// - Layers are found by name (GetLayerIndex); their weights stay between 0 and 1; the base layer's is
//   always 1.
// - Clip events call a named method on the components of this object that receive animation events
//   (AnimationEventReceiver), when the clip's time passes the event's time.
// - A parameter or layer the set-up does not have is warned about once per controller and name; the call
//   then does nothing.
// - Every change of a parameter or a layer weight goes to the frame's animation log.
// Clips advance in the animation phase, in scaled time.

#include "engine/AnimatorSetup.h"
#include "engine/Component.h"
#include "engine/ComponentSystem.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationEvent {
    std::string function;
    std::string argument;
    std::string clip;
};

// A component that answers the animation events of its object's controller.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Runs the method named `event.function`; false when this receiver has none by that name.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

class AnimationController;
class AnimationSystem final : public ComponentSystem<AnimationController> {};

class AnimationController : public Component {
public:
    AnimationController() { JoinsSystem<AnimationSystem>(); }

    const std::shared_ptr<AnimatorSetup>& GetSetup() const { return mSetup; }
    // Takes the set-up's parameters at their defaults and each layer's first clip and weight.
    void SetSetup(std::shared_ptr<AnimatorSetup> setup);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether the trigger is set and not yet taken.
    bool IsTriggerSet(std::string_view name);

    // The layer's index, or -1 (warned once) for a name the set-up does not have.
    int GetLayerIndex(std::string_view name);
    std::size_t GetLayerCount() const { return mLayers.size(); }
    float GetLayerWeight(int index) const;
    void SetLayerWeight(int index, float weight);

    // Switches the clip's layer to the clip at its start (unknown clips are warned about once).
    void Play(std::string_view clip);
    // The clip playing on the layer and its time in seconds.
    std::string GetCurrentClip(int layer = 0) const;
    float GetClipTime(int layer = 0) const;

    // One step of the animation phase.
    void Advance(float deltaSeconds);

private:
    struct LayerState {
        const AnimatorSetup::Clip* clip = nullptr;
        float time = 0.0f;
        float weight = 0.0f;
    };

    // The parameter of that name and type, or null after a warning (once per name).
    float* Find(std::string_view name, AnimatorSetup::ParameterType type);
    void Warn(std::string_view what, std::string_view name);
    void Log(std::string_view parameter, std::string value);
    void Enter(LayerState& layer, const AnimatorSetup::Clip* clip);
    void TakeTransitions();
    void Fire(const AnimatorSetup::Event& event, const AnimatorSetup::Clip& clip);

    std::shared_ptr<AnimatorSetup> mSetup;
    std::map<std::string, float, std::less<>> mValues; // every parameter as a float; triggers 0 or 1
    std::vector<LayerState> mLayers;
    std::set<std::string, std::less<>> mWarned;
};

} // namespace engine
