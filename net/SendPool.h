#pragma once

// SendPool<T>: the send queue of a link. It keeps exactly one asynchronous send in flight: Add queues an
// item and, when no send is in flight, hands the oldest item to the send action; the link calls
// TrySendNext once for every item handed over (sent, failed or refused), which starts the next one.
//
// Add runs on the sending thread (the main thread), TrySendNext on socket completion threads, Clear on
// whichever thread closes the link. The queue has its own lock and the state changes only atomically.
// When TrySend finds the queue empty it returns the state to IDLE before it lets the queue go, so an
// item added meanwhile is picked up by its own Add: no item waits while the pool is IDLE.

#include "foundation/Listener.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

template <typename T>
class SendPool {
public:
    static constexpr int IDLE = 1;
    static constexpr int SENDING = 2;

    using SendAction = std::function<void(T)>;

    explicit SendPool(SendAction sa)
        : mSendAction(std::move(sa)) {}
    SendPool(const SendPool&) = delete;
    SendPool& operator=(const SendPool&) = delete;

    void Add(T t) {
        {
            std::lock_guard lock(mLock);
            mSendPool.push_back(std::move(t));
        }
        TrySend();
    }

    // Hands the oldest item to the send action unless a send is in flight.
    void TrySend() {
        int expected = IDLE;
        if (!mState.compare_exchange_strong(expected, SENDING, std::memory_order_acq_rel)) {
            return;
        }
        std::optional<T> item;
        {
            std::lock_guard lock(mLock);
            if (mSendPool.empty()) {
                mState.store(IDLE, std::memory_order_release);
                return;
            }
            item.emplace(std::move(mSendPool.front()));
            mSendPool.pop_front();
        }
        // A failing action is logged; the item counts as handed over.
        Listener::Fire(mSendAction, std::move(*item));
    }

    // The send of the item in flight has ended.
    void TrySendNext() {
        mState.store(IDLE, std::memory_order_release);
        TrySend();
    }

    // Back to IDLE without touching the queue (the socket has just connected).
    void Reset() { mState.store(IDLE, std::memory_order_release); }

    // Forgets the queued items (the link closes); the state stays.
    void Clear() {
        std::deque<T> dropped;
        std::lock_guard lock(mLock);
        dropped.swap(mSendPool);
    }

    int state() const noexcept { return mState.load(std::memory_order_acquire); }
    std::size_t count() const {
        std::lock_guard lock(mLock);
        return mSendPool.size();
    }

private:
    std::atomic<int> mState{IDLE};
    mutable std::mutex mLock;
    std::deque<T> mSendPool;
    SendAction mSendAction;
};
