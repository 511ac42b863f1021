#include "foundation/Download.h"

#include "HostStepping.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "engine/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How the test server answers a request for "/package".
enum class Serve {
    Ranges,        // 206 for a range within the file, 416 beyond its end, 200 without a range
    IgnoreRanges,  // always 200 with the whole file
    RangeFromZero, // 206 with the whole file, whatever range was asked
    RangeFrom500,  // 206 from byte 500 on, whatever range was asked
    NoLength,      // 200 with the whole file, chunked: no length announced
    ShortBody,     // announces the whole file, sends 1000 bytes and closes
    StallInBody,   // announces the whole file, sends 1000 bytes and goes silent
    Silent,        // never answers
    Unsatisfiable, // 416 without a Content-Range
    Missing,       // 404
};

// A server that answers every connection with the same bytes, whatever they say, and closes it:
// for replies that no well-behaved server library would send.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply)
        : mReply(std::move(reply)) {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(mListener, 4) != 0 ||
            ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("RawReplyServer: no port on 127.0.0.1");
        }
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~RawReplyServer() {
        mStop = true;
        mThread.join();
        ::close(mListener);
    }
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/package"; }

private:
    void Serve() {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!mStop && std::chrono::steady_clock::now() < giveUp) {
            pollfd listener{mListener, POLLIN, 0};
            if (::poll(&listener, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept(mListener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            // Read the request up to its blank line (bounded), then answer and close.
            std::string request;
            char buffer[1024];
            pollfd in{connection, POLLIN, 0};
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
                   ::poll(&in, 1, 2000) > 0) {
                const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            (void)::send(connection, mReply.data(), mReply.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    std::string mReply;
    int mListener = -1;
    int mPort = -1;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

std::string RemoteFile(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 23);
    }
    return bytes;
}

// The first number of "bytes=N-", or -1.
class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() {
        http.server().Get("/package", [this](const httplib::Request& request, httplib::Response& res) {
            std::string tag;
            {
                std::lock_guard lock(mutex);
                lastRange = request.get_header_value("Range");
                lastIfRange = request.get_header_value("If-Range");
                tag = etag;
            }
            if (!tag.empty()) {
                res.set_header("ETag", tag);
            }
            Answer(request, res);
        });
    }

    void Answer(const httplib::Request& request, httplib::Response& res) {
        const std::string file = remote;
        long start = HttpTestServer::RangeStart(request);
        if (honourIfRange && request.has_header("If-Range") &&
            request.get_header_value("If-Range") != Etag()) {
            start = -1; // the file changed: the whole of it, as a plain 200
        }
        const auto size = static_cast<long>(file.size());
        switch (serve.load()) {
        case Serve::Ranges:
            HttpTestServer::AnswerRange(res, file, start);
            return;
        case Serve::IgnoreRanges:
            res.set_content(file, "application/octet-stream");
            return;
        case Serve::RangeFromZero:
        case Serve::RangeFrom500: {
            const long from = serve.load() == Serve::RangeFromZero ? 0 : 500;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(size - 1) +
                                                "/" + std::to_string(size));
            res.set_content(file.substr(static_cast<std::size_t>(from)), "application/octet-stream");
            return;
        }
        case Serve::NoLength:
            HttpTestServer::AnswerWithoutLength(res, file, 700);
            return;
        case Serve::ShortBody:
        case Serve::StallInBody:
            http.AnswerCutBody(res, file, 1000, serve.load() == Serve::StallInBody);
            return;
        case Serve::Silent:
            http.Stall();
            return;
        case Serve::Unsatisfiable:
            res.status = 416;
            return;
        case Serve::Missing:
            res.status = 404;
            return;
        }
    }

    struct Outcome {
        bool gotResponse = false;
        bool downloaded = false;
        bool error = false;
        bool timedOut = false;
    };

    // The caller's loop: ask, wait for the reply, fetch the body, wait for its end, finish.
    Outcome Run(Download& d, bool replyExpected = true) {
        Outcome outcome;
        d.StartGetResponse();
        EXPECT_TRUE(WaitUntil([&] { return d.isGetResponse() || d.error() || d.isTimeOut(); }));
        if (d.error() && replyExpected) {
            // A refused reply raises the error first and isGetResponse last.
            EXPECT_TRUE(WaitUntil([&] { return d.isGetResponse(); }));
        }
        outcome.gotResponse = d.isGetResponse();
        if (d.isGetResponse() && !d.error()) {
            d.StartDownload();
            EXPECT_TRUE(WaitUntil([&] { return d.isDownloaded() || d.error() || d.isTimeOut(); }));
        }
        outcome.downloaded = d.isDownloaded();
        outcome.error = d.error();
        outcome.timedOut = d.isTimeOut();
        d.Finish();
        return outcome;
    }

    std::filesystem::path LocalFile() const { return temp.Path() / "Patches" / "1.2.3.apk"; }
    std::string Range() {
        std::lock_guard lock(mutex);
        return lastRange;
    }
    std::string IfRange() {
        std::lock_guard lock(mutex);
        return lastIfRange;
    }
    std::string Etag() {
        std::lock_guard lock(mutex);
        return etag;
    }
    void Etag(std::string value) {
        std::lock_guard lock(mutex);
        etag = std::move(value);
    }

    TempFolder temp;
    std::atomic<Serve> serve{Serve::Ranges};
    std::string remote = RemoteFile(3000);
    std::atomic<bool> honourIfRange{true};
    std::mutex mutex;
    std::string lastRange;
    std::string lastIfRange;
    std::string etag;
    // Last: the server stops (and its handlers end) before the state they use goes.
    HttpTestServer http;
};

TEST_F(DownloadTest, ResumesWritesOverOrRefusesAPartialFileAsTheReplyRequires) {
    const std::string full = RemoteFile(3000);
    struct Case {
        const char* name;
        Serve serve;
        int localBytes; // -1: no local file; otherwise the first bytes of the remote file
        const char* range;
        bool error;
        bool complete; // the file is known to be whole
        std::int64_t localFileBytes;
        std::int64_t downloadedBytes;
        std::int64_t needDownloadBytes;
        std::string file;
    };
    const Case cases[] = {
        {"no local file", Serve::Ranges, -1, "", false, true, 0, 3000, 3000, full},
        {"resume with 206", Serve::Ranges, 1000, "bytes=1000-", false, true, 1000, 2000, 2000, full},
        {"empty local file", Serve::Ranges, 0, "bytes=0-", false, true, 0, 3000, 3000, full},
        {"range ignored: 200", Serve::IgnoreRanges, 1000, "bytes=1000-", false, true, 0, 3000, 3000, full},
        {"206 from byte 0", Serve::RangeFromZero, 1000, "bytes=1000-", false, true, 0, 3000, 3000, full},
        {"206 from another offset", Serve::RangeFrom500, 1000, "bytes=1000-", true, false, 1000, 0, 0,
         full.substr(0, 1000)},
        // The body that came is all there is, but nothing proves that it is the whole file.
        {"no length announced", Serve::NoLength, -1, "", false, false, 0, 3000, 0, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temp.Path() / "Patches");
        if (c.localBytes >= 0) {
            temp.Write(LocalFile().lexically_relative(temp.Path()),
                       full.substr(0, static_cast<std::size_t>(c.localBytes)));
        }
        serve = c.serve;
        LogCapture log;
        Download d(http.Url("/package"), 5, LocalFile());
        const Outcome outcome = Run(d);

        EXPECT_EQ(Range(), c.range);
        EXPECT_TRUE(outcome.gotResponse);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.downloaded, !c.error);
        EXPECT_EQ(d.isComplete(), c.complete);
        EXPECT_EQ(d.localFileBytes(), c.localFileBytes);
        EXPECT_EQ(d.downloadedBytes(), c.downloadedBytes);
        EXPECT_EQ(d.needDownloadBytes(), c.needDownloadBytes);
        EXPECT_EQ(TempFolder::Read(LocalFile()), c.file);
        if (!c.error) {
            EXPECT_EQ(d.localFileBytes() + d.downloadedBytes(), static_cast<std::int64_t>(full.size()));
        }
        EXPECT_EQ(log.Count(Util::LogLevel::异常) > 0, c.error);
    }
}

TEST_F(DownloadTest, AFileThatIsAlreadyCompleteNeedsNothing) {
    const std::string full = RemoteFile(3000);
    temp.Write(LocalFile().lexically_relative(temp.Path()), full);
    Download d(http.Url("/package"), 5, LocalFile());
    d.StartGetResponse();
    ASSERT_TRUE(WaitUntil([&] { return d.isGetResponse() || d.error(); }));
    EXPECT_EQ(Range(), "bytes=3000-");
    EXPECT_FALSE(d.error()) << "416 for a file of exactly the remote size";
    EXPECT_EQ(d.needDownloadBytes(), 0);
    EXPECT_TRUE(d.isComplete()) << "known with the reply, before any body";
    d.StartDownload();
    EXPECT_TRUE(d.isDownloaded()) << "at once, nothing read";
    d.Finish();
    EXPECT_EQ(TempFolder::Read(LocalFile()), full);
}

TEST_F(DownloadTest, AnEmptyRemoteFileGivesAnEmptyLocalFile) {
    remote.clear();
    Download d(http.Url("/package"), 5, LocalFile());
    const Outcome outcome = Run(d);
    EXPECT_TRUE(outcome.downloaded);
    EXPECT_TRUE(d.isComplete());
    ASSERT_TRUE(std::filesystem::exists(LocalFile())) << "a complete download leaves its file";
    EXPECT_EQ(std::filesystem::file_size(LocalFile()), 0u);
}

TEST_F(DownloadTest, A416IsAnErrorThatRemovesTheFileOnlyWhenTheRemoteSizeShowsItStale) {
    struct Case {
        const char* name;
        Serve serve;
        bool kept;
    };
    for (const Case c : {Case{"larger than the remote file", Serve::Ranges, false},
                         Case{"416 without the remote size", Serve::Unsatisfiable, true}}) {
        SCOPED_TRACE(c.name);
        const std::string held(4000, 'z');
        temp.Write(LocalFile().lexically_relative(temp.Path()), held);
        serve = c.serve;
        LogCapture log;
        Download d(http.Url("/package"), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_TRUE(outcome.gotResponse);
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_FALSE(d.isComplete());
        EXPECT_EQ(log.Count(Util::LogLevel::异常, "416"), 1);
        if (c.kept) {
            EXPECT_EQ(TempFolder::Read(LocalFile()), held) << "nothing shows the bytes are stale";
        } else {
            EXPECT_FALSE(std::filesystem::exists(LocalFile())) << "the next attempt starts over";
        }
    }
}

TEST_F(DownloadTest, RepliesWithUnreadableOrInconsistentSizesAreRefusedAndTheHeldBytesKept) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const std::string body = "0123456789";
    const Case cases[] = {
        {"range too long for 64 bits, no length",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9223372036854775807/*\r\n"
         "Connection: close\r\n\r\n" +
             body},
        {"range past its total",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/50\r\nContent-Length: 100\r\n"
         "Connection: close\r\n\r\n" +
             body},
        {"length too large for 64 bits",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\nConnection: close\r\n\r\n" + body},
        {"length that disagrees with the range",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-2999/3000\r\nContent-Length: 10\r\n"
         "Connection: close\r\n\r\n" +
             body},
        {"unreadable range", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-x/3000\r\n"
                             "Content-Length: 10\r\nConnection: close\r\n\r\n" +
                                 body},
    };
    const std::string held = RemoteFile(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.Write(LocalFile().lexically_relative(temp.Path()), held);
        RawReplyServer raw(c.reply);
        LogCapture log;
        Download d(raw.Url(), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_TRUE(outcome.gotResponse);
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_EQ(TempFolder::Read(LocalFile()), held);
        EXPECT_GE(log.Count(Util::LogLevel::异常), 1);
    }
}

TEST_F(DownloadTest, ABodyAfterHeadersThatOnlyTheTransferTakesAsEndedIsJudgedAtOnceNotAtTheTimeOut) {
    const std::string held = RemoteFile(1000);
    const std::string body = "0123456789";
    {
        SCOPED_TRACE("a status line that cannot be read");
        temp.Write(LocalFile().lexically_relative(temp.Path()), held);
        RawReplyServer raw("HTTP/1.0 200\xa0OK\r\nConnection: close\r\n\r\n" + body);
        LogCapture log;
        Download d(raw.Url(), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_TRUE(outcome.gotResponse);
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_EQ(TempFolder::Read(LocalFile()), held);
        EXPECT_EQ(log.Count(Util::LogLevel::异常, "a reply whose status cannot be read"), 1);
    }
    {
        SCOPED_TRACE("a header line that begins with a lone carriage return");
        std::filesystem::remove(LocalFile());
        RawReplyServer raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\rX: y\r\n" + body);
        Download d(raw.Url(), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_TRUE(outcome.gotResponse);
        EXPECT_TRUE(outcome.downloaded || outcome.error);
        if (outcome.downloaded && !outcome.error) {
            EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(LocalFile())),
                      d.downloadedBytes());
        }
    }
}

TEST_F(DownloadTest, ARangeWithoutALengthIsWrittenNoFurtherThanItsEnd) {
    // Read until the link closes: the bytes after the range would make the file longer than its total.
    const std::string held = RemoteFile(1000);
    temp.Write(LocalFile().lexically_relative(temp.Path()), held);
    RawReplyServer raw("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-1009/1010\r\n"
                       "Connection: close\r\n\r\n0123456789 and what follows is no part of the file");
    LogCapture log;
    Download d(raw.Url(), 5, LocalFile());
    const Outcome outcome = Run(d);
    EXPECT_TRUE(outcome.downloaded);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(d.isComplete());
    EXPECT_EQ(d.downloadedBytes(), 10);
    EXPECT_EQ(TempFolder::Read(LocalFile()), held + "0123456789");
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "sent more than the 10 bytes it announced"), 1);
}

TEST_F(DownloadTest, AResumeSendsTheFirstReplysValidatorAndStartsOverWhenTheFileChanged) {
    // The first attempt breaks off after 1000 bytes of version 1.
    Etag("\"v1\"");
    serve = Serve::ShortBody;
    {
        LogCapture log;
        Download d(http.Url("/package"), 5, LocalFile());
        EXPECT_TRUE(Run(d).error);
    }
    ASSERT_EQ(TempFolder::Read(Download::ValidatorFile(LocalFile())), "\"v1\"");

    // Version 2 is served now: the range is refused by If-Range, the whole new file comes.
    const std::string v2 = std::string(3000, 'N');
    remote = v2;
    Etag("\"v2\"");
    serve = Serve::Ranges;
    {
        Download d(http.Url("/package"), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_FALSE(outcome.error);
        EXPECT_TRUE(outcome.downloaded);
        EXPECT_EQ(Range(), "bytes=1000-");
        EXPECT_EQ(IfRange(), "\"v1\"");
        EXPECT_EQ(d.localFileBytes(), 0);
    }
    EXPECT_EQ(TempFolder::Read(LocalFile()), v2);
    EXPECT_EQ(TempFolder::Read(Download::ValidatorFile(LocalFile())), "\"v2\"");

    // Unchanged: the resume goes on from the held bytes.
    temp.Write(LocalFile().lexically_relative(temp.Path()), v2.substr(0, 1200));
    {
        Download d(http.Url("/package"), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_TRUE(outcome.downloaded);
        EXPECT_EQ(IfRange(), "\"v2\"");
        EXPECT_EQ(d.localFileBytes(), 1200);
    }
    EXPECT_EQ(TempFolder::Read(LocalFile()), v2);

    // A server that ignores If-Range and sends the tail of another version: refused, and the
    // partial file goes so that the next attempt starts over.
    temp.Write(LocalFile().lexically_relative(temp.Path()), v2.substr(0, 1200));
    Etag("\"v3\"");
    honourIfRange = false;
    {
        LogCapture log;
        Download d(http.Url("/package"), 5, LocalFile());
        const Outcome outcome = Run(d);
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_EQ(log.Count(Util::LogLevel::异常, "changed"), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(LocalFile()));
    EXPECT_FALSE(std::filesystem::exists(Download::ValidatorFile(LocalFile())));
}

TEST_F(DownloadTest, ABodyThatEndsEarlyIsAnError) {
    serve = Serve::ShortBody;
    LogCapture log;
    Download d(http.Url("/package"), 5, LocalFile());
    const Outcome outcome = Run(d);
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.downloaded);
    EXPECT_FALSE(outcome.timedOut) << "reported as soon as the connection closes";
    EXPECT_FALSE(d.isComplete());
    EXPECT_EQ(d.needDownloadBytes(), 3000);
    EXPECT_EQ(d.downloadedBytes(), 1000);
    EXPECT_EQ(std::filesystem::file_size(LocalFile()), 1000u) << "the bytes that came stay for a resume";
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 1);
}

TEST_F(DownloadTest, SilenceIsATimeOutBeforeAndDuringTheBody) {
    for (const Serve s : {Serve::Silent, Serve::StallInBody}) {
        serve = s;
        std::filesystem::remove_all(temp.Path() / "Patches");
        Download d(http.Url("/package"), 200ms, LocalFile());
        EXPECT_EQ(d.timeOutTime(), 0);
        const auto begin = std::chrono::steady_clock::now();
        const Outcome outcome = Run(d);
        EXPECT_TRUE(outcome.timedOut);
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_FALSE(d.isComplete());
        EXPECT_FALSE(outcome.error);
        EXPECT_GE(std::chrono::steady_clock::now() - begin, 200ms);
        if (s == Serve::Silent) {
            EXPECT_FALSE(outcome.gotResponse);
        } else {
            EXPECT_TRUE(outcome.gotResponse);
            EXPECT_EQ(d.downloadedBytes(), 1000);
            EXPECT_EQ(std::filesystem::file_size(LocalFile()), 1000u);
        }
    }
}

TEST_F(DownloadTest, FailuresBeforeTheBodyAreReportedThroughTheErrorFlag) {
    struct Case {
        const char* name;
        std::string url;
        std::filesystem::path file;
    };
    serve = Serve::Missing;
    const std::filesystem::path blocker = temp.Write("blocker", "a file, not a folder");
    const Case cases[] = {
        {"404", http.Url("/package"), LocalFile()},
        {"connection refused", HttpTestServer::RefusedUrl(), LocalFile()},
        {"unusable local path", http.Url("/package"), blocker / "Patches" / "1.2.3.apk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Download d(c.url, 5, c.file);
        Run(d, false);
        EXPECT_TRUE(d.error());
        EXPECT_FALSE(d.isDownloaded());
        EXPECT_GE(log.Count(Util::LogLevel::异常), 1);
    }
}

TEST_F(DownloadTest, FinishIsSafeInEveryStateAndTwice) {
    Download unused(http.Url("/package"), 5, LocalFile());
    unused.Finish();
    unused.Finish();
    unused.StartGetResponse(); // after Finish: refused
    EXPECT_FALSE(unused.isGetResponse());

    serve = Serve::Silent;
    Download waiting(http.Url("/package"), 5, LocalFile());
    waiting.StartGetResponse();
    waiting.Finish();
    waiting.Finish();
    EXPECT_FALSE(waiting.isGetResponse());
}

} // namespace
