/*
 * Drives the wait for an answer with two held coroutines: a watcher handed in by the caller and a
 * sender started here. mWaiting is set by Send and cleared by End, and TakeAnswer uses it to
 * refuse a stray answer. End also works when nothing runs.
 */
#include "client/ResultReport.h"

#include "client/CombatWindows.h"
#include "foundation/DelaySeconds.h"

#include <utility>

void ResultReport::Hold(std::shared_ptr<CSThreadCoroutine::Proxy> watcher) {
    if (mWatcher && mWatcher != watcher) {
        CSThreadCoroutine::StopCoroutine(mWatcher);
    }
    mWatcher = std::move(watcher);
}

void ResultReport::Send(std::function<void()> send, float resendSeconds) {
    // Only the old sender stops here; the watcher is left alone, as is a tip already on screen.
    if (mSender) {
        CSThreadCoroutine::StopCoroutine(mSender);
        mSender.reset();
    }
    mWaiting = true;
    mSender = CSThreadCoroutine::StartCoroutine(Resend(std::move(send), resendSeconds),
                                                CSThreadCoroutine::neverDestroy());
}

bool ResultReport::TakeAnswer() {
    if (!mWaiting) {
        return false;
    }
    End();
    return true;
}

void ResultReport::End() {
    // Reset before stopping: a routine that is stopped may be the one calling.
    if (auto watcher = std::exchange(mWatcher, nullptr)) {
        CSThreadCoroutine::StopCoroutine(watcher);
    }
    if (auto sender = std::exchange(mSender, nullptr)) {
        CSThreadCoroutine::StopCoroutine(sender);
    }
    if (mTipShown) {
        CombatWindows::HideProcessTip();
        mTipShown = false;
    }
    mWaiting = false;
}

// With an interval of 5 s, it sends at 0 s, shows the tip and sends again at 5 s, then sends at 10
// s without showing the tip twice.
CSRoutine ResultReport::Resend(std::function<void()> send, float resendSeconds) {
    send();
    for (;;) {
        co_yield std::make_shared<DelaySeconds>(resendSeconds);
        if (!mTipShown) {
            CombatWindows::ShowProcessTip("正在等待战斗结果");
            mTipShown = true;
        }
        send();
    }
}
