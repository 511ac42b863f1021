#pragma once

// WorkerPool: the platform's pool of worker threads on which the relay choosers make their choice and
// their first connect. After Shutdown the pool refuses work (Run answers false), as a platform without
// workers does.

#include <functional>

class WorkerPool {
public:
    WorkerPool() = delete;

    // Runs `work` on a worker thread; false when the pool cannot take it.
    static bool Run(std::function<void()> work);
    // Waits for the work under way and refuses further work; Restart makes a new pool.
    static void Shutdown();
    static void Restart();
};
