#include "foundation/Download.h"

#include "engine/AtomicFile.h"
#include "foundation/HttpHeaders.h"
#include "foundation/HttpWorker.h"
#include "foundation/Util.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Each body read hands over at most this many bytes; each is written and flushed before the next.
constexpr long kReadBufferBytes = 1024;

struct SlistDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// The validator a resume may send in If-Range: a strong ETag, else the Last-Modified date. A weak
// ETag ("W/...") cannot guard a range.
std::string ValidatorOf(const std::string& etag, const std::string& lastModified) {
    if (!etag.empty() && !etag.starts_with("W/")) {
        return etag;
    }
    return lastModified;
}

std::string ReadValidator(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        std::getline(in, text);
    }
    // Only what a header line may carry.
    for (const char c : text) {
        if (c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20) {
            return {};
        }
    }
    return text;
}

} // namespace

// What the worker thread and the polling thread share. Fields marked "worker" are touched by the
// worker thread only; the atomics are the published state.
struct Download::State final : HttpWorker::Transfer {
    std::string url;
    std::filesystem::path localFile;
    std::filesystem::path validatorFile;
    std::string heldValidator; // the validator kept beside the partial file, sent in If-Range
    std::unique_ptr<curl_slist, SlistDeleter> requestHeaders;
    HttpWorker::TransferId id = 0;
    bool sent = false;           // caller thread
    bool existedAtStart = false; // set before the request is sent
    bool rangeRequested = false; // set before the request is sent

    std::atomic<std::int64_t> localFileBytes{0};
    std::atomic<std::int64_t> downloadedBytes{0};
    std::atomic<std::int64_t> needDownloadBytes{0};
    std::atomic<int> downloadSpeed{0};
    std::atomic<bool> isGetResponse{false};
    std::atomic<bool> isDownloaded{false};
    std::atomic<bool> isComplete{false};
    std::atomic<bool> error{false};
    std::atomic<Clock::rep> activity{0};

    // Decided with the reply, before isGetResponse is published.
    std::atomic<bool> hasLength{false}; // the reply announced its body length
    std::atomic<bool> startOver{false}; // the body is the whole file: write it from byte 0
    // Progress of the body.
    std::atomic<bool> started{false};  // StartDownload ran: the body may be written
    std::atomic<bool> ended{false};    // the transfer ended without failure
    std::atomic<bool> settled{false};  // the end of the body has been judged
    std::atomic<bool> finished{false}; // Finish ran: nothing more happens

    // worker: the reply being read (reset by every status line, so redirects start afresh)
    long status = 0;
    std::string statusText;
    std::int64_t contentLength = -1;
    std::optional<HttpHeaders::ContentRange> contentRange;
    bool hasLocation = false;
    std::string etag;
    std::string lastModified;
    std::string malformedHeader; // the first length or range line that could not be read
    bool refused = false;        // the transfer was ended on purpose: its end is no news
    bool judged = false;         // OnReply has decided what the body of the current reply means

    // The speed window: set by StartDownload before `started`, then worker.
    Clock::time_point windowTime;
    std::int64_t windowBytes = 0;

    // The target file: opened by StartDownload, written by the worker, closed by Finish.
    std::mutex fileMutex;
    std::ofstream file;

    void Touch() { activity.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }

    // Logged first, so that a refused reply's error and isGetResponse are published close together.
    void Fail(const std::string& message) {
        Util::LogException(std::runtime_error(message));
        error.store(true);
    }

    // The body is over: complete, or short of what the reply announced. Runs once.
    void Settle() {
        if (settled.exchange(true)) {
            return;
        }
        const std::int64_t received = downloadedBytes.load();
        const std::int64_t announced = needDownloadBytes.load();
        if (hasLength.load() && received < announced) {
            Fail("Download: the body of " + url + " ended after " + std::to_string(received) + " of " +
                 std::to_string(announced) + " bytes");
            return;
        }
        if (hasLength.load()) {
            isComplete.store(true);
        }
        isDownloaded.store(true);
    }

    // The end of a reply's headers: decides what the body means. False ends the transfer.
    bool OnReply() {
        Touch();
        if (status < 200 || (status >= 300 && status < 400 && hasLocation)) {
            return true; // an interim reply, or a redirect that is being followed
        }
        judged = true;
        const std::int64_t offset = localFileBytes.load();
        if (!malformedHeader.empty()) {
            Fail("Download: " + url + " answered with a malformed header, \"" + malformedHeader +
                 "\"; the local file is kept");
            isGetResponse.store(true);
            return false;
        }
        if (status == 416) {
            const std::int64_t remote = contentRange ? contentRange->total : -1;
            if (remote < 0) {
                // Nothing says whether the local file is complete or stale: keep it for a later try.
                Fail("Download: " + url + " answered 416 for a local file of " + std::to_string(offset) +
                     " bytes without the remote size; the local file is kept");
            } else if (remote == offset) {
                Util::Log("Download: " + localFile.string() + " is already complete (" +
                          std::to_string(remote) + " bytes)");
                needDownloadBytes.store(0);
                hasLength.store(true);
                isComplete.store(true);
            } else {
                std::error_code ignored;
                std::filesystem::remove(localFile, ignored);
                std::filesystem::remove(validatorFile, ignored);
                Fail("Download: " + url + " answered 416 for a local file of " + std::to_string(offset) +
                     " bytes, but the remote file has " + std::to_string(remote) +
                     " bytes; the stale local file was removed");
            }
            isGetResponse.store(true);
            return false;
        }
        if (status < 200 || status >= 300) {
            Fail("Download: " + url + " answered " +
                 (statusText.empty() ? std::to_string(status) : statusText));
            isGetResponse.store(true);
            return false;
        }
        bool wholeFile = false;
        if (status == 206) {
            if (!contentRange || contentRange->first < 0) {
                Fail("Download: " + url + " answered 206 without a usable Content-Range");
                isGetResponse.store(true);
                return false;
            }
            if (contentRange->first != offset) {
                if (contentRange->first != 0) {
                    Fail("Download: " + url + " sent bytes from " + std::to_string(contentRange->first) +
                         " on, but the local file ends at " + std::to_string(offset));
                    isGetResponse.store(true);
                    return false;
                }
                wholeFile = true;
            }
            if (contentLength >= 0 && contentRange->last >= 0 &&
                contentLength != contentRange->last - contentRange->first + 1) {
                Fail("Download: " + url + " announced " + std::to_string(contentLength) +
                     " bytes for the range " + std::to_string(contentRange->first) + "-" +
                     std::to_string(contentRange->last));
                isGetResponse.store(true);
                return false;
            }
            if (!wholeFile && offset > 0 && !heldValidator.empty()) {
                const std::string replied = ValidatorOf(etag, lastModified);
                if (!replied.empty() && replied != heldValidator) {
                    // The remote file is not the one the local bytes came from: splicing them would
                    // make a file that matches neither. The next attempt starts over.
                    std::error_code ignored;
                    std::filesystem::remove(localFile, ignored);
                    std::filesystem::remove(validatorFile, ignored);
                    Fail("Download: " + url + " changed since " + localFile.string() +
                         " was begun (validator " + heldValidator + ", now " + replied +
                         "); the partial file was removed");
                    isGetResponse.store(true);
                    return false;
                }
            }
        } else if (rangeRequested) {
            wholeFile = true; // the range was ignored: the body is the whole file
        }
        if (wholeFile) {
            if (offset > 0) {
                Util::Log("Download: " + url + " sends the whole file; " + localFile.string() +
                          " is written again from the start");
            }
            startOver.store(true);
            localFileBytes.store(0);
        }
        if (contentLength >= 0) {
            needDownloadBytes.store(contentLength);
            hasLength.store(true);
        } else if (status == 206 && contentRange->last >= 0) {
            needDownloadBytes.store(contentRange->last - contentRange->first + 1);
            hasLength.store(true);
        }
        isGetResponse.store(true);
        return true;
    }

    // A body has begun although no end of headers was seen for a final reply: the transfer took a
    // line for the end of the headers that this reader does not (a line that begins with a lone
    // carriage return), or the status line could not be read. The body shows that the reply is final,
    // so it is judged now; without it the body would wait for StartDownload, which waits for the reply,
    // until the time-out. False ends the transfer.
    bool JudgeAtBody() {
        if (status < 200 || (status >= 300 && status < 400 && hasLocation)) {
            Fail("Download: " + url + " sent a body for a reply whose status cannot be read" +
                 (status > 0 ? " (" + std::to_string(status) + ")" : std::string()) +
                 "; the local file is kept");
            isGetResponse.store(true);
            return false;
        }
        return OnReply();
    }

    void NoteMalformed(std::string_view line) {
        if (malformedHeader.empty()) {
            malformedHeader = std::string(line.substr(0, std::min<std::size_t>(line.size(), 200)));
            while (!malformedHeader.empty() &&
                   (malformedHeader.back() == '\r' || malformedHeader.back() == '\n')) {
                malformedHeader.pop_back();
            }
        }
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        State& s = *static_cast<State*>(self);
        const std::size_t n = size * count;
        if (s.finished.load()) {
            return 0;
        }
        const std::string_view line(data, n);
        if (const auto parsed = HttpHeaders::ParseStatusLine(line)) {
            s.status = parsed->code;
            s.statusText = parsed->text;
            s.contentLength = -1;
            s.contentRange.reset();
            s.hasLocation = false;
            s.etag.clear();
            s.lastModified.clear();
            s.malformedHeader.clear();
            s.judged = false;
        } else if (HttpHeaders::Value(line, "Content-Length")) {
            if (const auto length = HttpHeaders::ParseContentLength(line)) {
                s.contentLength = *length;
            } else {
                s.NoteMalformed(line);
            }
        } else if (HttpHeaders::Value(line, "Content-Range")) {
            if (const auto range = HttpHeaders::ParseContentRange(line)) {
                s.contentRange = range;
            } else {
                s.NoteMalformed(line);
            }
        } else if (const auto etag = HttpHeaders::Value(line, "ETag")) {
            s.etag = std::string(*etag);
        } else if (const auto modified = HttpHeaders::Value(line, "Last-Modified")) {
            s.lastModified = std::string(*modified);
        } else if (HttpHeaders::Value(line, "Location")) {
            s.hasLocation = true;
        } else if (HttpHeaders::IsEndOfHeaders(line) && !s.OnReply()) {
            s.refused = true;
            return 0;
        }
        return n;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        State& s = *static_cast<State*>(self);
        const std::size_t n = size * count;
        if (s.refused || s.finished.load()) {
            return 0;
        }
        if (!s.judged && !s.JudgeAtBody()) {
            s.refused = true;
            return 0;
        }
        if (!s.started.load()) {
            return CURL_WRITEFUNC_PAUSE; // libcurl keeps the bytes and hands them over again later
        }
        // A body is never written past the length its reply announced: a 206 without a Content-Length
        // is read until the link closes, and what comes after its range is not part of the file.
        std::size_t take = n;
        if (s.hasLength.load()) {
            const std::int64_t room =
                std::max<std::int64_t>(s.needDownloadBytes.load() - s.downloadedBytes.load(), 0);
            take = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(n)));
        }
        if (take < n) {
            s.refused = true;
            Util::LogWarning("Download: " + s.url + " sent more than the " +
                             std::to_string(s.needDownloadBytes.load()) +
                             " bytes it announced; the rest is ignored");
        }
        {
            std::lock_guard lock(s.fileMutex);
            if (!s.file.is_open()) {
                return 0; // finished meanwhile
            }
            s.file.write(data, static_cast<std::streamsize>(take));
            s.file.flush();
            if (!s.file) {
                s.refused = true;
                s.Fail("Download: writing " + s.localFile.string() + " failed");
                return 0;
            }
        }
        const std::int64_t received = s.downloadedBytes.load() + static_cast<std::int64_t>(take);
        s.downloadedBytes.store(received);
        s.Touch();
        if (s.hasLength.load() && received >= s.needDownloadBytes.load()) {
            s.isComplete.store(true);
            s.isDownloaded.store(true);
        }
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - s.windowTime).count();
        if (seconds >= 1.0) {
            s.downloadSpeed.store(
                static_cast<int>(static_cast<double>(received - s.windowBytes) / (seconds * 1024.0)));
            s.windowBytes = received;
            s.windowTime = now;
        }
        return take < n ? 0 : n; // 0 ends the transfer after the announced bytes
    }

    void OnDone(CURLcode result, const std::string& errorText) override {
        if (refused || finished.load()) {
            return;
        }
        if (result != CURLE_OK) {
            if (!isGetResponse.load()) {
                Fail("Download: the request for " + url + " failed: " + errorText);
                isGetResponse.store(true);
            } else if (!isDownloaded.load()) {
                Fail("Download: the transfer of " + url + " failed after " +
                     std::to_string(downloadedBytes.load()) + " bytes: " + errorText);
            }
            return;
        }
        if (!isGetResponse.load()) {
            Fail("Download: " + url + " ended without a reply");
            isGetResponse.store(true);
            return;
        }
        // Publish the end first, then look at `started`: StartDownload does the reverse, so at least
        // one of the two sees the other and judges the body.
        ended.store(true);
        if (started.load()) {
            Settle();
        }
    }
};

Download::Download(std::string url, int timeOutTime, std::filesystem::path localFile)
    : Download(std::move(url), std::chrono::seconds(timeOutTime), std::move(localFile)) {}

Download::Download(std::string url, std::chrono::milliseconds timeOut, std::filesystem::path localFile)
    : mUrl(std::move(url))
    , mTimeOut(timeOut)
    , mLocalFile(std::move(localFile))
    , mState(std::make_shared<State>()) {
    mState->url = mUrl;
    mState->localFile = mLocalFile;
    mState->validatorFile = ValidatorFile(mLocalFile);
    mState->Touch();
}

Download::~Download() {
    Finish();
}

void Download::StartGetResponse() {
    State& s = *mState;
    if (s.sent || s.finished.load()) {
        Util::LogWarning("Download.StartGetResponse: already sent or finished, url = " + mUrl);
        return;
    }
    s.sent = true;
    s.Touch();
    try {
        if (const auto folder = mLocalFile.parent_path(); !folder.empty()) {
            std::filesystem::create_directories(folder);
        }
        if (std::filesystem::exists(mLocalFile)) {
            s.localFileBytes.store(static_cast<std::int64_t>(std::filesystem::file_size(mLocalFile)));
            s.existedAtStart = true;
            s.rangeRequested = true;
            s.heldValidator = ReadValidator(s.validatorFile);
        }
    } catch (const std::exception& e) {
        s.error.store(true);
        Util::LogException(e);
        return;
    }
    HttpWorker::EasyHandle easy = HttpWorker::MakeEasy();
    if (!easy) {
        s.Fail("Download: no HTTP request could be made for " + mUrl);
        return;
    }
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, mUrl.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    if (s.rangeRequested) {
        const std::string range = std::to_string(s.localFileBytes.load()) + "-";
        curl_easy_setopt(e, CURLOPT_RANGE, range.c_str()); // libcurl copies the text
        if (!s.heldValidator.empty()) {
            // The range only if the remote file is still the one the local bytes came from;
            // otherwise the server sends the whole file (200) and the download starts over.
            const std::string ifRange = "If-Range: " + s.heldValidator;
            s.requestHeaders.reset(curl_slist_append(nullptr, ifRange.c_str()));
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.requestHeaders.get());
        }
    }
    s.id = HttpWorker::Instance().Start(std::move(easy), mState);
}

void Download::StartDownload() {
    State& s = *mState;
    if (s.finished.load() || s.error.load()) {
        return;
    }
    if (!s.isGetResponse.load()) {
        s.Fail("Download.StartDownload: no reply yet from " + mUrl);
        return;
    }
    if (s.started.load()) {
        return;
    }
    s.Touch();
    s.windowTime = Clock::now();
    const bool whole = s.startOver.load();
    const bool nothingToRead = s.hasLength.load() && s.needDownloadBytes.load() <= 0;
    {
        std::lock_guard lock(s.fileMutex);
        if (nothingToRead && !whole && s.existedAtStart) {
            s.isComplete.store(true);
            s.isDownloaded.store(true);
            return;
        }
        const auto mode = s.existedAtStart && !whole ? std::ios::app : std::ios::trunc;
        s.file.open(mLocalFile, std::ios::binary | std::ios::out | mode);
        if (!s.file.is_open()) {
            s.Fail("Download: " + mLocalFile.string() + " cannot be opened for writing");
            return;
        }
        if (whole || !s.existedAtStart) {
            KeepValidator(s);
        }
        if (nothingToRead) {
            s.file.close(); // the remote file is empty: so is the local one now
            s.isComplete.store(true);
            s.isDownloaded.store(true);
            return;
        }
    }
    s.windowBytes = s.downloadedBytes.load();
    s.started.store(true);
    if (s.ended.load()) {
        s.Settle();
    } else {
        HttpWorker::Instance().Unpause(s.id);
    }
}

std::filesystem::path Download::ValidatorFile(const std::filesystem::path& localFile) {
    std::filesystem::path file = localFile;
    file += ".validator";
    return file;
}

void Download::KeepValidator(State& s) {
    // The file is written from its first byte: what a later resume must check is this reply's.
    const std::string validator = ValidatorOf(s.etag, s.lastModified);
    std::error_code ignored;
    if (validator.empty() || validator.find_first_of("\r\n") != std::string::npos) {
        std::filesystem::remove(s.validatorFile, ignored);
        return;
    }
    std::string error;
    if (!engine::WriteFileAtomically(s.validatorFile, validator, error)) {
        Util::LogWarning("Download: " + s.validatorFile.string() + " was not written: " + error);
    }
}

void Download::Finish() {
    State& s = *mState;
    if (s.finished.exchange(true)) {
        return;
    }
    if (s.sent) {
        HttpWorker::Instance().Cancel(s.id);
    }
    std::lock_guard lock(s.fileMutex);
    if (s.file.is_open()) {
        s.file.close();
    }
}

bool Download::isTimeOut() const {
    const Clock::time_point last{Clock::duration(mState->activity.load(std::memory_order_relaxed))};
    return Clock::now() - last > mTimeOut;
}

int Download::timeOutTime() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(mTimeOut).count());
}

std::int64_t Download::localFileBytes() const {
    return mState->localFileBytes.load();
}

std::int64_t Download::downloadedBytes() const {
    return mState->downloadedBytes.load();
}

std::int64_t Download::needDownloadBytes() const {
    return mState->needDownloadBytes.load();
}

int Download::downloadSpeed() const {
    return mState->downloadSpeed.load();
}

bool Download::isGetResponse() const {
    return mState->isGetResponse.load();
}

bool Download::isDownloaded() const {
    return mState->isDownloaded.load();
}

bool Download::isComplete() const {
    return mState->isComplete.load() && !mState->error.load();
}

bool Download::error() const {
    return mState->error.load();
}
