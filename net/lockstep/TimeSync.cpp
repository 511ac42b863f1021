/*
 * Measures the round trip and the clock offset of a link by exchanging time stamps. Daemon sends
 * requests that carry the local time; the answering side echoes that time together with its own
 * clock and how long it held the request. OnResTimeSync works everything out from the answer
 * alone, so no table of open requests is needed. GetServerTime applies the last accepted offset.
 */
#include "net/lockstep/TimeSync.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "net/ConnAgent.h"
#include "net/Connection.h"
#include "net/lockstep/LocalServices.h"
#include "net/messages/MatchMsgs.h"
#include "platform/TimeSpan.h"

#include <cstdint>

namespace {

// The ticks of a time in the binary date form (the kind bits dropped).
std::int64_t TicksOfBinary(std::int64_t binary) {
    // The low 62 bits hold the ticks; without the mask a UTC value's kind bits would swamp any
    // difference taken against plain ticks.
    return binary & ((std::int64_t{1} << 62) - 1);
}

double SecondsBetween(std::int64_t laterTicks, std::int64_t earlierTicks) {
    return static_cast<double>(laterTicks - earlierTicks) /
           static_cast<double>(platform::TimeSpan::TicksPerSecond);
}

std::int64_t UtcNowBinary() {
    return platform::DateTime::UtcNow().ToBinary();
}

} // namespace

TimeSync::TimeSync(const CSRef<ConnAgent>& conn)
    : mConnAgent(conn) {
    if (conn) {
        conn->RegisterReceiveMsg(MsgNo(MsgNoNS::GameModeNode::ResTimeSync), {this, &TimeSync::OnResTimeSync});
    }
    CSThreadCoroutine::StartCoroutine(Daemon(), CSWeakRef<CSObject>(this));
    CSThreadCoroutine::StartCoroutine(UpdateRTT(), CSWeakRef<CSObject>(this));
}

CSRoutine TimeSync::Daemon() {
    // Tested again after each one-second wait; once the agent or its connection is gone the
    // routine ends, and nothing in this class restarts it.
    while (mConnAgent && mConnAgent.get()->connection()) {
        ReqTimeSync();
        co_yield DelaySeconds(1.0f);
    }
}

CSRoutine TimeSync::UpdateRTT() {
    for (;;) {
        const double sinceRequest = (platform::DateTime::UtcNow() - mSendRTTTime).TotalSeconds();
        if (mRTT > sinceRequest) {
            mRTT += CSThreadCoroutine::deltaTime();
        }
        co_yield nullptr;
    }
}

void TimeSync::ReqTimeSync() {
    mSendRTTTime = platform::DateTime::UtcNow();
    if (!mConnAgent) {
        return;
    }
    if (const auto link = mConnAgent.get()->connection()) {
        link->Send(std::make_shared<Msgs::ReqTimeSync>(UtcNowBinary()));
    }
}

void TimeSync::OnResTimeSync(const std::shared_ptr<Msg>& msg) {
    const auto res = std::dynamic_pointer_cast<Msgs::ResTimeSync>(msg);
    if (!res) {
        return;
    }
    const std::int64_t received = res->receiveTime.Ticks();
    double rtt =
        SecondsBetween(received, TicksOfBinary(res->clientTime)) - static_cast<double>(res->stayServerTime);
    if (!(rtt >= 0.0)) { // negative, or not a number from a broken answer
        rtt = 0.0;
    }
    mRTT = rtt;
    // An accepted answer becomes the new baseline even when slightly slower: with 0.050 stored,
    // 0.054 passes and the limit moves from 0.055 to 0.059.
    if (rtt < mMinRTT + 0.005) {
        mMinRTT = rtt;
        // Half the round trip stands for the way back. Sent at 10.000, received at 10.080 and held
        // for 0.020, the rtt is 0.060; a server stamp of 12.050 then gives 1.970 + 0.030 = 2.000.
        mOffsetToServer = SecondsBetween(TicksOfBinary(res->serverTime), received) + mRTT * 0.5;
    }
    if (packageAmount == 0.0) {
        const AdvertisingStatus ads = AdvertisingBridge::Read();
        adBeginInit = ads.isInit;
        adPreloadDone = ads.preloadAdDone;
        adProvider = ads.adProvider;
    }
    if (minRTT == 0.0 || minRTT > mRTT) {
        minRTT = mRTT;
    }
    if (maxRTT == 0.0 || maxRTT < mRTT) {
        maxRTT = mRTT;
    }
    packageAmount += 1.0;
    amountRTT += mRTT;
}

platform::DateTime TimeSync::GetServerTime() const {
    return platform::DateTime::UtcNow().AddSeconds(mOffsetToServer);
}

void TimeSync::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (mConnAgent) {
        mConnAgent.get()->UnregisterReceiveMsg(MsgNo(MsgNoNS::GameModeNode::ResTimeSync),
                                               {this, &TimeSync::OnResTimeSync});
    }
    CSObject::Destroy();
}

void HandleReqTimeSync::Handle(const std::shared_ptr<Msg>& msg) {
    const auto req = std::dynamic_pointer_cast<Msgs::ReqTimeSync>(msg);
    if (!req || !IsAlive(req->connection)) {
        return;
    }
    // The requester subtracts this hold time, so a late dispatch on this side does not lengthen
    // its round trip.
    const auto stay = static_cast<float>((platform::DateTime::UtcNow() - req->receiveTime).TotalSeconds());
    req->connection->Send(std::make_shared<Msgs::ResTimeSync>(req->clientTime, stay, UtcNowBinary()));
}
