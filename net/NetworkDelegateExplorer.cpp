#include "net/NetworkDelegateExplorer.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/Config.h"
#include "foundation/DelaySeconds.h"
#include "foundation/GameConfig.h"
#include "foundation/ServerConfigObserver.h"
#include "foundation/Util.h"
#include "net/DelegateAgent.h"
#include "net/NetworkUtil.h"
#include "net/SocketThreads.h"
#include "net/messages/MatchMsgs.h"
#include "platform/NumberText.h"

#include <re2/re2.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

using Agent = NetworkDelegateExplorer::DelegateAgent;

struct ExplorerState {
    // Main thread only.
    std::vector<std::shared_ptr<Agent>> rawDelegateAgents;
    std::optional<std::string> gsIp;
    int gsPort = 0;
    std::shared_ptr<SocketThreads> probeThreads;

    // The list in use, under its lock.
    std::mutex delegateAgentsLock;
    std::vector<std::shared_ptr<Agent>> delegateAgents;
};

ExplorerState& State() {
    static ExplorerState state;
    return state;
}

std::shared_ptr<SocketThreads> ProbeThreads() {
    auto& state = State();
    if (!state.probeThreads) {
        state.probeThreads = std::make_shared<SocketThreads>(1);
    }
    return state.probeThreads;
}

void CloseAll(const std::vector<std::shared_ptr<Agent>>& agents) {
    for (const auto& agent : agents) {
        agent->Close();
    }
}

// A refresh whose download failed hands over an empty table: none of the keys is there.
bool IsEmptyConfig(const Config& config) {
    return !config.Get<std::string>("DelegateList") && !config.Get<std::string>("GsIp") &&
           !config.Get<std::string>("GsPort");
}

} // namespace

void NetworkDelegateExplorer::Init(const Config& serverCfg) {
    // The relays' authentication pattern is a local setting; without it the built-in one stands.
    if (const auto pattern = GameConfig::localConfig().Get<std::string>(kMagicPatternKey)) {
        Msgs::ReqNetworkDelegate::SetMagicPattern(*pattern);
    }
    UpdateTcpDelegateDst(serverCfg);
    UpdateDelegateList(serverCfg);
    Util::Log("NetworkDelegateExplorer Init.");
}

void NetworkDelegateExplorer::UpdateTcpDelegateDst(const Config& config) {
    auto& state = State();
    state.gsIp = config.Get<std::string>("GsIp").value_or(NetworkUtil::GetLocalIP());
    state.gsPort = platform::ParseInt32(config.Get<std::string>("GsPort").value_or("9000"));
}

void NetworkDelegateExplorer::ParseDelegateList(std::string_view value, std::vector<RelayEntry>& entries) {
    static const RE2 pattern(R"(([^:,\s]+):(\d+):(\d+))");
    re2::StringPiece input(value.data(), value.size());
    std::string ip;
    std::string authPort;
    std::string pingPort;
    std::size_t taken = 0;
    while (RE2::FindAndConsume(&input, pattern, &ip, &authPort, &pingPort)) {
        if (taken == kMaxRelays) {
            Util::LogWarning("DelegateList: more than " + std::to_string(kMaxRelays) +
                             " relays, the rest are ignored");
            return;
        }
        if (!IPEndPoint::Parse(ip, 0)) {
            throw std::invalid_argument("DelegateList: " + ip + " is no numeric address");
        }
        entries.push_back(RelayEntry{ip, platform::ParseInt32(authPort), platform::ParseInt32(pingPort)});
        ++taken;
    }
}

void NetworkDelegateExplorer::UpdateDelegateList(const Config& config) {
    auto& state = State();
    std::vector<std::shared_ptr<Agent>> old = std::move(state.rawDelegateAgents);
    state.rawDelegateAgents.clear();
    CloseAll(old);

    std::vector<RelayEntry> entries;
    std::exception_ptr failure;
    try {
        ParseDelegateList(config.Get<std::string>("DelegateList").value_or(""), entries);
    } catch (const std::exception&) {
        failure = std::current_exception(); // the entries before the bad one are still probed
    }
    for (const RelayEntry& entry : entries) {
        auto agent = std::make_shared<Agent>(entry.ip, entry.authPort, entry.pingPort);
        agent->Start(ProbeThreads());
        state.rawDelegateAgents.push_back(std::move(agent));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::optional<IPEndPoint> NetworkDelegateExplorer::GetTcpDelegateDst() {
    const auto& state = State();
    if (!state.gsIp) {
        return std::nullopt;
    }
    auto dst = IPEndPoint::Parse(*state.gsIp, state.gsPort);
    if (!dst) {
        Util::LogError("NetworkDelegateExplorer: " + *state.gsIp + " is no main-server address.");
    }
    return dst;
}

std::optional<IPEndPoint> NetworkDelegateExplorer::ChooseDelegate(double maxMagicValue) {
    auto& state = State();
    std::shared_ptr<Agent> chosen;
    {
        std::lock_guard lock(state.delegateAgentsLock);
        auto& agents = state.delegateAgents;
        const auto found = std::find_if(agents.begin(), agents.end(), [maxMagicValue](const auto& agent) {
            return agent->GetMagicValue() <= maxMagicValue;
        });
        if (found != agents.end()) {
            chosen = *found;
            agents.erase(found);
            agents.push_back(chosen);
        }
    }
    return chosen ? chosen->GetTcpDelegateEndPoint() : std::nullopt;
}

std::optional<IPEndPoint> NetworkDelegateExplorer::GetTcpDelegate() {
    return ChooseDelegate(TcpDelegateMaxMagicValue);
}

std::optional<IPEndPoint> NetworkDelegateExplorer::GetUdpDelegate() {
    return ChooseDelegate(UdpDelegateMaxMagicValue);
}

std::string NetworkDelegateExplorer::GetTcpDelegateStates() {
    auto& state = State();
    std::lock_guard lock(state.delegateAgentsLock);
    std::string text;
    for (const auto& agent : state.delegateAgents) {
        if (!text.empty()) {
            text += ",";
        }
        text += platform::FormatDoubleGeneral(agent->GetMagicValue()) + "->" + agent->ip() + ":" +
                std::to_string(agent->authPort());
    }
    return text;
}

void NetworkDelegateExplorer::ProbePass() {
    auto& state = State();
    if (state.rawDelegateAgents.empty()) {
        return;
    }
    bool finished = true;
    for (const auto& agent : state.rawDelegateAgents) {
        if (agent->QueryQos()) {
            finished = false;
        }
    }
    if (!finished) {
        return;
    }
    std::vector<std::shared_ptr<Agent>> previous;
    {
        std::lock_guard lock(state.delegateAgentsLock);
        previous = std::move(state.delegateAgents);
        std::vector<std::pair<double, std::shared_ptr<Agent>>> scored;
        for (auto& agent : state.rawDelegateAgents) {
            scored.emplace_back(agent->GetMagicValue(), std::move(agent));
        }
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        state.delegateAgents.clear();
        for (auto& [score, agent] : scored) {
            state.delegateAgents.push_back(std::move(agent));
        }
        state.rawDelegateAgents.clear();
    }
    CloseAll(previous);
    CSThreadCoroutine::StartCoroutine(UpdateConfig(), CSThreadCoroutine::neverDestroy());
}

CSRoutine NetworkDelegateExplorer::Update() {
    for (;;) {
        ProbePass();
        co_yield nullptr;
    }
}

CSRoutine NetworkDelegateExplorer::UpdateConfig() {
    co_yield DelaySeconds(kRefreshSeconds);
    ServerConfigObserver::UpdateConfig([](std::shared_ptr<const Config> config) {
        if (config) {
            OnRefreshedConfig(*config);
        }
    });
}

void NetworkDelegateExplorer::OnRefreshedConfig(const Config& config) {
    if (IsEmptyConfig(config)) {
        // The download failed: keep the relays and the destination we have, and try again later.
        Util::LogWarning("NetworkDelegateExplorer: the server configuration could not be refreshed; the "
                         "relay list is kept.");
        CSThreadCoroutine::StartCoroutine(UpdateConfig(), CSThreadCoroutine::neverDestroy());
        return;
    }
    UpdateDelegateList(config);
    UpdateTcpDelegateDst(config);
}

std::vector<std::shared_ptr<Agent>> NetworkDelegateExplorer::rawDelegateAgents() {
    return State().rawDelegateAgents;
}

std::vector<std::shared_ptr<Agent>> NetworkDelegateExplorer::delegateAgents() {
    auto& state = State();
    std::lock_guard lock(state.delegateAgentsLock);
    return state.delegateAgents;
}

void NetworkDelegateExplorer::Reset() {
    auto& state = State();
    CloseAll(state.rawDelegateAgents);
    state.rawDelegateAgents.clear();
    {
        std::lock_guard lock(state.delegateAgentsLock);
        CloseAll(state.delegateAgents);
        state.delegateAgents.clear();
    }
    state.gsIp.reset();
    state.gsPort = 0;
    if (state.probeThreads) {
        state.probeThreads->Stop();
        state.probeThreads.reset();
    }
}
