// The download's reply handling and resume from untrusted bytes: a loopback server answers the
// request with the input's reply (status line, header lines, body) through the real transfer, for a
// local file that may already hold some bytes and a kept validator. Nothing may crash or hang; the
// outcome keeps its promises: a body that is over and without error is exactly what the file holds
// after the bytes it built on, and a complete file has every announced byte and no more.
//
// Input: a flags byte (1: a local file exists, 2: a validator is kept beside it), the local file's
// size (one byte), the validator's text up to a line end when there is one, then the reply.
//
// Every address the transfer may be sent to, by the request or any redirect, goes through a proxy
// that is this loopback server (set in the environment before the first transfer): nothing leaves
// the machine, and only the request for the current input is answered.

#include "ProcessFolder.h"
#include "foundation/Download.h"
#include "foundation/Util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class ReplyServer {
public:
    ReplyServer() {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (mListener < 0 || ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(mListener, 16) != 0 ||
            ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        mPort = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int Port() const { return mPort; }

    // The reply for the request whose path holds `token`; it is given once.
    void Answer(std::string token, std::string reply) {
        std::lock_guard lock(mMutex);
        mToken = std::move(token);
        mReply = std::move(reply);
        mServed = false;
    }

private:
    // Reads the request's head, at most 16 KiB and 2 s.
    static std::string ReadHead(int fd) {
        std::string head;
        char buffer[2048];
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < (16u << 10) &&
               Clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        return head;
    }

    void Serve() {
        for (;;) {
            const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            const std::string head = ReadHead(fd);
            const std::string_view requestLine = std::string_view(head).substr(0, head.find("\r\n"));
            std::string reply;
            bool answer = false;
            {
                std::lock_guard lock(mMutex);
                if (!mServed && !mToken.empty() && requestLine.find(mToken) != std::string_view::npos) {
                    mServed = true;
                    answer = true;
                    reply = mReply;
                }
            }
            if (answer) {
                for (std::size_t at = 0; at < reply.size();) {
                    const ssize_t n = ::send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                    if (n <= 0) {
                        break;
                    }
                    at += static_cast<std::size_t>(n);
                }
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    int mListener = -1;
    int mPort = 0;
    std::mutex mMutex;
    std::string mToken;
    std::string mReply;
    bool mServed = true;
};

ReplyServer& Server() {
    static ReplyServer* server = [] {
        auto* s = new ReplyServer(); // never freed: its thread serves until the process ends
        const std::string proxy = "http://127.0.0.1:" + std::to_string(s->Port());
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::setenv(name, proxy.c_str(), 1);
        }
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        return s;
    }();
    return *server;
}

// Waits, at most 3 s, for `done`.
template <class Done>
bool Await(Done&& done) {
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ProcessFolder folder("csclient-download-fuzz-");
    static std::uint64_t runs = 0;
    ReplyServer& server = Server();
    if (size < 2) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const std::size_t localBytes = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string validator;
    if ((flags & 2) != 0) {
        const std::size_t end = rest.find('\n');
        validator = std::string(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    const std::filesystem::path file = folder.Path() / "update.apk";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(Download::ValidatorFile(file), ignored);
    if ((flags & 1) != 0) {
        std::ofstream(file, std::ios::binary) << std::string(localBytes, 'L');
        if (!validator.empty()) {
            std::ofstream(Download::ValidatorFile(file), std::ios::binary) << validator;
        }
    }

    const std::string token = "/update/" + std::to_string(++runs) + ".apk";
    server.Answer(token, std::string(rest));
    Download download("http://127.0.0.1:" + std::to_string(server.Port()) + token, std::chrono::seconds(5),
                      file);
    download.StartGetResponse();
    if (Await([&] { return download.isGetResponse() || download.error(); }) && !download.error()) {
        download.StartDownload();
        Await([&] { return download.isDownloaded() || download.error(); });
    }
    download.Finish();

    if (download.isDownloaded() && !download.error()) {
        const std::uintmax_t held = std::filesystem::file_size(file, ignored);
        if (ignored ||
            static_cast<std::int64_t>(held) != download.localFileBytes() + download.downloadedBytes()) {
            std::abort();
        }
    }
    if (download.isComplete() && download.needDownloadBytes() != download.downloadedBytes()) {
        std::abort();
    }
    if (download.localFileBytes() < 0 || download.downloadedBytes() < 0 || download.needDownloadBytes() < 0) {
        std::abort();
    }
    return 0;
}
