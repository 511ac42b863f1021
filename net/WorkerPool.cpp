/*
 * Runs queued jobs on one process-wide thread pool; a mutex guards the pointer to it, and a null
 * pointer means stopped.
 */
#include "net/WorkerPool.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <memory>
#include <mutex>

namespace {

constexpr int kWorkers = 2;

struct Pool {
    std::mutex lock;
    std::unique_ptr<asio::thread_pool> pool = std::make_unique<asio::thread_pool>(kWorkers);
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

bool WorkerPool::Run(std::function<void()> work) {
    auto& pool = ThePool();
    std::lock_guard lock(pool.lock);
    if (!pool.pool) {
        return false;
    }
    asio::post(*pool.pool, std::move(work));
    return true;
}

void WorkerPool::Shutdown() {
    std::unique_ptr<asio::thread_pool> stopping;
    {
        auto& pool = ThePool();
        std::lock_guard lock(pool.lock);
        // Taken out under the lock but joined outside it: a running job that calls Run would
        // otherwise block on the mutex while the join waits for that job.
        stopping = std::move(pool.pool);
    }
    if (stopping) {
        stopping->join();
    }
}

void WorkerPool::Restart() {
    auto& pool = ThePool();
    std::lock_guard lock(pool.lock);
    if (!pool.pool) {
        pool.pool = std::make_unique<asio::thread_pool>(kWorkers);
    }
}
