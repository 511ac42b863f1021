/*
 * Asks the Java plugin for network state and identifiers, and turns a failed call into a fallback
 * value. GetDeviceUUID puts a stored identity on top of this: it prefers the one kept by OrbUtil
 * and asks the plugin only when that is empty. GetPlatformInfo skips the store and queries the
 * plugin directly, so its identifier can differ from the stored one.
 */
#include "services/PlatformUtil.h"

#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "platform/android/PluginCatalogue.h"
#include "services/JavaBridge.h"

#include <openssl/rand.h>

#include <array>
#include <exception>
#include <random>

namespace {

// Only an exception leads to the random identifier; a null from the plugin is passed on as
// nullopt, and the caller chooses what to put in its place.
std::optional<std::string> IdentifierOrRandom(std::string_view method) {
    try {
        return JavaBridge::Current().CallString(platform::PluginClass::Util, method);
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
        return PlatformUtil::NewRandomIdentifier();
    }
}

} // namespace

std::string PlatformUtil::GetNetworkState() {
    try {
        // A null answer becomes an empty text, which keeps it apart from the "Exception" of a
        // failed call.
        return JavaBridge::Current().CallString(platform::PluginClass::Util, "GetNetworkState").value_or("");
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
        return std::string(kNetworkStateFailed);
    }
}

std::optional<std::string> PlatformUtil::GetPluginDeviceUUID() {
    return IdentifierOrRandom("GetDeviceUUID");
}

std::optional<std::string> PlatformUtil::GetSERIAL() {
    return IdentifierOrRandom("GetUUid");
}

PlatformUtil::PlatformInfo PlatformUtil::GetPlatformInfo() {
    PlatformInfo info;
    info.emplace_back("DeviceUUID", GetPluginDeviceUUID().value_or(std::string(kNullIdentifier)));
    info.emplace_back("SERIAL", GetSERIAL().value_or(std::string(kNullIdentifier)));
    info.emplace_back("Platform", std::string(kPlatform));
    return info;
}

std::string PlatformUtil::GetDeviceUUID() {
    if (std::string stored = OrbUtil::GetDeviceUUID(); !stored.empty()) {
        return stored;
    }
    std::string identifier = GetPluginDeviceUUID().value_or(NewRandomIdentifier());
    // Stored so that later calls answer the same identity, even when this one was random.
    OrbUtil::SetDeviceUUID(identifier);
    // Reads the value back to learn whether the write took hold. If not, the identifier is still
    // answered, but a later call may produce another.
    if (OrbUtil::GetDeviceUUID().empty()) {
        // The identifier itself stays out of the line: the error goes to the server.
        std::string platform;
        for (const auto& [key, value] : GetPlatformInfo()) {
            if (key == "Platform") {
                platform = value;
            }
        }
        Util::LogError(
            "PlatformUtil.GetDeviceUUID: the preference \"DeviceUUID\" was not written (Platform " +
            platform + ")");
    }
    return identifier;
}

std::string PlatformUtil::NewRandomIdentifier() {
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes answers 1 on success; otherwise the bytes are filled again from
    // std::random_device, using the low eight bits of each draw.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    // Replaces the high four bits and keeps the low ones: 0x3A becomes 0x4A, so the 13th digit is
    // always 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Replaces the top two bits: 0xF1 becomes 0xB1, so the 17th digit is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const unsigned char byte : bytes) {
        // High half first, so 0x4A is written as "4a"; 16 bytes give 32 digits.
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}
