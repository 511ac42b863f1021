#pragma once

// WebRequest: one GET request for a small document, whose reply body is kept in memory. It runs on
// the HTTP worker (foundation/HttpWorker.h); the main thread polls it. This is the web request that
// WWWEx makes for each of its attempts.
//
// The body, the error text and the status are written before the request reports done and never
// after, so once isDone() answers true they may be read from any thread.

#include "foundation/HttpWorker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class WebRequest final : public HttpWorker::Transfer {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    // The largest body kept: the documents fetched so are small (the server configuration is at most
    // 1 MiB), and a reply that would be larger ends the request with kTooLargeError instead of taking
    // the memory.
    static constexpr std::int64_t kMaxBodyBytes = std::int64_t{4} << 20;
    static constexpr std::string_view kTooLargeError = "The reply is larger than 4194304 bytes";

    // Starts a GET of `url` at once.
    static std::shared_ptr<WebRequest> Get(std::string url);

    WebRequest(PassKey, std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return mUrl; }

    // The request has ended, with or without success.
    bool isDone() const { return mState.load(std::memory_order_acquire) == State::Done; }
    // 0 to 1: the share of the announced body received so far (0 while the length is unknown); 1 once
    // the request has succeeded.
    float progress() const { return mProgress.load(std::memory_order_relaxed); }
    // Body bytes received so far.
    std::int64_t bytesReceived() const { return mBytesReceived.load(std::memory_order_relaxed); }

    // Once done: empty on success; otherwise the transfer's error text, "<status> <reason>" for an
    // HTTP error status, kTooLargeError, or "Aborted". Empty while not done.
    const std::string& error() const;
    // Once done: the reply's HTTP status (0 when no reply came, or aborted).
    long responseCode() const;
    // Once done (and not aborted): the reply body, also for an HTTP error status. Empty otherwise.
    const std::string& text() const;
    std::span<const std::uint8_t> bytes() const;

    // Ends a running request at once: it is done with the error "Aborted". Nothing when it is done.
    void Abort();

    void OnDone(CURLcode result, const std::string& errorText) override;

private:
    enum class State { Running, Finishing, Done };

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    void OnHeaderLine(std::string_view line);

    std::string mUrl;
    HttpWorker::TransferId mId = 0;
    std::atomic<State> mState{State::Running};
    std::atomic<float> mProgress{0.0f};
    std::atomic<std::int64_t> mBytesReceived{0};
    bool mAborted = false;

    // Written on the worker thread while running.
    std::string mBody;
    std::string mStatusText;          // "404 Not Found" of the latest status line
    long mStatus = 0;                 // of the latest status line
    std::int64_t mContentLength = -1; // of the latest reply, -1 when not announced
    bool mTooLarge = false;
    std::string mError;
};
