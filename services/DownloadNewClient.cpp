/*
 * Drives the client update as one coroutine advanced frame by frame. After settling whether a
 * package is needed and what it is called, it runs rounds, each with a new Download on the same
 * local path, until one round finds the package complete. The URL index and the first-round flag
 * live in the routine between rounds, while transfer progress survives as bytes on disk. Box
 * buttons answer through a shared Consent that the routine polls, and every round calls Finish on
 * its Download before it ends.
 */
#include "services/DownloadNewClient.h"

#include "engine/Color.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Download.h"
#include "foundation/GameConfig.h"
#include "foundation/GamePath.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/TextSplit.h"
#include "foundation/Util.h"
#include "platform/NumberText.h"
#include "platform/android/PluginCatalogue.h"
#include "services/GameVersion.h"
#include "services/JavaBridge.h"
#include "services/Login.h"
#include "services/MessageBox.h"
#include "services/RunningFlag.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <vector>

namespace {

const engine::Color kWhite = engine::Color::White();
const engine::Color kRed = engine::Color::Red();

// A term's text with its "{0}", "{1}", ... filled in; a text that is not a valid format is shown as
// it stands (and logged), so that a broken translation cannot stop the update.
template <typename... A>
std::string Term(std::string_view key, const A&... args) {
    const std::string text = ScriptLocalization::Get(key);
    // With no arguments the text bypasses fmt, so a brace in a translation is shown as it stands
    // instead of raising format_error.
    if constexpr (sizeof...(A) == 0) {
        return text;
    } else {
        try {
            return fmt::format(fmt::runtime(text), args...);
        } catch (const fmt::format_error& e) {
            Util::LogError("DownloadNewClient: the term " + std::string(key) +
                           " cannot be filled in: " + e.what());
            return text;
        }
    }
}

// The players' answer to one consent box. Shared with the box's buttons, which may be pressed after
// the routine has gone.
struct Consent {
    bool ok = false;
    bool fin = false;
};

// Hands the package to the system installer through the plugin; a failed call is logged.
void Install(const std::filesystem::path& localClientPath) {
    try {
        platform::NativeBridge& bridge = JavaBridge::Current();
        const std::vector<platform::JavaValue> path = {localClientPath.string()};
        const std::vector<platform::JavaValue> file = {bridge.NewObject(platform::PluginClass::File, path)};
        // The plugin's answer goes only to the log, so the routine shows its closing box whichever
        // way the call ends.
        const bool result = bridge.CallBool(platform::PluginClass::Util, "InstallNewVersion", file);
        Util::Log(std::string("InstallNewVersion result:") + (result ? "True" : "False"));
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
    }
}

// At most 64 bytes of a text from the server, control characters shown as '?', for one log line.
std::string Printable(std::string_view text) {
    std::string out(text.substr(0, 64));
    for (char& c : out) {
        // Without the cast, a signed char would make bytes from 0x80 up negative, hence below
        // 0x20, and all UTF-8 text beyond ASCII would turn into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return out;
}

} // namespace

std::filesystem::path DownloadNewClient::PatchesDir() {
    const std::filesystem::path root = GamePath::LocalRootPath();
    // An empty root is handed on as empty. Appending to it would give the relative path "Patches",
    // and the routine would delete or fill a folder under the working directory.
    return root.empty() ? root : root / "Patches";
}

std::vector<std::string> DownloadNewClient::ClientUrls() {
    return SplitNonEmpty(GameConfig::serverConfig().Get<std::string>("ClientUrls", "").value_or(""), ';');
}

// "1.2.3" passes; "1/2" fails on the separator, and "1..2" is refused although each of its
// characters is allowed.
bool DownloadNewClient::IsSafeVersionText(std::string_view version) {
    if (version.empty() || version.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(version.begin(), version.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

std::string DownloadNewClient::MiBText(std::int64_t bytes) {
    return platform::FormatSingleFixed(static_cast<float>(bytes) / 1048576.0f, 1);
}

std::string DownloadNewClient::SpeedText(int kibPerSecond) {
    if (kibPerSecond < 512) {
        return std::to_string(kibPerSecond) + "KB";
    }
    return platform::FormatSingleFixed(static_cast<float>(kibPerSecond) / 1024.0f, 1) + "MB";
}

// The alias with its leading :: is needed because, inside this member of Login, the plain name
// DownloadNewClient means the routine itself and not the class.
CSRoutine Login::DownloadNewClient() {
    using Self = ::DownloadNewClient;
    const std::string serverVersion = GameConfig::serverConfig().Get<std::string>("Version", "").value_or("");
    const std::filesystem::path patchesDir = Self::PatchesDir();
    if (patchesDir.empty()) {
        Util::LogError("DownloadNewClient: no persistent data folder for the client package");
        co_return;
    }
    // This is text equality, not an ordering, so a server version older than the client's also
    // leads to a download. Two empty texts match here as well; the empty check below is reached
    // only when the client has a version.
    if (serverVersion == GameVersion::version()) {
        Util::DeleteDirectory(patchesDir);
        co_return;
    }
    if (serverVersion.empty()) {
        // Nothing to update to: the configuration names no version at all.
        LoginState(Term("登录/Android没有新版本号"), kRed);
        Util::LogError("DownloadNewClient: the server configuration names no \"Version\"; the update is "
                       "refused");
        co_return;
    }
    if (!Self::IsSafeVersionText(serverVersion)) {
        // The text becomes part of a file name: one that could leave the folder, or name nothing, is
        // not used.
        LoginState(Term("登录/Android新版本号无效"), kRed);
        Util::LogError("DownloadNewClient: the server's version text \"" + Printable(serverVersion) +
                       "\" cannot name a package file; the update is refused");
        co_return;
    }
    std::error_code failure;
    std::filesystem::create_directories(patchesDir, failure);
    if (failure) {
        Util::LogError("DownloadNewClient: the folder " + patchesDir.string() +
                       " cannot be made: " + failure.message());
    }
    const std::filesystem::path localClientPath = patchesDir / (serverVersion + ".apk");
    std::size_t idx = 0;
    // Stays true until a body download breaks off; a URL without a reply does not change it. It
    // picks between the new-version texts and the interrupted-download texts.
    bool first = true;
    const std::vector<std::string> clientUrls = Self::ClientUrls();
    if (clientUrls.empty()) {
        Util::LogError("DownloadNewClient: the server configuration names no ClientUrls");
        co_return;
    }

    for (;;) {
        LoginState(Term(first ? "登录/Android正在检查新版本" : "登录/Android下载中断检查"), kWhite);
        if (idx >= clientUrls.size()) {
            idx = 0;
        }
        const std::string url = clientUrls[idx];
        auto download = std::make_unique<Download>(url, static_cast<int>(Self::kTimeOut), localClientPath);
        Util::Log("下载补丁包 " + url);
        download->StartGetResponse();

        float waited = 0.0f;
        while (!download->isGetResponse() && !download->error() && waited <= Self::kTimeOut) {
            co_yield nullptr;
            waited += CSThreadCoroutine::deltaTime();
        }
        if (!download->isGetResponse() || download->error()) {
            if (!download->error()) {
                Util::LogWarning("DownloadNewClient: no reply from " + url + " within 5 s");
            }
            // Only a missing or failed reply moves to the next URL; a transfer that breaks off
            // later keeps idx. With two URLs idx goes 0, 1, 2, and 2 wraps to 0 at the top of the
            // loop.
            ++idx;
            download->Finish();
            co_yield DelaySeconds(Self::kRetryDelay);
            continue;
        }

        // A package already whole on disk needs neither consent nor transfer and goes straight to
        // the installer.
        if (!download->isComplete()) {
            const std::int64_t onDisk = download->localFileBytes();
            const std::int64_t toFetch = download->needDownloadBytes();
            // Holds the size of the whole package: 1048576 bytes on disk and 2097152 to fetch give
            // "3.0". It is taken before the transfer starts, so the total shown stays fixed.
            const std::string downloadedMB = Self::MiBText(onDisk + toFetch);
            const auto consent = std::make_shared<Consent>();
            auto onOk = [consent] {
                consent->ok = true;
                consent->fin = true;
            };
            auto onCancel = [consent] {
                consent->fin = true;
            };
            if (first) {
                MessageBox::ShowOkCancel(
                    Term("登录/Android新版本发布"),
                    Term("登录/Android新版本下载确认", serverVersion, Self::MiBText(toFetch)),
                    Self::kFadeTime, onOk, onCancel);
            } else {
                MessageBox::ShowOkCancel("", Term("登录/Android下载中断继续", Self::MiBText(toFetch)),
                                         Self::kFadeTime, onOk, onCancel);
            }
            while (!consent->fin) {
                co_yield nullptr;
            }
            if (!consent->ok) {
                download->Finish();
                LoginState("", kWhite);
                co_return;
            }

            bool timedOut = false;
            {
                RunningFlag downloading(正在下载新版本);
                download->StartDownload();
                float idle = 0.0f;
                // Starting at the full interval writes the first progress line at once.
                float sinceProgress = Self::kProgressInterval;
                std::int64_t lastBytes = download->downloadedBytes();
                while (!download->isDownloaded() && !download->error()) {
                    if (sinceProgress >= Self::kProgressInterval) {
                        sinceProgress = 0.0f;
                        LoginState(
                            Term("登录/Android正在下载",
                                 Self::MiBText(download->localFileBytes() + download->downloadedBytes()),
                                 downloadedMB, Self::SpeedText(download->downloadSpeed())),
                            kWhite);
                    }
                    co_yield nullptr;
                    const float dt = CSThreadCoroutine::deltaTime();
                    sinceProgress += dt;
                    const std::int64_t bytes = download->downloadedBytes();
                    // Any change in the byte count restarts the idle clock, so a slow transfer is
                    // not cut off however long it takes. With frames of 0.5 s, ten idle frames
                    // reach 5.0, which is not yet over the limit; the eleventh ends the wait.
                    if (bytes != lastBytes) {
                        lastBytes = bytes;
                        idle = 0.0f;
                    } else if ((idle += dt) > Self::kTimeOut) {
                        timedOut = true;
                        break;
                    }
                }
                // Reached by finished, failed and timed-out transfers alike, before error() and
                // isComplete() are read below, so both must still answer after Finish.
                download->Finish();
            }
            if (timedOut || download->error() || !download->isComplete()) {
                if (timedOut) {
                    Util::LogWarning("DownloadNewClient: no data from " + url + " for 5 s");
                } else if (!download->error()) {
                    // A reply without a length that merely ended proves nothing: ask the server again,
                    // which answers 416 with the size for a whole file.
                    Util::LogWarning("DownloadNewClient: the download from " + url +
                                     " ended without proof that the package is whole");
                }
                // No delay is needed before this retry: the next round asks the player again
                // before it transfers anything, unless its reply shows the file to be complete.
                first = false;
                continue;
            }
        }
        // After a body download this is the second Finish on the same object, so Finish has to
        // tolerate being repeated.
        download->Finish();
        break;
    }

    Install(localClientPath);
    co_yield DelaySeconds(Self::kInstallBoxDelay);
    MessageBox::ShowMessage("", Term("登录/Android无法自动安装", localClientPath.string()), Self::kFadeTime);
    // The system installer takes over from here; the configuration flow does not go on.
    for (;;) {
        co_yield DelaySeconds(3600.0f);
    }
}
