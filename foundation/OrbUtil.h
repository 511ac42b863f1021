#pragma once

// OrbUtil: the static helpers between the game's own values and the engine's scene, interface and
// preference services. Here: the device identity, kept in the persistent preference "DeviceUUID" (the
// account of the device login; the binding screens store the identity the server hands out).
//
// Main thread only. The identity is a credential: nothing here writes it to a log.

#include <string>
#include <string_view>

class OrbUtil {
public:
    OrbUtil() = delete;

    static constexpr std::string_view kDeviceUUIDKey = "DeviceUUID";

    // The stored device identity; empty when none is stored (or no engine runs).
    static std::string GetDeviceUUID();
    // Stores the device identity; the preferences are written out at the end of the frame.
    static void SetDeviceUUID(std::string_view account);
};
