#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

HttpTestServer::HttpTestServer() {
    // The handlers decide how to answer a Range header: drop the ranges the server parsed, or it cuts
    // every reply to them on its own. The request object is the server's own, not a constant.
    mServer.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).ranges.clear();
        std::lock_guard lock(mMutex);
        mPaths.push_back(request.path);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: an idle kept-alive connection would hold the shutdown for seconds.
    mServer.set_keep_alive_max_count(1);
    mPort = mServer.bind_to_any_port("127.0.0.1");
    if (mPort <= 0) {
        throw std::runtime_error("HttpTestServer: no port on 127.0.0.1");
    }
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    // stop() does nothing before the server runs: wait for it, or a quick test could never join.
    while (!mServer.is_running()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mShutdown.notify_all();
    mServer.stop();
    mThread.join();
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + std::string(path);
}

void HttpTestServer::Stall(std::chrono::milliseconds limit) {
    std::unique_lock lock(mMutex);
    mShutdown.wait_for(lock, limit, [this] { return mStopping; });
}

int HttpTestServer::Requests(std::string_view path) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count(mPaths.begin(), mPaths.end(), path));
}

std::string HttpTestServer::RefusedUrl() {
    // A port held bound, never listened on, for the whole test program: connecting is refused, and no
    // other test can take the port meanwhile.
    static const int port = [] {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            return static_cast<int>(ntohs(address.sin_port));
        }
        return -1;
    }();
    return "http://127.0.0.1:" + std::to_string(port) + "/refused";
}

void HttpTestServer::AnswerRange(httplib::Response& res, const std::string& file, long start) {
    const auto size = static_cast<long>(file.size());
    if (start < 0) {
        res.set_content(file, "application/octet-stream");
    } else if (start >= size) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
    } else {
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) +
                                            "/" + std::to_string(size));
        res.set_content(file.substr(static_cast<std::size_t>(start)), "application/octet-stream");
    }
}

long HttpTestServer::RangeStart(const httplib::Request& request) {
    const std::string range = request.get_header_value("Range");
    if (!range.starts_with("bytes=")) {
        return -1;
    }
    return std::stol(range.substr(6));
}

void HttpTestServer::AnswerCutBody(httplib::Response& res, const std::string& file, std::size_t sent,
                                   bool stall) {
    res.set_content_provider(
        file.size(), "application/octet-stream",
        [this, file, sent, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(file.data(), sent);
                return true;
            }
            if (stall) {
                Stall();
            }
            return false; // the connection is dropped mid-body
        });
}

void HttpTestServer::AnswerWithoutLength(httplib::Response& res, const std::string& file, std::size_t chunk) {
    res.set_chunked_content_provider(
        "application/octet-stream", [file, chunk](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= file.size()) {
                sink.done();
            } else {
                sink.write(file.data() + offset, std::min(chunk, file.size() - offset));
            }
            return true;
        });
}
