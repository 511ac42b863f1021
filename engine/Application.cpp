#include "engine/Application.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace engine {

Application::Application(const EngineConfig& config)
    : mPersistentDataPath(config.dataDirectory.empty() ? DefaultDataPath(config.applicationName)
                                                       : config.dataDirectory) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(mPersistentDataPath, error);
    if (!error) {
        mPersistentDataPath = absolute.lexically_normal();
    }
}

bool Application::OpenURL(std::string_view url) {
    const bool web = url.starts_with("http://") || url.starts_with("https://");
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    const std::size_t hostStart = url.find("//") + 2;
    if (!web || !clean || url.size() <= hostStart) {
        Console::Error("Application.OpenURL: '" + std::string(url) +
                       "' is not an http or https address; it is not opened");
        return false;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        Console::Error("Application.OpenURL: no engine is running");
        return false;
    }
    return engine->GetWindow().OpenUrl(url);
}

std::filesystem::path Application::DefaultDataPath(const std::string& applicationName) {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr) {
        const std::filesystem::path path(dataHome);
        if (path.is_absolute()) {
            return path / applicationName;
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / applicationName;
    }
    Console::Warning("No home folder is set; the data folder is " + applicationName +
                     "-data in the working folder");
    return std::filesystem::path(applicationName + "-data");
}

} // namespace engine
