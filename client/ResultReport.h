#pragma once

// ResultReport: a decided match's result on its way to the main server. The result is sent at once and
// again every resend interval until an answer is taken; from the second send on the busy tip
// "正在等待战斗结果" shows. Only an answer that arrives while the report waits is taken (one that came
// before its first send is not); taking it ends the report, its resends and its tip.
//
// The routine that watches the match for its result may be held by the report too, so that ending the
// report (leaving the match, a dropped link) stops whichever of the two runs.

#include "foundation/CSRoutine.h"
#include "foundation/CSThreadCoroutine.h"

#include <functional>
#include <memory>

class ResultReport {
public:
    // Holds the routine that waits for the match's result (ended with the report).
    void Hold(std::shared_ptr<CSThreadCoroutine::Proxy> watcher);
    // Starts sending with `send`; a report already sending is ended first.
    void Send(std::function<void()> send, float resendSeconds);
    // Counts an arrived answer: true when the report was waiting for one, and it then ends.
    bool TakeAnswer();
    // Stops the watcher and the resends and hides the busy tip.
    void End();

    bool waiting() const { return mWaiting; }
    bool tipShown() const { return mTipShown; }

private:
    CSRoutine Resend(std::function<void()> send, float resendSeconds);

    std::shared_ptr<CSThreadCoroutine::Proxy> mWatcher;
    std::shared_ptr<CSThreadCoroutine::Proxy> mSender;
    bool mWaiting = false;
    bool mTipShown = false;
};
