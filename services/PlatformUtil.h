#pragma once

// PlatformUtil: the phone's network state and device identifiers, through the plugin class
// com.Tessel.Sdk.Util, and the platform description sent with every new account.
//
// Every plugin call is guarded: a failure (no plugin, as on the desktop, or the Java side threw) is
// logged and answered with a fallback: "Exception" for the network state, a new random identifier
// (32 lower-case hexadecimal digits) for the device identifiers. Device identifiers are credentials
// of the device login and never reach a log line. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PlatformUtil {
public:
    PlatformUtil() = delete;

    // Entries in order: "DeviceUUID", "SERIAL", "Platform".
    using PlatformInfo = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view kNetworkStateFailed = "Exception";
    // What GetPlatformInfo sends for an identifier the plugin answered as null (the wire's spelling).
    static constexpr std::string_view kNullIdentifier = "emtry";
    static constexpr std::string_view kPlatform = "Android";

    // The plugin's text for the network state, unchanged; "Exception" when the call fails.
    static std::string GetNetworkState();
    // The plugin's device identifier (null when it answered null); a random identifier when the call
    // fails.
    static std::optional<std::string> GetPluginDeviceUUID();
    // The plugin's serial (GetUUid); the same fallback.
    static std::optional<std::string> GetSERIAL();
    // "DeviceUUID" = GetPluginDeviceUUID, "SERIAL" = GetSERIAL (null ones as "emtry"), "Platform" =
    // "Android". Asks the plugin again on every call.
    static PlatformInfo GetPlatformInfo();
    // The stored device identity ("DeviceUUID"); when none is stored, the plugin's identifier (random
    // when null) is stored and answered.
    static std::string GetDeviceUUID();
    static std::string GetLocation() { return "Unknown"; }

    // A new random identifier: a version-4 GUID as 32 lower-case hexadecimal digits.
    static std::string NewRandomIdentifier();
};
