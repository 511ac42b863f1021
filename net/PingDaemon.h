#pragma once

// PingDaemon: the network tests the game server asks for with CmdStartPing. Each request pings every
// address of the server-configuration key "PingAddrs" ("|"-separated) three times, one ping after
// another, and answers with ReqPingResult: the three times of each address (0 where none was
// measured) and the relay ranking of the moment. A test ends when every address has three times, or
// after 7 seconds on the local clock with what it has.
//
// The daemon exists from the first request on: its routine runs on the main thread's scheduler for the
// rest of the process, one work pass every 0.2 s. Main thread only.

#include "engine/Component.h"
#include "foundation/CSRoutine.h"
#include "net/messages/MatchMsgs.h"
#include "platform/DateTime.h"
#include "platform/ping/Pinger.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Msg;

class PingDaemon final : public engine::Component {
public:
    class PingTask {
    public:
        PingTask() = default;
        // One result (the address, times 0) and one ping per address; `date` is now on the local clock.
        PingTask(std::string id, std::vector<std::string> adds);
        PingTask(PingTask&&) = default;
        PingTask& operator=(PingTask&&) = default;
        ~PingTask() { DestroyPing(); }

        // Takes the time of every finished ping and starts the next one of its address.
        void Drive();
        bool isEnd() const;
        void DestroyPing();

        std::string id;
        std::vector<std::string> adds;
        std::vector<std::shared_ptr<Msgs::PingResult>> pingResults;
        std::vector<std::unique_ptr<platform::Ping>> pings;
        platform::DateTime date;
    };

    static constexpr double kTestSeconds = 7.0;
    static constexpr float kPassSeconds = 0.2f;

    // The global handler of CmdStartPing: with "PingAddrs" set, queues a test for the request's id.
    static void HandleCmdStartPing(const std::shared_ptr<Msg>& msg);
    // Binds HandleCmdStartPing to its slot (start-up, after the catalogue is loaded).
    static bool BindHandlers();
    // Queues a test; the first call creates the daemon.
    static void AddPingTaskInfo(std::string id, std::string addrs);

    // Where the answers go: the main-server link (NetworkClient::Send) unless replaced.
    using Sender = std::function<void(const std::shared_ptr<Msg>&)>;
    static void SetSender(Sender sender);

    // One work pass of the routine: new tests from the queue, then every test driven, the finished ones
    // answered and removed (last to first).
    static void WorkPass();
    // Tests in progress.
    static std::size_t taskCount();
    // Stops the routine and forgets every test and request (tools and tests).
    static void Reset();

private:
    static CSRoutine PingIP();
};
