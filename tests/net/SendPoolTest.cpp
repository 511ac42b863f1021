// The send queue: one send in flight, order kept, and no item left waiting while the pool is idle, also
// when the main thread adds while a completion thread ends the send in flight.

#include "net/SendPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(SendPoolTest, OneSendInFlightUntilItsCompletion) {
    std::vector<int> handed;
    SendPool<int> pool([&](int item) { handed.push_back(item); });
    pool.Add(1);
    pool.Add(2);
    pool.Add(3);
    EXPECT_EQ(handed, (std::vector<int>{1}));
    EXPECT_EQ(pool.state(), SendPool<int>::SENDING);

    pool.TrySendNext();
    pool.TrySendNext();
    EXPECT_EQ(handed, (std::vector<int>{1, 2, 3}));
    pool.TrySendNext();
    EXPECT_EQ(pool.state(), SendPool<int>::IDLE);
}

TEST(SendPoolTest, ResetAndClear) {
    std::vector<int> handed;
    SendPool<int> pool([&](int item) { handed.push_back(item); });
    pool.Add(1);
    pool.Add(2);
    // A link that just connected resets the pool: the queued item goes with the next TrySend.
    pool.Reset();
    pool.TrySend();
    EXPECT_EQ(handed, (std::vector<int>{1, 2}));
    // A closing link clears the queue; the state stays.
    pool.Add(3);
    pool.Clear();
    EXPECT_EQ(pool.count(), 0u);
    EXPECT_EQ(pool.state(), SendPool<int>::SENDING);
}

TEST(SendPoolTest, AFailingActionIsLoggedAndTheItemCountsAsHandedOver) {
    int calls = 0;
    SendPool<int> pool([&](int) {
        ++calls;
        throw std::runtime_error("send failed");
    });
    pool.Add(1);
    pool.Add(2);
    EXPECT_EQ(calls, 1);
    pool.TrySendNext();
    EXPECT_EQ(calls, 2);
}

// The main thread adds while a completion thread ends each send: every item goes, in order, one at a
// time.
TEST(SendPoolThreadTest, AddsRacingCompletionsLoseNothing) {
    constexpr int kItems = 20000;
    std::mutex lock;
    std::vector<int> handed;
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    std::atomic<int> pending{0}; // completions the completion thread still owes
    SendPool<int>* poolPtr = nullptr;
    SendPool<int> pool([&](int item) {
        const int now = ++inFlight;
        maxInFlight = std::max(maxInFlight.load(), now);
        {
            std::lock_guard guard(lock);
            handed.push_back(item);
        }
        ++pending;
    });
    poolPtr = &pool;
    std::atomic<bool> stop{false};
    std::thread completions([&] {
        while (!stop || pending > 0) {
            if (pending > 0) {
                --pending;
                --inFlight;
                poolPtr->TrySendNext();
            } else {
                std::this_thread::yield();
            }
        }
    });
    for (int i = 0; i < kItems; ++i) {
        pool.Add(i);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        {
            std::lock_guard guard(lock);
            if (handed.size() == kItems) {
                break;
            }
        }
        std::this_thread::yield();
    }
    stop = true;
    completions.join();
    ASSERT_EQ(handed.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) {
        ASSERT_EQ(handed[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(maxInFlight, 1);
}

} // namespace
