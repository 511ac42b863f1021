/*
 * Builds the sign-in results by moving the caller's strings into the members.
 */
#include "services/OAuthResult.h"

#include "foundation/Util.h"

#include <utility>

OAuthResult::OAuthResult(std::string thirdpartyAPPName)
    : mThirdpartyAPPName(std::move(thirdpartyAPPName)) {}

GoogleOAuthResult::GoogleOAuthResult(std::string id, std::string displayName, std::string idToken)
    : OAuthResult(std::string(APPName))
    , mIdToken(std::move(idToken))
    , mDisplayName(std::move(displayName))
    , mId(std::move(id)) {
    // Reads the member, since the parameter has already been moved from.
    Util::Log("GoogleOAuthResult displayName:" + mDisplayName);
}
