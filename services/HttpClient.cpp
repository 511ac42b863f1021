/*
 * Starts a WWWEx and wraps it in a wait object whose polled IsDone runs the callback when the
 * request has finished.
 */
#include "services/HttpClient.h"

#include "foundation/Util.h"

#include <exception>
#include <utility>

HttpClient::WWWReuslt::WWWReuslt(std::unique_ptr<WWWEx> wwwEx, Action action)
    : mWWWEx(std::move(wwwEx))
    , mAction(std::move(action)) {}

bool HttpClient::WWWReuslt::IsDone(CSCoroutineInternal& scheduler) {
    static_cast<void>(scheduler);
    if (mIsDone) {
        return true;
    }
    if (!mWWWEx->isDone()) {
        return false;
    }
    // Set before the callback runs, so one that throws or polls this object again is not run a
    // second time.
    mIsDone = true;
    if (mAction) {
        try {
            mAction(*mWWWEx);
        } catch (const std::exception& e) {
            Util::LogException(e);
        }
    }
    return true;
}

std::shared_ptr<HttpClient::WWWReuslt> HttpClient::StartSession(std::string url, int timeout, Action action) {
    auto www = std::make_unique<WWWEx>(std::move(url), 0, static_cast<float>(timeout));
    www->Start();
    return std::make_shared<WWWReuslt>(std::move(www), std::move(action));
}
