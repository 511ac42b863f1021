#pragma once

// NetworkDelegateExplorer::DelegateAgent: one relay of the server configuration with its probe link
// and its series of 30 probes. The relay echoes every probe on its ping port; the score is read from
// the answered probes at every use (lower is better).
//
// A probe link that closes (a datagram that did not decode, a socket error) ends the relay's series:
// the probes it could not send count as lost, so a broken relay neither holds the series open for
// ever nor scores as a quick one.

#include "net/NetworkDelegateExplorer.h"
#include "platform/DateTime.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

class Msg;
class SocketThreads;
class UdpConnection;

class NetworkDelegateExplorer::DelegateAgent : public std::enable_shared_from_this<DelegateAgent> {
public:
    static constexpr int MaxOrder = 30;

    // What is kept of one probe: its send time and, once echoed, the echo's arrival.
    struct ProbeRecord {
        platform::DateTime sendDateTime;
        std::optional<platform::DateTime> recvDateTime;
    };

    // Stores the three values; the probe link is made by Start.
    DelegateAgent(std::string ip, int authPort, int pingPort);
    ~DelegateAgent();
    DelegateAgent(const DelegateAgent&) = delete;
    DelegateAgent& operator=(const DelegateAgent&) = delete;

    // Makes and starts the probe link to (ip, ping port), bound to the any-address of its family. A link
    // that cannot be made is logged; the relay then ends its series at the first probe, all lost.
    void Start(std::shared_ptr<SocketThreads> threads);
    // Closes the probe link.
    void Close();

    // Sends the next probe; false once the series is over.
    bool QueryQos();
    double GetMagicValue() const;
    std::optional<IPEndPoint> GetTcpDelegateEndPoint() const;
    std::optional<IPEndPoint> GetUdpDelegateEndPoint() const { return GetTcpDelegateEndPoint(); }
    void ReSet();

    // The echo of a probe (socket thread).
    void OnReceiveMsg(const std::shared_ptr<Msg>& msg);

    // The score of a series: 1.0 for a probe not answered or answered after more than 400 ms, 0.9 over
    // 300 ms, 0.7 over 200 ms, 0.5 over 100 ms, 0.3 over 70 ms, else 0, summed over the sent probes.
    // The whole latency counts: an echo 1.2 s late is lost, not 200 ms.
    static double Score(std::span<const ProbeRecord> sent);

    const std::string& ip() const noexcept { return mDelegateServerIp; }
    int authPort() const noexcept { return mDelegateAuthPort; }
    int pingPort() const noexcept { return mDelegatePingPort; }
    int order() const;

private:
    const std::string mDelegateServerIp;
    const int mDelegateAuthPort;
    const int mDelegatePingPort;
    std::shared_ptr<UdpConnection> mUc;

    mutable std::mutex mRecordLock; // the records and mOrder: written by the echo's socket thread
    int mOrder = 0;
    std::array<ProbeRecord, MaxOrder> mReqDelegateStates{};
};
