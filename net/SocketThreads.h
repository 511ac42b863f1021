#pragma once

// SocketThreads: the one io_context of the client's sockets with the small pool of threads that run
// its completions (connects, reads, sends). Every link keeps the pool alive while it holds a socket,
// so a socket never outlives its io_context.
//
// Stop lets the threads run out of work (every link closed) and joins them; when work is left after
// the grace period (a socket some holder never closed) the io_context is stopped and the threads are
// joined all the same. The destructor stops.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SocketThreads {
public:
    explicit SocketThreads(int threads = 2);
    ~SocketThreads();
    SocketThreads(const SocketThreads&) = delete;
    SocketThreads& operator=(const SocketThreads&) = delete;

    asio::io_context& context() noexcept { return mContext; }

    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(2));

private:
    asio::io_context mContext;
    asio::executor_work_guard<asio::io_context::executor_type> mWork;
    std::mutex mStopLock;
    std::vector<std::thread> mThreads;
};
