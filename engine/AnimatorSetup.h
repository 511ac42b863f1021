#pragma once

// AnimatorSetup: the authored set-up of an animation controller: its parameters, its layers, its clips
// with their events, and the transitions between clips. A ".controller" file (JSON) under the
// presentation folder:
//
//   {"parameters": [{"name": "DirX", "type": "float", "default": 0}, {"name": "Die", "type": "trigger"}],
//    "layers": [{"name": "Base"}, {"name": "StandBy", "weight": 1}],
//    "clips": [{"name": "Idle", "layer": "Base", "length": 1, "loop": true},
//              {"name": "Walk", "layer": "Base", "length": 0.8, "loop": true,
//               "events": [{"time": 0.4, "function": "WalkOnGround"}]},
//              {"name": "Hit", "layer": "Base", "length": 0.3, "next": "Idle"}],
//    "transitions": [{"to": "Hit", "trigger": "Damage"}, {"from": "Idle", "to": "Walk", "bool": "Moving"}]}
//
// Parameter types: "float", "int", "bool", "trigger". The first layer is the base layer, whose weight is
// always 1. Each layer starts in its first clip. A transition without "from" leaves any clip.

#include "engine/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorSetup final : public Asset {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0.0f; // 0 or 1 for bools
    };
    struct Layer {
        std::string name;
        float weight = 0.0f;
    };
    struct Event {
        float time = 0.0f;
        std::string function;
        std::string argument;
    };
    struct Clip {
        std::string name;
        std::size_t layer = 0;
        float length = 1.0f;
        bool loop = false;
        std::string next;          // the clip that follows a clip that does not loop; empty: it holds its end
        std::vector<Event> events; // by time
    };
    struct Transition {
        std::string from; // empty: any clip of the target's layer
        std::string to;
        std::string trigger; // consumed when taken
        std::string boolean; // taken while true
    };

    explicit AnimatorSetup(std::string name)
        : Asset(std::move(name)) {}

    std::vector<Parameter> parameters;
    std::vector<Layer> layers{{"Base", 1.0f}};
    std::vector<Clip> clips;
    std::vector<Transition> transitions;

    const Clip* FindClip(std::string_view name) const;

    // From the file form; nothing (logged with `where`) for a text that is not such a set-up.
    static std::shared_ptr<AnimatorSetup> Parse(std::string name, std::string_view text,
                                                std::string_view where);
};

} // namespace engine
