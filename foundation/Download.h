#pragma once

// Download: fetches one large file to local storage with a resumable ranged GET (the client update
// package). The reply and the body arrive on the HTTP worker thread; the caller polls the flags and
// counters, which are atomic, once per frame:
//
//   Download d(url, 5, patches / "1.2.3.apk");
//   d.StartGetResponse();
//   ... until d.isGetResponse() || d.error() || d.isTimeOut()
//   d.StartDownload();
//   ... until d.isDownloaded() || d.error() || d.isTimeOut()
//   d.Finish();
//
// When the local file exists, only the bytes after its end are asked for (a Range request), so a new
// Download on the same file resumes an interrupted one. Safeguards:
// - a server that ignores the range and sends the whole file (200) has its body written over the
//   partial file from the start (localFileBytes becomes 0), never appended;
// - a 206 whose range does not start at the end of the local file is refused as an error, unless it
//   starts at 0 (then the file is written over as above);
// - a 416 (range beyond the end) means "already complete" only when the remote size equals the local
//   file's size; another remote size shows the local file stale: an error, and the file is removed so
//   that the next attempt starts over; a 416 without the remote size is an error that keeps the file;
// - a reply whose Content-Length or Content-Range cannot be read, whose range lies past its total, or
//   whose length disagrees with its range is refused as an error before anything is written;
// - the ETag (a strong one) or else the Last-Modified date of the reply that begins a file is kept
//   beside it in "<file>.validator" and sent with the resume as If-Range: a server whose file changed
//   sends the whole file (200), which starts over; a 206 that names another validator is refused and
//   the partial file removed, so the next attempt starts over;
// - a reply without a length is read until the transfer ends; an early end of the body is an error.
// isDownloaded says the body is over; isComplete says more: the file is known to be whole, because the
// reply announced its length and all of it arrived, or a 416 named exactly the local file's size. A
// reply without a length that merely ended is downloaded but not complete. Sizes are 64-bit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class Download {
public:
    // `timeOutTime`: seconds without activity after which isTimeOut answers true.
    Download(std::string url, int timeOutTime, std::filesystem::path localFile);
    // The same with a finer activity time-out.
    Download(std::string url, std::chrono::milliseconds timeOut, std::filesystem::path localFile);
    // Finish.
    ~Download();
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Prepares the resume and sends the request; returns at once. A second call is ignored.
    void StartGetResponse();
    // After isGetResponse: starts writing the body into the file; returns at once.
    void StartDownload();
    // Cancels the request and closes the file: afterwards nothing more is written. Safe in any state
    // and more than once.
    void Finish();

    // More than the time-out has passed since the last activity (request sent, reply, data).
    bool isTimeOut() const;

    const std::string& url() const { return mUrl; }
    int timeOutTime() const;
    const std::filesystem::path& localFile() const { return mLocalFile; }

    // Bytes of the local file that this request builds on (the resume offset; 0 after a start-over).
    std::int64_t localFileBytes() const;
    // Body bytes written by this request so far.
    std::int64_t downloadedBytes() const;
    // The body length that the reply announced (0 when it announced none).
    std::int64_t needDownloadBytes() const;
    // KiB per second, measured over windows of at least one second.
    int downloadSpeed() const;

    bool isGetResponse() const;
    bool isDownloaded() const;
    // The local file is verifiably whole: the announced body arrived in full (or a 416 confirmed the
    // file's size). Never true after an error.
    bool isComplete() const;
    bool error() const;

    // Where the validator of `localFile` is kept: "<localFile>.validator".
    static std::filesystem::path ValidatorFile(const std::filesystem::path& localFile);

private:
    struct State;
    static void KeepValidator(State& s);

    std::string mUrl;
    std::chrono::milliseconds mTimeOut;
    std::filesystem::path mLocalFile;
    std::shared_ptr<State> mState;
};
