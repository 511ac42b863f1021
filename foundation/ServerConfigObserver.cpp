#include "foundation/ServerConfigObserver.h"

#include "foundation/CSRoutine.h"
#include "foundation/CSSemaphore.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/ConfigRedaction.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "foundation/WWWEx.h"
#include "platform/BoundedJson.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace {

constexpr float kDaemonPauseSeconds = 10.0f;
constexpr int kRequestWaitSeconds = 3600;
constexpr float kFirstTimeOutSeconds = 4.0f;
constexpr float kTimeOutStepSeconds = 1.0f;
constexpr float kLastTimeOutSeconds = 6.0f;

struct Observer {
    std::optional<std::vector<std::string>> mCfgurls; // absent until SetCfgUrls
    CSSemaphore mSmp{0, 1};
    std::vector<ServerConfigObserver::ConfigAction> mActions;
    std::shared_ptr<CSThreadCoroutine::Proxy> daemon;
};

Observer& State() {
    static Observer observer;
    return observer;
}

CSRoutine DownloadServerConfig() {
    Observer& s = State();
    if (!s.mCfgurls) {
        co_return; // the daemon tries again after its pause
    }
    while (s.mActions.empty()) {
        co_yield s.mSmp.WaitOne(kRequestWaitSeconds);
    }

    const auto result = std::make_shared<Config>();
    float timeOut = kFirstTimeOutSeconds;
    const std::vector<std::string> urls = s.mCfgurls.value_or(std::vector<std::string>{});
    for (const std::string& url : urls) {
        WWWEx www(url, 0, timeOut);
        www.Start();
        while (!www.isDone()) {
            co_yield nullptr;
        }
        if (www.error().empty() && www.www()) {
            const std::string& body = www.www()->text();
            Util::Log("成功获取服务器配置 " + url + "\n" + ConfigRedaction::RedactJson(body));
            // Parsed without exceptions and within bounds: the parser's messages quote the text.
            const auto json =
                platform::ParseBoundedJson<nlohmann::ordered_json>(body, platform::kServerConfigJson);
            bool formatError = !json;
            if (json && json->is_object()) {
                try {
                    result->SetContent(*json);
                } catch (...) {
                    Util::LogException(std::current_exception()); // the table's own text
                    formatError = true;
                }
            }
            if (!formatError) {
                break;
            }
            Util::Log("配置文件格式错误");
            continue; // the next URL, with the same time-out
        }
        timeOut = std::min(timeOut + kTimeOutStepSeconds, kLastTimeOutSeconds);
        Util::Log("下载服务器配置失败 url=" + url + ", error=" + www.error());
    }

    // Requests made by the actions themselves wait for the next pass.
    const std::vector<ServerConfigObserver::ConfigAction> actions = std::exchange(s.mActions, {});
    const std::shared_ptr<const Config> delivered = result;
    for (const auto& action : actions) {
        Listener::Fire(action, delivered);
    }
}

CSRoutine Daemon() {
    for (;;) {
        co_yield DelaySeconds(kDaemonPauseSeconds);
        co_yield CSThreadCoroutine::StartCoroutine(DownloadServerConfig(), CSThreadCoroutine::neverDestroy());
    }
}

// Starts the daemon on first use, and again should something have stopped it.
void EnsureDaemon() {
    Observer& s = State();
    if (!s.daemon || s.daemon->isFinished()) {
        s.daemon = CSThreadCoroutine::StartCoroutine(Daemon(), CSThreadCoroutine::neverDestroy());
    }
}

} // namespace

void ServerConfigObserver::SetCfgUrls(std::vector<std::string> cfgurls) {
    EnsureDaemon();
    State().mCfgurls = std::move(cfgurls);
}

void ServerConfigObserver::UpdateConfig(ConfigAction action) {
    EnsureDaemon();
    Observer& s = State();
    if (!s.mCfgurls) {
        Listener::Fire(action, std::shared_ptr<const Config>(std::make_shared<Config>()));
        return;
    }
    s.mActions.push_back(std::move(action));
    s.mSmp.Release();
}
