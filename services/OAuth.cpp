/*
 * Starts Google sign-ins through the Java plugin and ties each answer to its request by a number.
 * StartSignIn initialises the plugin, opens a request on the receiver, then hands the plugin the
 * receiver's name, the method to answer and the number. A failed call is answered through that
 * same method, so the callback has one path for both outcomes. The query for the last account
 * opens no request and only logs.
 */
#include "services/OAuth.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "foundation/Util.h"
#include "platform/BoundedJson.h"
#include "platform/android/PluginCatalogue.h"
#include "services/BuildSettings.h"
#include "services/JavaBridge.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace {

bool sGoogleAPIInitDone = false;

} // namespace

bool OAuth::googleAPIInitDone() {
    return sGoogleAPIInitDone;
}

engine::Handle<OAuthStringer> OAuth::oAuthStringer() {
    return OAuthStringer::Create();
}

void OAuth::GoogleAPIInit() {
    if (sGoogleAPIInitDone) {
        return;
    }
    // Set before the call, so a failed initialisation is not tried again; later sign-ins still go
    // on to call the plugin.
    sGoogleAPIInitDone = true;
    try {
        const platform::JavaValue arguments[] = {std::string(BuildSettings::GoogleClientId())};
        JavaBridge::Current().CallVoid(platform::PluginClass::GoogleAuth, "Init", arguments);
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("OAuth.GoogleAPIInit", e);
    }
}

void OAuth::BindGoogleAccount(OAuthStringer::Callback action) {
    StartSignIn(std::move(action));
}

void OAuth::GoogleAuth(OAuthStringer::Callback action) {
    StartSignIn(std::move(action));
}

void OAuth::StartSignIn(OAuthStringer::Callback action) {
    if (engine::Engine::TryCurrent() == nullptr) {
        Util::LogError("OAuth: a sign-in needs a running engine");
        // On this path no request is opened and the action is not called, now or later.
        return;
    }
    GoogleAPIInit();
    auto wait = std::make_shared<OAuthStringer::ResultWait>();
    const engine::Handle<OAuthStringer> receiver = oAuthStringer();
    // The request must be open before the plugin is called, because the call carries its number.
    const int no = receiver->ListenGoogleAuthResult(std::move(wait), std::move(action));
    const std::string receiverName = receiver->GetName();
    try {
        const platform::JavaValue arguments[] = {receiverName, std::string(OAuthStringer::kGoogleAuthResult),
                                                 no};
        JavaBridge::Current().CallVoid(platform::PluginClass::GoogleAuth, "OAuth", arguments);
    } catch (const std::exception& e) {
        // Without an answer the request would stay open for ever: answer it as a failed sign-in.
        Util::LogException(e);
        // Request 3, for example, is answered with {"no":3,"result":false}, which ends that
        // request and no other.
        engine::StringMessages::Post(receiverName, std::string(OAuthStringer::kGoogleAuthResult),
                                     nlohmann::json{{"no", no}, {"result", false}}.dump());
    }
}

void OAuth::GoogleGetLastSignedInAccount() {
    GoogleAPIInit();
    std::optional<std::string> answer;
    try {
        answer =
            JavaBridge::Current().CallString(platform::PluginClass::GoogleAuth, "GetLastSignedInAccount");
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
        return;
    }
    // Tested before parsing, since an empty text is not valid JSON and would be logged as an error
    // instead of as no account.
    if (!answer || answer->empty()) {
        Util::Log("无");
        return;
    }
    const auto parsed = platform::ParseBoundedJson<nlohmann::json>(*answer, platform::kBridgeAnswerJson);
    if (!parsed || !parsed->is_object()) {
        Util::LogError("OAuth.GoogleGetLastSignedInAccount: the answer is not a JSON object (" +
                       std::to_string(answer->size()) + " characters)");
        return;
    }
    const nlohmann::json& account = *parsed;
    const auto text = [&](const char* key) {
        const auto value = account.find(key);
        // A missing field or one that is not a string gives an empty text; reading it as a string
        // unchecked would throw outside the try above.
        return value != account.end() && value->is_string() ? value->get<std::string>() : std::string();
    };
    Util::Log("last id:" + text("id") + ", display_name:" + text("display_name"));
}
