#include "foundation/CSCoroutineInternal.h"

#include "foundation/BlockRecycler.h"
#include "foundation/CSCoroutine.h"
#include "foundation/CSFix64Coroutine.h"
#include "foundation/Util.h"

#include <utility>

namespace {
// Room enough that starting routines does not grow the list in practice, nor a sweep its list of the
// finished ones (at most the whole list).
constexpr std::size_t kReservedRoutines = 10000;
} // namespace

CSCoroutineInternal::Proxy::Proxy(CSCoroutineInternal* coroutine, CSRoutine routine,
                                  CSWeakRef<CSObject> owner)
    : mCoroutine(coroutine)
    , mIEnumerator(std::move(routine))
    , mOwner(std::move(owner)) {}

void CSCoroutineInternal::Proxy::SetFinished(bool finished) noexcept {
    mIsFinished = finished;
    if (finished && mCoroutine != nullptr) {
        mCoroutine->mNeedRemove = true;
    }
}

bool CSCoroutineInternal::Proxy::IsDone(CSCoroutineInternal&) {
    return isFinished();
}

void CSCoroutineInternal::Proxy::Detach() noexcept {
    mIsFinished = true;
    mCoroutine = nullptr;
    mOwner.reset();
    CSRoutine routine = std::move(mIEnumerator); // destroyed here, after the proxy is consistent
}

CSCoroutineInternal::CSCoroutineInternal(Clock clock)
    : mClock(clock) {
    mProxys.reserve(kReservedRoutines);
    mSwept.reserve(kReservedRoutines);
}

CSCoroutineInternal::~CSCoroutineInternal() {
    // Destroying a routine may start another one here; go on until none is left.
    while (!mProxys.empty()) {
        std::vector<std::shared_ptr<Proxy>> proxys;
        proxys.swap(mProxys);
        for (const auto& proxy : proxys) {
            proxy->Detach();
        }
    }
}

std::shared_ptr<CSCoroutineInternal::Proxy>
CSCoroutineInternal::StartCoroutine(CSRoutine i, const CSWeakRef<CSObject>& owner) {
    if (owner == nullptr) {
        Util::LogError("owner 是空的，i = " + i.ToString());
        return nullptr;
    }
    auto proxy = std::allocate_shared<Proxy>(RecyclingAllocator<Proxy>(), this, std::move(i), owner);
    mProxys.push_back(proxy);
    Step(*proxy);
    return proxy;
}

void CSCoroutineInternal::StopCoroutine(const std::shared_ptr<Proxy>& proxy) {
    if (proxy != nullptr) {
        proxy->SetFinished(true);
    }
}

void CSCoroutineInternal::StopAllCoroutines() {
    for (std::size_t i = 0; i < mProxys.size(); ++i) {
        StopCoroutine(mProxys[i]);
    }
}

CSCoroutine* CSCoroutineInternal::AsCSCoroutine() noexcept {
    return mClock == Clock::Wall ? static_cast<CSCoroutine*>(this) : nullptr;
}

CSFix64Coroutine* CSCoroutineInternal::AsCSFix64Coroutine() noexcept {
    return mClock == Clock::Logic ? static_cast<CSFix64Coroutine*>(this) : nullptr;
}

bool CSCoroutineInternal::MayDrive() const {
    if (mIsStepping || mRunningSteps > 0) {
        Util::LogError("不允许重复驱动协程");
        return false;
    }
    return true;
}

void CSCoroutineInternal::RunPass() {
    mIsStepping = true;
    struct EndOfPass {
        CSCoroutineInternal* scheduler;
        ~EndOfPass() { scheduler->mIsStepping = false; }
    } end{this};

    // Routines started during the pass lie beyond n: they had their first step when started.
    const std::size_t n = mProxys.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The next routines' state is fetched while this one and the next step: the list's proxies,
        // owners and frames lie apart in memory (proxies four ahead, their owners and frames two).
        if (i + 4 < n) {
            __builtin_prefetch(mProxys[i + 4].get());
        }
        if (i + 2 < n) {
            const Proxy& next = *mProxys[i + 2];
            next.mOwner.Prefetch();
            next.mIEnumerator.Prefetch();
        }
        // The proxy object stays put even when a start during its step moves the list.
        Step(*mProxys[i]);
    }
    if (mNeedRemove) {
        mNeedRemove = false;
        Sweep();
    }
}

void CSCoroutineInternal::Step(Proxy& p) {
    if (p.isFinished()) {
        mNeedRemove = true;
        return;
    }
    try {
        IYieldObject* wait = p.mIEnumerator.Current();
        if (wait != nullptr && !wait->IsDone(*this)) {
            if (p.isFinished()) {
                mNeedRemove = true;
            }
            return;
        }
        ++mRunningSteps;
        struct EndOfStep {
            int& running;
            ~EndOfStep() { --running; }
        } end{mRunningSteps};
        const bool paused = p.mIEnumerator.MoveNext();
        // Stopped or orphaned during the step: it stays finished.
        if (p.isFinished()) {
            mNeedRemove = true;
        } else if (!paused) {
            p.SetFinished(true);
            mNeedRemove = true;
        }
    } catch (...) {
        p.SetFinished(true);
        mNeedRemove = true;
        Util::LogException(std::current_exception());
    }
}

void CSCoroutineInternal::Sweep() {
    // The finished proxies are taken out first and destroyed afterwards: destroying a routine runs
    // the destructors of its locals, which may start or stop routines here.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mProxys.size(); ++i) {
        if (mProxys[i]->isFinished()) {
            mSwept.push_back(std::move(mProxys[i]));
        } else {
            if (kept != i) {
                mProxys[kept] = std::move(mProxys[i]);
            }
            ++kept;
        }
    }
    mProxys.resize(kept);
    for (const auto& proxy : mSwept) {
        proxy->Detach();
    }
    mSwept.clear();
}
