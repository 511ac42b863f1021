#pragma once

// Sign-in results as the platform's sign-in bridges deliver them. OAuthResult is the base of every
// provider's result; GoogleOAuthResult carries the Google account's id, display name and ID token.
// A failed or cancelled sign-in is a result with empty fields (isSucceed stays false either way; the
// caller decides). The ID token is a credential: it is handed on unchanged and never logged.

#include <map>
#include <string>
#include <string_view>

class OAuthResult {
public:
    explicit OAuthResult(std::string thirdpartyAPPName);
    virtual ~OAuthResult() = default;

    bool isSucceed() const { return mIsSucceed; }
    void isSucceed(bool value) { mIsSucceed = value; }
    bool isThirdpartyAPPInstalled() const { return mIsThirdpartyAPPInstalled; }
    void isThirdpartyAPPInstalled(bool value) { mIsThirdpartyAPPInstalled = value; }
    const std::string& thirdpartyAPPName() const { return mThirdpartyAPPName; }
    void thirdpartyAPPName(std::string value) { mThirdpartyAPPName = std::move(value); }
    const std::map<std::string, std::string>& authData() const { return mAuthData; }
    void authData(std::map<std::string, std::string> value) { mAuthData = std::move(value); }

protected:
    OAuthResult(const OAuthResult&) = default;
    OAuthResult& operator=(const OAuthResult&) = default;

private:
    bool mIsSucceed = false;
    bool mIsThirdpartyAPPInstalled = false;
    std::string mThirdpartyAPPName;
    std::map<std::string, std::string> mAuthData;
};

class GoogleOAuthResult final : public OAuthResult {
public:
    static constexpr std::string_view APPName = "Google";

    // Logs the display name (never the token).
    GoogleOAuthResult(std::string id, std::string displayName, std::string idToken);

    const std::string& idToken() const { return mIdToken; }
    const std::string& displayName() const { return mDisplayName; }
    const std::string& id() const { return mId; }

private:
    std::string mIdToken;
    std::string mDisplayName;
    std::string mId;
};
