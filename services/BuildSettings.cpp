/*
 * Returns the build's settings as views of string literals, which stay valid for the whole
 * process; a macro the build leaves undefined falls back to an empty literal, so the code compiles
 * without any of them.
 */
#include "services/BuildSettings.h"

#ifndef CSCLIENT_GOOGLE_CLIENT_ID
#define CSCLIENT_GOOGLE_CLIENT_ID ""
#endif
#ifndef CSCLIENT_SCENE_AD_APP_KEY
#define CSCLIENT_SCENE_AD_APP_KEY ""
#endif
#ifndef CSCLIENT_CHAT_GROUP_URL
#define CSCLIENT_CHAT_GROUP_URL ""
#endif
#ifndef CSCLIENT_SCENE_AD_SCENE
#define CSCLIENT_SCENE_AD_SCENE ""
#endif

std::string_view BuildSettings::GoogleClientId() {
    return CSCLIENT_GOOGLE_CLIENT_ID;
}

std::string_view BuildSettings::SceneAdAppKey() {
    return CSCLIENT_SCENE_AD_APP_KEY;
}

std::string_view BuildSettings::SceneAdScene() {
    return CSCLIENT_SCENE_AD_SCENE;
}

std::string_view BuildSettings::ChatGroupUrl() {
    return CSCLIENT_CHAT_GROUP_URL;
}
