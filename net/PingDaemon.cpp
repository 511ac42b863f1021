/*
 * Runs ping tests on request and reports their times together with the relay states. A request
 * waits in a queue until the routine's next pass turns it into a PingTask, whose constructor
 * starts the first pings; later passes collect the times until the task ends and its answer is
 * sent. Queue, tasks, routine and sender live in one static state without a lock, so everything
 * here has to stay on one thread.
 */
#include "net/PingDaemon.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Config.h"
#include "foundation/DelaySeconds.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/GameConfig.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/MsgHandle.h"

#include <string_view>

namespace {

struct DaemonState {
    std::vector<PingDaemon::PingTask> pingTasks;
    std::vector<std::pair<std::string, std::string>> taskInfos;
    // Also marks the daemon as created: while it is set, AddPingTaskInfo only queues. Reset clears
    // it, so the next request starts a new routine.
    std::shared_ptr<CSThreadCoroutine::Proxy> routine;
    PingDaemon::Sender sender;
};

DaemonState& State() {
    static DaemonState state;
    return state;
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and text without a bar gives one part.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        parts.emplace_back(
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) {
            return parts;
        }
        start = bar + 1;
    }
}

} // namespace

PingDaemon::PingTask::PingTask(std::string id_, std::vector<std::string> adds_)
    : id(std::move(id_))
    , adds(std::move(adds_))
    , date(platform::DateTime::Now()) {
    const auto pinger = platform::CurrentPinger();
    // adds, pingResults and pings share one index per address, and Drive relies on that.
    for (const std::string& address : adds) {
        pingResults.push_back(std::make_shared<Msgs::PingResult>(address, 0, 0, 0));
        pings.push_back(pinger->Start(address));
    }
}

void PingDaemon::PingTask::Drive() {
    for (std::size_t i = 0; i < pings.size(); ++i) {
        if (!pings[i] || !pings[i]->isDone()) {
            continue;
        }
        Msgs::PingResult& result = *pingResults[i];
        const int time = pings[i]->time();
        // Zero marks a free slot, so times of 30, 32 and 29 fill time1, time2 and time3 in turn. A
        // ping that reports 0 leaves its slot free, and another ping follows.
        if (result.time1 == 0) {
            result.time1 = time;
        } else if (result.time2 == 0) {
            result.time2 = time;
        } else if (result.time3 == 0) {
            result.time3 = time;
        }
        // The finished ping is dropped so that the next pass cannot count it twice. Once time3 is
        // filled the entry stays null and Drive skips it.
        pings[i].reset();
        if (result.time3 == 0) {
            pings[i] = platform::CurrentPinger()->Start(adds[i]);
        }
    }
}

bool PingDaemon::PingTask::isEnd() const {
    // The time limit comes first, so an address that never yields three times cannot hold the task
    // open.
    if ((platform::DateTime::Now() - date).TotalSeconds() > kTestSeconds) {
        return true;
    }
    for (const auto& result : pingResults) {
        if (result->time3 == 0) {
            return false;
        }
    }
    return true;
}

void PingDaemon::PingTask::DestroyPing() {
    for (auto& ping : pings) {
        ping.reset();
    }
}

void PingDaemon::HandleCmdStartPing(const std::shared_ptr<Msg>& msg) {
    const auto request = std::dynamic_pointer_cast<Msgs::CmdStartPing>(msg);
    if (!request) {
        return;
    }
    const std::string addrs = GameConfig::serverConfig().Get<std::string>("PingAddrs").value_or("");
    if (addrs.empty()) {
        return;
    }
    AddPingTaskInfo(request->id.value_or(""), addrs);
}

bool PingDaemon::BindHandlers() {
    return MsgHandle::Bind("PingDaemon.HandleCmdStartPing", &PingDaemon::HandleCmdStartPing);
}

void PingDaemon::AddPingTaskInfo(std::string id, std::string addrs) {
    auto& state = State();
    if (!state.routine) {
        // Without a running engine no object is made, yet the routine still starts: its owner is
        // neverDestroy(), not the component.
        if (engine::Engine::TryCurrent() != nullptr) {
            auto object = DestroyDontDestroy::Create("PingDaemon");
            if (!object->GetComponent<PingDaemon>()) {
                object->AddComponent<PingDaemon>();
            }
        }
        state.routine = CSThreadCoroutine::StartCoroutine(PingIP(), CSThreadCoroutine::neverDestroy());
    }
    state.taskInfos.emplace_back(std::move(id), std::move(addrs));
}

void PingDaemon::SetSender(Sender sender) {
    State().sender = std::move(sender);
}

void PingDaemon::WorkPass() {
    auto& state = State();
    for (auto& [id, addrs] : state.taskInfos) {
        state.pingTasks.emplace_back(id, Split(addrs));
    }
    state.taskInfos.clear();
    // Going from last to first lets a task be erased mid-loop: with tasks 0, 1 and 2, erasing 1
    // moves only task 2, which has already been driven.
    for (std::size_t i = state.pingTasks.size(); i-- > 0;) {
        PingTask& task = state.pingTasks[i];
        task.Drive();
        if (!task.isEnd()) {
            continue;
        }
        auto answer = std::make_shared<Msgs::ReqPingResult>(task.id, task.pingResults,
                                                            NetworkDelegateExplorer::GetTcpDelegateStates());
        if (state.sender) {
            state.sender(answer);
        } else {
            NetworkClient::Send(answer);
        }
        task.DestroyPing();
        // The reference `task` is no longer valid after this, so the answer has to be built and
        // sent before it.
        state.pingTasks.erase(state.pingTasks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CSRoutine PingDaemon::PingIP() {
    for (;;) {
        auto& state = State();
        // With nothing to do the routine yields without a delay; kPassSeconds only spaces out
        // passes that had work.
        if (state.taskInfos.empty() && state.pingTasks.empty()) {
            co_yield nullptr;
            continue;
        }
        WorkPass();
        co_yield DelaySeconds(kPassSeconds);
    }
}

std::size_t PingDaemon::taskCount() {
    return State().pingTasks.size();
}

void PingDaemon::Reset() {
    auto& state = State();
    if (state.routine) {
        CSThreadCoroutine::StopCoroutine(state.routine);
        state.routine.reset();
    }
    state.pingTasks.clear();
    state.taskInfos.clear();
    state.sender = nullptr;
}
