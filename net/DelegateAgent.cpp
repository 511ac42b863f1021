/*
 * Measures one relay by sending it numbered UDP probes and timing their echoes. QueryQos sends at
 * most one probe per call and records its send time, OnReceiveMsg adds the arrival time on the
 * socket thread, and GetMagicValue turns the records into a score. The record lock covers the
 * records and the count of probes sent, which is also the next probe's number.
 */
#include "net/DelegateAgent.h"

#include "foundation/Util.h"
#include "net/UdpConnection.h"
#include "net/messages/MatchMsgs.h"

#include <exception>
#include <utility>

using Agent = NetworkDelegateExplorer::DelegateAgent;

Agent::DelegateAgent(std::string ip, int authPort, int pingPort)
    : mDelegateServerIp(std::move(ip))
    , mDelegateAuthPort(authPort)
    , mDelegatePingPort(pingPort) {}

Agent::~DelegateAgent() {
    Close();
}

void Agent::Start(std::shared_ptr<SocketThreads> threads) {
    const auto remote = IPEndPoint::Parse(mDelegateServerIp, mDelegatePingPort);
    if (!remote) {
        Util::LogError("DelegateAgent: " + mDelegateServerIp + ":" + std::to_string(mDelegatePingPort) +
                       " is no probe end point.");
        return;
    }
    try {
        auto link = std::make_shared<UdpConnection>(std::move(threads), *remote);
        std::weak_ptr<Agent> weak = weak_from_this();
        // The agent owns the link and the link owns this callback, so a strong pointer here would
        // keep both alive for ever.
        link->SetOnReceiveMsg([weak](const std::shared_ptr<Msg>& msg) {
            if (const auto agent = weak.lock()) {
                agent->OnReceiveMsg(msg);
            }
        });
        link->Start();
        // Stored only once started: after an exception mUc stays null, which QueryQos treats as a
        // closed link.
        mUc = std::move(link);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

void Agent::Close() {
    if (mUc) {
        mUc->SetOnReceiveMsg(nullptr);
        mUc->Destroy();
    }
}

int Agent::order() const {
    std::lock_guard lock(mRecordLock);
    return mOrder;
}

bool Agent::QueryQos() {
    std::shared_ptr<Msgs::ReqNetworkDelegateState> probe;
    {
        std::lock_guard lock(mRecordLock);
        if (mOrder >= MaxOrder) {
            return false;
        }
        if (!mUc || mUc->isDestroyed()) {
            // The link is gone for good: the rest of the series is lost.
            const platform::DateTime now = platform::DateTime::UtcNow();
            // With 12 probes sent, records 12 to 29 are filled in as unanswered and add 18.0 to
            // the score.
            for (int i = mOrder; i < MaxOrder; ++i) {
                mReqDelegateStates[static_cast<std::size_t>(i)] = ProbeRecord{now, std::nullopt};
            }
            mOrder = MaxOrder;
            return false;
        }
        // A link that is not connected yet uses up no probe; the caller simply asks again.
        if (!mUc->IsConnected()) {
            return true;
        }
        const platform::DateTime now = platform::DateTime::UtcNow();
        probe = std::make_shared<Msgs::ReqNetworkDelegateState>(mOrder, now.Ticks());
        probe->sendDateTime = now;
        // Recorded and counted before the send, because OnReceiveMsg ignores an echo whose number
        // is not below mOrder.
        mReqDelegateStates[static_cast<std::size_t>(mOrder)] = ProbeRecord{now, std::nullopt};
        ++mOrder;
    }
    mUc->Send(probe);
    return true;
}

void Agent::OnReceiveMsg(const std::shared_ptr<Msg>& msg) {
    const auto echo = std::dynamic_pointer_cast<Msgs::ReqNetworkDelegateState>(msg);
    if (!echo) {
        Util::LogError("DelegateAgent: a probe link received a message that is no probe echo.");
        return;
    }
    const platform::DateTime now = platform::DateTime::UtcNow();
    std::lock_guard lock(mRecordLock);
    // The number comes from the network and indexes the array, so only numbers already sent are
    // accepted. A repeated echo overwrites the earlier arrival time.
    if (echo->order < 0 || echo->order >= mOrder) {
        return;
    }
    mReqDelegateStates[static_cast<std::size_t>(echo->order)].recvDateTime = now;
}

double Agent::Score(std::span<const ProbeRecord> sent) {
    double score = 0.0;
    for (const ProbeRecord& record : sent) {
        if (!record.recvDateTime) {
            score += 1.0;
            continue;
        }
        const double d = (*record.recvDateTime - record.sendDateTime).TotalMilliseconds();
        // The bounds are exclusive: 400 ms gives 0.9 and 70 ms gives 0. Echoes after 60, 120 and
        // 450 ms and one lost probe give 0 + 0.5 + 1.0 + 1.0 = 2.5.
        score += d > 400 ? 1.0 : d > 300 ? 0.9 : d > 200 ? 0.7 : d > 100 ? 0.5 : d > 70 ? 0.3 : 0.0;
    }
    return score;
}

// A probe still in flight counts as 1.0 until its echo arrives, so the value can fall between two
// calls.
double Agent::GetMagicValue() const {
    std::lock_guard lock(mRecordLock);
    return Score(std::span<const ProbeRecord>(mReqDelegateStates.data(), static_cast<std::size_t>(mOrder)));
}

std::optional<IPEndPoint> Agent::GetTcpDelegateEndPoint() const {
    auto endPoint = IPEndPoint::Parse(mDelegateServerIp, mDelegateAuthPort);
    if (!endPoint) {
        Util::LogError("DelegateAgent: " + mDelegateServerIp + ":" + std::to_string(mDelegateAuthPort) +
                       " is no relay end point.");
    }
    return endPoint;
}

// Leaves the link as it is: if that is closed, the next QueryQos ends the new series at once.
void Agent::ReSet() {
    std::lock_guard lock(mRecordLock);
    mOrder = 0;
    mReqDelegateStates = {};
}
