#include "foundation/WebRequest.h"

#include "foundation/HttpHeaders.h"

#include <algorithm>
#include <utility>

namespace {

const std::string kEmpty;

} // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto request = std::make_shared<WebRequest>(PassKey{}, std::move(url));
    HttpWorker::EasyHandle easy = HttpWorker::MakeEasy();
    if (easy) {
        CURL* e = easy.get();
        curl_easy_setopt(e, CURLOPT_URL, request->mUrl.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, request.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
        // A reply that announces a larger body is refused before it is read; one that does not is cut
        // off where it passes the bound (OnBody).
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    }
    request->mId = HttpWorker::Instance().Start(std::move(easy), request);
    return request;
}

WebRequest::WebRequest(PassKey, std::string url)
    : mUrl(std::move(url)) {}

WebRequest::~WebRequest() = default;

const std::string& WebRequest::error() const {
    return isDone() ? mError : kEmpty;
}

long WebRequest::responseCode() const {
    return isDone() && !mAborted ? mStatus : 0;
}

const std::string& WebRequest::text() const {
    return isDone() && !mAborted ? mBody : kEmpty;
}

std::span<const std::uint8_t> WebRequest::bytes() const {
    const std::string& body = text();
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

void WebRequest::Abort() {
    State running = State::Running;
    if (!mState.compare_exchange_strong(running, State::Finishing, std::memory_order_acq_rel)) {
        return;
    }
    HttpWorker::Instance().Cancel(mId);
    // The worker may still touch the reply fields until the cancel is carried out: from here on only
    // the error is read.
    mAborted = true;
    mError = "Aborted";
    mState.store(State::Done, std::memory_order_release);
}

void WebRequest::OnDone(CURLcode result, const std::string& errorText) {
    State running = State::Running;
    if (!mState.compare_exchange_strong(running, State::Finishing, std::memory_order_acq_rel)) {
        return; // aborted meanwhile
    }
    if (mTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        mBody.clear();
        mBody.shrink_to_fit();
        mError = std::string(kTooLargeError);
    } else if (result != CURLE_OK) {
        mError = errorText.empty() ? std::string(curl_easy_strerror(result)) : errorText;
    } else if (mStatus >= 400) {
        mError = mStatusText.empty() ? std::to_string(mStatus) : mStatusText;
    } else {
        mProgress.store(1.0f, std::memory_order_relaxed);
    }
    mState.store(State::Done, std::memory_order_release);
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

void WebRequest::OnHeaderLine(std::string_view line) {
    if (const auto status = HttpHeaders::ParseStatusLine(line)) {
        // A new reply (the first, or one after a redirect): forget what the previous one said.
        mStatus = status->code;
        mStatusText = status->text;
        mContentLength = -1;
        return;
    }
    if (const auto length = HttpHeaders::ParseContentLength(line)) {
        mContentLength = *length;
    }
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    if (static_cast<std::int64_t>(request.mBody.size() + n) > kMaxBodyBytes) {
        request.mTooLarge = true;
        return 0; // ends the transfer with a write error
    }
    request.mBody.append(data, n);
    const std::int64_t received =
        request.mBytesReceived.load(std::memory_order_relaxed) + static_cast<std::int64_t>(n);
    request.mBytesReceived.store(received, std::memory_order_relaxed);
    if (request.mContentLength > 0) {
        const double share = static_cast<double>(received) / static_cast<double>(request.mContentLength);
        request.mProgress.store(static_cast<float>(std::min(share, 1.0)), std::memory_order_relaxed);
    }
    return n;
}
