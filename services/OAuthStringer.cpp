/*
 * Matches the sign-in answers of the plugin to the requests waiting for them.
 * ListenGoogleAuthResult files a wait object and a callback in mMap under a fresh number;
 * OnStringMessage later passes the plugin's text to GoogleAuthResult, which parses it, takes the
 * request with that number out of the map and delivers the result. The helpers at the top read
 * JSON fields leniently, so a missing or wrongly typed field becomes an empty value and not an
 * exception. Update separately polls the wait objects in mYieldObjects.
 */
#include "services/OAuthStringer.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "platform/BoundedJson.h"
#include "services/BridgeReceiver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace {

// Weak, so this pointer does not keep the receiver alive: once the receiver is destroyed,
// instance() answers empty and Create makes a new one.
std::weak_ptr<OAuthStringer> sInstance;

// Accepts the number as a JSON integer or as decimal text, so 7 and "7" name the same request.
std::optional<int> RequestNumber(const nlohmann::json& answer) {
    const auto no = answer.find("no");
    if (no == answer.end()) {
        return std::nullopt;
    }
    if (no->is_number_integer()) {
        const auto value = no->get<std::int64_t>();
        // Checked before the cast: 4294967296 narrowed to a 32-bit int would become 0 and could
        // reach another request.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value);
        }
        return std::nullopt;
    }
    if (no->is_string()) {
        const auto& text = no->get_ref<const std::string&>();
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "7" is taken, while "7x", " 7" and an empty text are
        // refused.
        if (error == std::errc() && end == text.data() + text.size()) {
            return value;
        }
    }
    return std::nullopt;
}

bool ReadsTrue(const nlohmann::json& answer) {
    const auto result = answer.find("result");
    if (result == answer.end()) {
        return false;
    }
    if (result->is_boolean()) {
        return result->get<bool>();
    }
    if (result->is_string()) {
        std::string text = result->get<std::string>();
        // The lambda takes unsigned char because std::tolower is undefined for negative char
        // values.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text == "true";
    }
    return false;
}

std::string TextOf(const nlohmann::json& answer, const char* key) {
    const auto value = answer.find(key);
    return value != answer.end() && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace

engine::Handle<OAuthStringer> OAuthStringer::instance() {
    return engine::Handle<OAuthStringer>(sInstance.lock());
}

engine::Handle<OAuthStringer> OAuthStringer::Create() {
    if (engine::Handle<OAuthStringer> existing = instance()) {
        return existing;
    }
    return CreateBridgeReceiver<OAuthStringer>(std::string(kObjectName));
}

void OAuthStringer::Awake() {
    // Needs the receiver to be owned by a shared_ptr already, as shared_from_this requires.
    sInstance = std::static_pointer_cast<OAuthStringer>(shared_from_this());
}

void OAuthStringer::Update() {
    // Runs from the back, so an erase shifts only entries that were already polled.
    for (std::size_t i = mYieldObjects.size(); i-- > 0;) {
        if (mYieldObjects[i] == nullptr || mYieldObjects[i]->IsDone(CSThreadCoroutine::coroutine())) {
            mYieldObjects.erase(mYieldObjects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

int OAuthStringer::ListenGoogleAuthResult(std::shared_ptr<ResultWait> wait, Callback action) {
    const int no = mNo++;
    mMap[no] = ResultObject{std::move(wait), std::move(action)};
    return no;
}

bool OAuthStringer::OnStringMessage(std::string_view method, std::string_view text) {
    if (method != kGoogleAuthResult) {
        return false;
    }
    GoogleAuthResult(text);
    return true;
}

void OAuthStringer::GoogleAuthResult(std::string_view resultStr) {
    // Parsed within bounds and without exceptions: the parser's messages quote the text, which holds the
    // ID token.
    const auto parsed = platform::ParseBoundedJson<nlohmann::json>(resultStr, platform::kBridgeAnswerJson);
    static const nlohmann::json kNoAnswer;
    const nlohmann::json& answer = parsed ? *parsed : kNoAnswer;
    const std::optional<int> no = answer.is_object() ? RequestNumber(answer) : std::nullopt;
    if (!no) {
        Util::LogError("OAuthStringer.GoogleAuthResult: an answer without a readable request number (" +
                       std::to_string(resultStr.size()) + " characters) is dropped");
        return;
    }
    std::string displayName;
    std::string idToken;
    std::string id;
    // A sign-in that did not succeed still goes on to its request, with all three fields empty.
    if (ReadsTrue(answer)) {
        displayName = TextOf(answer, "displayName");
        idToken = TextOf(answer, "idToken");
        id = TextOf(answer, "id");
    }

    const auto open = mMap.find(*no);
    if (open == mMap.end()) {
        Util::LogWarning("OAuthStringer.GoogleAuthResult: no open request " + std::to_string(*no) +
                         "; the answer is ignored");
        return;
    }
    ResultObject request = std::move(open->second);
    // Closed before anything is delivered, so the callback may open a new request, and a repeated
    // answer finds nothing and is ignored.
    mMap.erase(open);

    std::shared_ptr<OAuthResult> result =
        std::make_shared<GoogleOAuthResult>(std::move(id), std::move(displayName), std::move(idToken));
    if (request.csYieldInvoke) {
        // The wait object gets its result first, because the callback below is handed what
        // Result() answers.
        request.csYieldInvoke->SetResult(result);
    }
    if (request.action) {
        try {
            request.action(request.csYieldInvoke ? request.csYieldInvoke->Result() : result);
        } catch (const std::exception& e) {
            Util::LogException(e);
        }
    }
}
