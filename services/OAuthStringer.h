#pragma once

// OAuthStringer: the receiver of the Google sign-in answers, on the persistent object "OAuthStringer".
// Each sign-in is an open request under a number (0, 1, 2 ... for the life of the receiver); the
// plugin's answer carries the number back, so answers may arrive in any order and each reaches its
// own request. An answer for a number that is not open is ignored; an answer that cannot be read is
// logged (never its text) and leaves its request open. A request whose answer never comes stays open.
//
// The plugin answers with the method "GoogleAuthResult" and a JSON object: "no" (the request number),
// "result" (true or false, as a bool or a text in any letter case) and, when true, "displayName",
// "idToken" and "id". Main thread only.

#include "engine/Handle.h"
#include "engine/StringMessages.h"
#include "foundation/CSYieldInvoke.h"
#include "foundation/IYieldObject.h"
#include "services/OAuthResult.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class OAuthStringer final : public engine::StringReceiver {
public:
    static constexpr std::string_view kObjectName = "OAuthStringer";
    static constexpr std::string_view kGoogleAuthResult = "GoogleAuthResult";

    using Callback = std::function<void(const std::shared_ptr<OAuthResult>& result)>;
    using ResultWait = CSYieldInvoke<std::shared_ptr<OAuthResult>>;

    struct ResultObject {
        std::shared_ptr<ResultWait> csYieldInvoke;
        Callback action; // may be empty
    };

    // The receiver of the running engine, or empty when it has not been made (OAuth makes it).
    static engine::Handle<OAuthStringer> instance();
    // The receiver of the running engine, made with its persistent object when there is none.
    static engine::Handle<OAuthStringer> Create();

    // Opens a request: its result goes to `wait` and then to `action`. Answers the request number.
    int ListenGoogleAuthResult(std::shared_ptr<ResultWait> wait, Callback action);
    // The plugin's answer.
    void GoogleAuthResult(std::string_view resultStr);

    // Wait objects polled once per frame; those that report done are dropped.
    std::vector<std::shared_ptr<IYieldObject>>& yieldObjects() { return mYieldObjects; }
    // Requests still waiting for their answer.
    std::size_t OpenRequests() const { return mMap.size(); }

    bool OnStringMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<std::shared_ptr<IYieldObject>> mYieldObjects;
    int mNo = 0;
    std::map<int, ResultObject> mMap;
};
