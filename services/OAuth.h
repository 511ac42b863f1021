#pragma once

// OAuth: the phone's Google sign-in, through the plugin class com.Tessel.Sdk.GoogleAuth. A sign-in
// opens a numbered request on the receiver OAuthStringer and asks the plugin to answer it there; the
// result (a GoogleOAuthResult, with empty fields when the sign-in failed or was cancelled) reaches the
// callback in a later frame, never inside the call. When the plugin call itself fails (no plugin, as on
// the desktop), the failure is logged and the request is answered as a failed sign-in in the next frame.
//
// Nothing here logs the ID token or the plugin's answers. Main thread only, with a running engine.

#include "engine/Handle.h"
#include "services/OAuthStringer.h"

class OAuth {
public:
    OAuth() = delete;

    // The plugin's sign-in was initialised (or its initialisation was tried).
    static bool googleAPIInitDone();
    // The receiver of the answers, made with its persistent object on first use.
    static engine::Handle<OAuthStringer> oAuthStringer();

    // On its first call only: initialises the plugin's sign-in with the build's client identifier. A
    // failure goes to the engine's console only (it is not reported to the server).
    static void GoogleAPIInit();
    // Starts a sign-in whose result goes to `action` (the Google account binding).
    static void BindGoogleAccount(OAuthStringer::Callback action);
    // The same.
    static void GoogleAuth(OAuthStringer::Callback action);
    // Logs the account the phone last signed in with: "无" when none, else its id and display name.
    static void GoogleGetLastSignedInAccount();

private:
    static void StartSignIn(OAuthStringer::Callback action);
};
