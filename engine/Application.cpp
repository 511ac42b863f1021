/*
 * Works out where the game keeps its data and screens web addresses before they reach the window
 * back end. The data folder is settled once, in the constructor, from the configuration or the
 * environment. OpenURL checks the address text first and looks for a running engine afterwards, so
 * a malformed address is reported the same way with or without one.
 */
#include "engine/Application.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace engine {

Application::Application(const EngineConfig& config)
    : mPersistentDataPath(config.dataDirectory.empty() ? DefaultDataPath(config.applicationName)
                                                       : config.dataDirectory) {
    std::error_code error;
    // An absolute path keeps pointing to the same folder if the working folder changes later.
    // Normalizing works on the text alone, so "a/../b" becomes "b" without looking at links on
    // disk; if the conversion fails, the path stays as given.
    const auto absolute = std::filesystem::absolute(mPersistentDataPath, error);
    if (!error) {
        mPersistentDataPath = absolute.lexically_normal();
    }
}

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The host of an "http://" or "https://" address (the scheme in any case): what stands between the
// "//" and the first '/', '?' or '#', without the user part before an '@' and the port after a ':'
// (an IPv6 host is in brackets). Empty for another address, or one without a host.
std::string_view WebHost(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos ||
        !(SameLetters(url.substr(0, colon), "http") || SameLetters(url.substr(0, colon), "https"))) {
        return {};
    }
    std::string_view authority = url.substr(colon + 3);
    // The path is cut off before the '@' is searched, so "host/a@b" gives "host" and not "b".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // An IPv6 host contains colons itself, so cutting at the first ':' would leave "[" of
    // "[::1]:80"; the closing bracket ends it instead. Without that bracket the host counts as
    // missing.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

bool Application::OpenURL(std::string_view url) {
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (!clean || WebHost(url).empty()) {
        Console::Error("Application.OpenURL: '" + std::string(url) +
                       "' is not an http or https address with a host; it is not opened");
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
        // An empty or relative value is passed over and HOME is tried next.
        if (path.is_absolute()) {
            return path / applicationName;
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / applicationName;
    }
    Console::Warning("No home folder is set; the data folder is " + applicationName +
                     "-data in the working folder");
    // This path is relative; the constructor makes it absolute.
    return std::filesystem::path(applicationName + "-data");
}

} // namespace engine
