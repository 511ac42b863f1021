#pragma once

// HttpClient: one web request with a completion callback, as a wait object a routine can yield.
//
//     co_yield HttpClient::StartSession(url, 5, [](WWWEx& www) { ... www.error() ... });
//
// The request is a WWWEx with no retry and `timeout` seconds as its stall time-out. Main thread only.

#include "foundation/IYieldObject.h"
#include "foundation/WWWEx.h"

#include <functional>
#include <memory>
#include <string>

class HttpClient {
public:
    HttpClient() = delete;

    using Action = std::function<void(WWWEx& wwwEx)>;

    class WWWReuslt final : public IYieldObject {
    public:
        WWWReuslt(std::unique_ptr<WWWEx> wwwEx, Action action);

        // Once the request is done, the first call runs the callback (an exception from it is logged)
        // and answers true, as does every later call; false before.
        bool IsDone(CSCoroutineInternal& scheduler) override;

        WWWEx& wwwEx() { return *mWWWEx; }

    private:
        std::unique_ptr<WWWEx> mWWWEx;
        Action mAction;
        bool mIsDone = false;
    };

    // Starts the request; `action` may be empty.
    static std::shared_ptr<WWWReuslt> StartSession(std::string url, int timeout, Action action);
};
