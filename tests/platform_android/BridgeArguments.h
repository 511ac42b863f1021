#pragma once

// Arguments that fit a catalogue entry: a distinct text or number per position, so that a test can
// see each argument arrive where it was given. (The catalogue has one object parameter, a file.)

#include "platform/android/PluginCatalogue.h"

#include <memory>
#include <string>
#include <vector>

inline std::vector<platform::JavaValue> FittingArguments(const platform::PluginCall& call) {
    std::vector<platform::JavaValue> arguments;
    for (std::size_t i = 0; i < call.parameters.size(); ++i) {
        const platform::PluginParameter& parameter = call.parameters[i];
        switch (parameter.type) {
        case platform::JavaType::String:
            arguments.emplace_back("arg" + std::to_string(i));
            break;
        case platform::JavaType::Int:
            arguments.emplace_back(static_cast<int>(100 + i));
            break;
        case platform::JavaType::Bool:
            arguments.emplace_back(true);
            break;
        case platform::JavaType::Object: {
            // One object for every call, so that recorded arguments compare equal to fresh ones.
            static const auto file = std::make_shared<const platform::JavaObject>(platform::JavaObject{
                std::string(parameter.objectClass), {std::string("/data/Patches/1.2.3.apk")}});
            arguments.emplace_back(file);
            break;
        }
        case platform::JavaType::Void:
            arguments.emplace_back();
            break;
        }
    }
    return arguments;
}
