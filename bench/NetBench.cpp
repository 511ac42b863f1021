// The links over loopback TCP: the round trip of one small message through the hub (send, echo,
// decode on a socket thread, dispatch on the next pass), and the throughput of 10,000 messages, each
// with the allocations per message of the whole process.

#include "AllocationCount.h"
#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/ClientConnection.h"
#include "net/TcpClientLink.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "tools/testpeers/LoopbackPeers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr const char* kNoticeHandler = "UISystemNotice.HandleCmdSystemNotice";

// A hub whose main-server link is connected to an echo peer, and a count of the messages that came back.
class EchoLink {
public:
    EchoLink() {
        Msg::ResetRegistry();
        Msg::Init();
        CSThreadCoroutine::Init();
        MsgHandle::Bind(kNoticeHandler, [this](const std::shared_ptr<Msg>&) { ++mReceived; });
        mHub = CSNew<ClientConnection>();
        mHub->onTcpConnected.Add([this](bool ok) { mConnected = ok; });
        mHub->ConnectTcp("127.0.0.1", mPeer.port());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!mConnected && std::chrono::steady_clock::now() < giveUp) {
            Pass();
        }
    }
    ~EchoLink() {
        MsgHandle::Bind(kNoticeHandler, nullptr);
        mHub->Destroy();
        CSThreadCoroutine::StopAllCoroutines();
        Msg::ResetRegistry();
    }

    bool connected() const { return mConnected; }
    void Send(const std::shared_ptr<Msg>& msg) { mHub->Send(msg); }
    // Passes until `count` messages in all have come back; false when the link broke.
    bool PassUntilReceived(long count) {
        while (mReceived < count) {
            if (!mHub->tcpConnection()) {
                return false;
            }
            Pass();
        }
        return true;
    }
    long received() const { return mReceived; }

private:
    void Pass() {
        mTime += 1.0 / 60.0;
        CSThreadCoroutine::Drive(mTime, 1.0f / 60.0f);
    }

    testpeers::TcpEchoPeer mPeer;
    CSRef<ClientConnection> mHub;
    bool mConnected = false;
    long mReceived = 0;
    double mTime = 0.0;
};

void BM_TcpRoundTrip(benchmark::State& state) {
    EchoLink link;
    if (!link.connected()) {
        state.SkipWithError("no connection");
        return;
    }
    const long before = static_cast<long>(AllocationCount());
    long sent = 0;
    for (auto _ : state) {
        link.Send(std::make_shared<Msgs::CmdSystemNotice>(std::string("ping")));
        if (!link.PassUntilReceived(++sent)) {
            state.SkipWithError("link lost");
            return;
        }
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(static_cast<long>(AllocationCount()) - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TcpRoundTrip)->UseRealTime();

void BM_TcpThroughput10000(benchmark::State& state) {
    constexpr long kMessages = 10000;
    EchoLink link;
    if (!link.connected()) {
        state.SkipWithError("no connection");
        return;
    }
    const auto msg = std::make_shared<Msgs::CmdSystemNotice>(std::string("a small message"));
    const long before = static_cast<long>(AllocationCount());
    long sent = 0;
    for (auto _ : state) {
        for (long i = 0; i < kMessages; ++i) {
            link.Send(msg);
        }
        sent += kMessages;
        if (!link.PassUntilReceived(sent)) {
            state.SkipWithError("link lost");
            return;
        }
    }
    state.SetItemsProcessed(sent);
    state.counters["allocs_per_msg"] = benchmark::Counter(
        static_cast<double>(static_cast<long>(AllocationCount()) - before) / static_cast<double>(sent));
}
BENCHMARK(BM_TcpThroughput10000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
