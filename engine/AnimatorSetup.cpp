/*
 * Turns the JSON text of a set-up into the lists that the animation controller plays from. Parse
 * reads parameters, layers, clips and transitions in that order, because clips are resolved
 * against the layers and transitions against the clips. Problems inside the document are raised as
 * exceptions and end in one handler, so a caller gets either a complete set-up or null with a
 * logged error.
 */
#include "engine/AnimatorSetup.h"

#include "engine/Console.h"
#include "platform/BoundedJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

// With duplicate names the first clip wins. The pointer leads into the clips vector and is valid
// until that vector changes.
const AnimatorSetup::Clip* AnimatorSetup::FindClip(std::string_view name) const {
    const auto it =
        std::find_if(clips.begin(), clips.end(), [name](const Clip& clip) { return clip.name == name; });
    return it != clips.end() ? &*it : nullptr;
}

namespace {

// The member `key` of `object`, by reference (a set-up's lists are not copied), or an empty array.
const nlohmann::json& ListMember(const nlohmann::json& object, const char* key) {
    // Static, because the function returns a reference that must outlive the call.
    static const nlohmann::json kEmpty = nlohmann::json::array();
    if (!object.is_object()) {
        throw std::invalid_argument(std::string("a JSON object is expected around '") + key + "'");
    }
    const auto found = object.find(key);
    return found != object.end() ? *found : kEmpty;
}

} // namespace

// Text that the bounded parser refuses is reported with its reason before any field is read.
// Messages use `where`, since `name` is moved into the set-up.
std::shared_ptr<AnimatorSetup> AnimatorSetup::Parse(std::string name, std::string_view text,
                                                    std::string_view where) {
    platform::JsonRefusal refusal = platform::JsonRefusal::None;
    const auto parsed = platform::ParseBoundedJson<nlohmann::json>(text, platform::kAssetJson, &refusal);
    if (!parsed) {
        Console::Error("AnimatorSetup: '" + std::string(where) + "' cannot be read: the text is " +
                       std::string(platform::JsonRefusalText(refusal)));
        return nullptr;
    }
    try {
        const nlohmann::json& json = *parsed;
        auto setup = std::make_shared<AnimatorSetup>(std::move(name));
        for (const auto& p : ListMember(json, "parameters")) {
            Parameter parameter;
            // at() throws when a required key is missing, while value() supplies a default for an
            // absent one but still throws on a value of the wrong type.
            parameter.name = p.at("name").get<std::string>();
            const std::string type = p.value("type", "float");
            if (type == "float") {
                parameter.type = ParameterType::Float;
            } else if (type == "int") {
                parameter.type = ParameterType::Int;
            } else if (type == "bool") {
                parameter.type = ParameterType::Bool;
            } else if (type == "trigger") {
                parameter.type = ParameterType::Trigger;
            } else {
                throw std::invalid_argument("the parameter '" + parameter.name + "' has the unknown type '" +
                                            type + "'");
            }
            // Flags and numbers both end up as a float: true gives 1, false 0, a number itself,
            // and a missing default 0.
            parameter.defaultValue = p.contains("default") && p.at("default").is_boolean()
                                         ? (p.at("default").get<bool>() ? 1.0f : 0.0f)
                                         : p.value("default", 0.0f);
            setup->parameters.push_back(std::move(parameter));
        }
        // Without a "layers" member the single "Base" layer that a new set-up starts with remains.
        if (json.contains("layers")) {
            setup->layers.clear();
            for (const auto& l : json.at("layers")) {
                setup->layers.push_back({l.at("name").get<std::string>(), l.value("weight", 0.0f)});
            }
            // The clips below take the front layer as their default, so the list must not be
            // empty.
            if (setup->layers.empty()) {
                throw std::invalid_argument("there must be at least one layer");
            }
            // Overrides whatever weight was authored for the base layer. Other weights are stored
            // as written and clamped when a controller takes the set-up.
            setup->layers.front().weight = 1.0f;
        }
        for (const auto& c : ListMember(json, "clips")) {
            Clip clip;
            clip.name = c.at("name").get<std::string>();
            const std::string layer = c.value("layer", setup->layers.front().name);
            const auto it = std::find_if(setup->layers.begin(), setup->layers.end(),
                                         [&layer](const Layer& l) { return l.name == layer; });
            if (it == setup->layers.end()) {
                throw std::invalid_argument("the clip '" + clip.name + "' names the unknown layer '" + layer +
                                            "'");
            }
            clip.layer = static_cast<std::size_t>(it - setup->layers.begin());
            // The minimum keeps playback advancing: with a length of 0, a looping clip would use
            // up no time in any round of AnimationController::Advance.
            clip.length = std::max(c.value("length", 1.0f), 1e-3f);
            clip.loop = c.value("loop", false);
            // Not checked against the clips, as the follower may be listed later; the controller
            // looks it up when the clip ends.
            clip.next = c.value("next", "");
            for (const auto& e : ListMember(c, "events")) {
                clip.events.push_back(
                    {e.value("time", 0.0f), e.at("function").get<std::string>(), e.value("argument", "")});
            }
            // The controller fires events in list order, so sorting makes that time order; the
            // stable sort keeps the authored order for events at the same time.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
            setup->clips.push_back(std::move(clip));
        }
        for (const auto& t : ListMember(json, "transitions")) {
            Transition transition{t.value("from", ""), t.at("to").get<std::string>(), t.value("trigger", ""),
                                  t.value("bool", "")};
            // Just the target is checked. An unknown "from" is accepted, but such a transition
            // never matches a playing clip.
            if (setup->FindClip(transition.to) == nullptr) {
                throw std::invalid_argument("a transition goes to the unknown clip '" + transition.to + "'");
            }
            setup->transitions.push_back(std::move(transition));
        }
        return setup;
    } catch (const std::exception& e) {
        // The partly filled set-up is released as the exception leaves the try block.
        Console::Error("AnimatorSetup: '" + std::string(where) + "' cannot be read: " + e.what());
        return nullptr;
    }
}

} // namespace engine
