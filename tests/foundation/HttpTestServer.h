#pragma once

// HttpTestServer: a real HTTP server (cpp-httplib) on 127.0.0.1 at an ephemeral port, for tests of
// the HTTP clients. Handlers are registered on server() before the first request. Range headers are
// left to the handlers: the server never cuts replies to a requested range by itself, so a handler
// can play a server that ignores ranges.
//
// Stall() blocks the calling handler until the server shuts down, which plays a server that accepted
// the request and goes silent.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& server() { return mServer; }
    int port() const { return mPort; }
    // "http://127.0.0.1:<port><path>"
    std::string Url(std::string_view path) const;

    // For handlers: waits until the server shuts down (at most `limit`).
    void Stall(std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Requests that reached a handler so far, by path.
    int Requests(std::string_view path) const;

    // A URL on which nothing listens: connecting is refused at once.
    static std::string RefusedUrl();

    // Answers like a server with range support for `file`: the whole file (200) for a start below 0,
    // 416 with the size for a start at or past the end, else 206 with the rest from `start`.
    static void AnswerRange(httplib::Response& res, const std::string& file, long start);
    // Announces the whole of `file` (copied: the reply is written after the handler returns) but sends
    // only its first `sent` bytes, then drops the connection; with `stall`, the server first goes
    // silent (Stall) until it shuts down.
    void AnswerCutBody(httplib::Response& res, const std::string& file, std::size_t sent, bool stall);
    // Sends the whole of `file` (copied) in chunks of at most `chunk` bytes without announcing a length.
    static void AnswerWithoutLength(httplib::Response& res, const std::string& file, std::size_t chunk);
    // The start of a "bytes=N-" Range header, or -1 without one.
    static long RangeStart(const httplib::Request& request);

private:
    httplib::Server mServer;
    int mPort = -1;
    std::thread mThread;
    mutable std::mutex mMutex;
    std::condition_variable mShutdown;
    bool mStopping = false;
    std::vector<std::string> mPaths;
};
