#pragma once

// DownloadNewClient: the parts of the client update (Login::DownloadNewClient) that stand on their own:
// where the package goes, which version texts may name it, and how sizes and speeds are shown.
//
// The routine itself, a step of Login's configuration flow:
//   - the server's "Version" equals the client's: the "Patches" folder of the persistent data folder
//     is removed with any package left in it, and the step ends without touching the network;
//   - otherwise the package "Patches/<version>.apk" is fetched from the server's "ClientUrls" (";"
//     separated) through a resumable Download: a URL that does not answer within 5 s, or fails, gives
//     way to the next one 1 s later (after the last comes the first again); the player is asked before
//     every body download; a download that stops (5 s without data, an error, or an end that does not
//     prove the file whole) asks again and resumes from the bytes on disk;
//   - a package that is verifiably complete goes to the system installer through the Java bridge, a
//     box then says where it lies, and the step never ends (the installer takes over).
// A version text that could not be a plain file name refuses the update. Every time-out is measured in
// the engine's frame time. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class DownloadNewClient {
public:
    DownloadNewClient() = delete;

    static constexpr float kTimeOut = 5.0f;          // no reply, or no data, for this long
    static constexpr float kRetryDelay = 1.0f;       // before the next URL
    static constexpr float kProgressInterval = 0.1f; // between progress lines
    static constexpr float kInstallBoxDelay = 1.0f;  // after the installer call
    static constexpr float kFadeTime = 0.1f;         // of every box

    // GamePath::LocalRootPath()/"Patches"; empty without a persistent data folder.
    static std::filesystem::path PatchesDir();
    // The server configuration's "ClientUrls", empty entries dropped.
    static std::vector<std::string> ClientUrls();

    // A version text that may become a file name: not empty, only ASCII letters, digits, '.', '_' and
    // '-', and no "..".
    static bool IsSafeVersionText(std::string_view version);

    // Bytes as MiB with one decimal ("1.5" for 1572864).
    static std::string MiBText(std::int64_t bytes);
    // A download speed in KiB per second: below 512 the whole KiB followed by "KB" ("511KB"), else MiB
    // with one decimal followed by "MB" ("0.5MB" for 512).
    static std::string SpeedText(int kibPerSecond);
};
