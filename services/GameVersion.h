#pragma once

// GameVersion: the client's version text, read once from the text resource "Version.txt" and then
// kept. The login request, the version check and the login screen use it.

#include <string>

class GameVersion {
public:
    GameVersion() = delete;

    // Loads the version while it is empty (a missing resource leaves it empty and is read again next
    // time), then answers it.
    static const std::string& version();

    static inline std::string sVersion;
};
