#pragma once
// TimeSync: the clock synchronisation of the game-mode link. It sends a ReqTimeSync once a second,
// keeps the round-trip estimate (rtt) for the latency display, refreshes the offset to the server's
// clock only from exchanges at most 5 ms slower than the fastest so far, and gathers the link-quality
// statistics of the match. Main thread only; the receive time of an answer is stamped by the link
// when it decodes the message, so the round trip excludes the wait for the dispatch pass.
//
// HandleReqTimeSync is the answering side: offline the requests loop back over the in-process link
// and the client answers them itself; online the game-mode server answers.
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>

class ConnAgent;
class Msg;

class TimeSync : public CSObject {
public:
    // Registers the answer handler on the agent and starts the request routine (its first request
    // leaves inside the constructor) and the estimate routine.
    explicit TimeSync(const CSRef<ConnAgent>& conn);

    // Sends one request now.
    void ReqTimeSync();
    // The agent's handler of ResTimeSync.
    void OnResTimeSync(const std::shared_ptr<Msg>& msg);
    // The local UTC time plus the offset to the server.
    platform::DateTime GetServerTime() const;
    // Unregisters the handler; the routines end with the object.
    void Destroy() override;

    double rtt() const { return mRTT; }
    double offsetToServer() const { return mOffsetToServer; }

    // Link-quality statistics of the match (seconds), with the advertising snapshot of the first answer.
    double packageAmount = 0.0;
    double minRTT = 0.0;
    double maxRTT = 0.0;
    double amountRTT = 0.0;
    bool adBeginInit = false;
    bool adPreloadDone = false;
    std::string adProvider;

private:
    CSRoutine Daemon();
    CSRoutine UpdateRTT();

    CSWeakRef<ConnAgent> mConnAgent; // the agent owns the match player's objects, not the reverse
    double mRTT = 0.0;
    double mMinRTT = 9999.0;
    platform::DateTime mSendRTTTime;
    double mOffsetToServer = 0.0;
};

// The global handler of ReqTimeSync: answers on the connection the request came in on.
struct HandleReqTimeSync {
    static void Handle(const std::shared_ptr<Msg>& msg);
};
