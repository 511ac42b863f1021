#pragma once

// Values the build supplies (CMake cache settings), so that no identifier is written into the code.

#include <string_view>

class BuildSettings {
public:
    BuildSettings() = delete;

    // The application's Google sign-in client identifier (an OAuth web client id), from the CMake
    // setting CSCLIENT_GOOGLE_CLIENT_ID; empty when the build gives none.
    static std::string_view GoogleClientId();

    // The scene-based advertising package's application key and the ad scene the client shows, from
    // CSCLIENT_SCENE_AD_APP_KEY and CSCLIENT_SCENE_AD_SCENE; empty when the build gives none.
    static std::string_view SceneAdAppKey();
    static std::string_view SceneAdScene();

    // The invitation page of the players' chat group, which the main menu opens in the browser, from
    // CSCLIENT_CHAT_GROUP_URL; empty when the build gives none.
    static std::string_view ChatGroupUrl();
};
