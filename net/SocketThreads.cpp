#include "net/SocketThreads.h"

#include "foundation/Util.h"

#include <atomic>
#include <exception>

SocketThreads::SocketThreads(int threads)
    : mWork(asio::make_work_guard(mContext)) {
    for (int i = 0; i < threads; ++i) {
        mThreads.emplace_back([this] {
            for (;;) {
                try {
                    mContext.run();
                    return;
                } catch (...) {
                    // A completion that throws is a fault of its own; the thread goes on with the others.
                    Util::LogException(std::current_exception());
                }
            }
        });
    }
}

SocketThreads::~SocketThreads() {
    Stop();
}

void SocketThreads::Stop(std::chrono::milliseconds grace) {
    std::lock_guard lock(mStopLock);
    if (mThreads.empty()) {
        return;
    }
    mWork.reset();
    const auto giveUp = std::chrono::steady_clock::now() + grace;
    while (!mContext.stopped() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mContext.stop();
    for (auto& thread : mThreads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach(); // the last holder let go inside a completion of this pool
        } else {
            thread.join();
        }
    }
    mThreads.clear();
}
