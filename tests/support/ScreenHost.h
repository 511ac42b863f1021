#pragma once

// ScreenHost: the one fixture of screen tests. A test engine (engine::TestHost, manual clock, headless
// record) with everything a screen needs around it: the message registry with the services' handlers
// bound, the main-server route pointed at a loopback MainServerPeer on 127.0.0.1, a local HTTP server
// that answers the server configuration, and sign-in in one call. Screens are then driven by object
// path, as the record names them ("Canvas/UIMainMail/关闭"), never by pixel:
//
//     ScreenHost screen;
//     ASSERT_TRUE(screen.SignIn("玩家一"));
//     BuildMailWindow();                       // the screen under test
//     screen.Step();
//     ASSERT_TRUE(screen.Tap("Canvas/UIMainMail/关闭"));
//     EXPECT_FALSE(screen.IsShown("Canvas/UIMainMail"));
//
// Waits are bounded in frames and in real time (the peers answer on their own threads); nothing sleeps
// to synchronise.

#include "engine/DrawList.h"
#include "engine/TestHost.h"
#include "engine/ui/InputSimulator.h"
#include "foundation/HttpTestServer.h"
#include "net/messages/PlayerData.h"
#include "tools/testpeers/MainServerPeer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScreenHost {
public:
    using Peer = testpeers::MainServerPeer;

    static constexpr int kWaitFrames = 1200;
    static constexpr std::chrono::milliseconds kWaitLimit{20000};
    // The real-time bound of a wait counted in frames: the frame count is the wait's own bound, this one
    // only stops a wait whose frames have become very slow (a sanitizer build takes well over 1/60 s a
    // frame in a running match).
    static constexpr std::chrono::milliseconds kFrameWaitLimit{120000};

    ScreenHost();
    // With the engine's back ends of `config` (a window that draws for a screenshot); input stays
    // simulated.
    explicit ScreenHost(engine::EngineConfig config);
    ~ScreenHost();
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    engine::TestHost& GetHost() { return mHost; }
    engine::Engine& GetEngine() { return mHost.GetEngine(); }
    engine::ui::InputSimulator& GetInput() { return mInput; }
    Peer& GetServer() { return mServer; }
    HttpTestServer& GetHttp() { return mHttp; }

    // Members of the server configuration that the HTTP server answers, beside "Version" (this
    // client's), "GsIp" and "GsPort" (the main server's), e.g. SetServerConfig("BanShu", "true").
    void SetServerConfig(std::string key, std::string value);
    // The configuration as the HTTP server answers it now.
    std::string ServerConfigJson() const;

    // Reads the server configuration from the HTTP server and signs in as a device account; the main
    // server answers the login with a player of `playerName` (`data` when given). True when signed in:
    // the configuration was taken and MyPlayer holds the player.
    bool SignIn(const std::string& playerName = "玩家一", std::shared_ptr<PlayerData> data = nullptr);

    // One frame (1/60 s) or `frames` of them.
    void Step(int frames = 1) { mHost.Step(frames); }

    // Frames of 1/60 s, each followed by a short real pause, until `done()` holds: false after
    // `maxFrames` frames or `limit` of real time. For a screen's own timelines and prompt replies.
    bool WaitUntil(const std::function<bool()>& done, int maxFrames = kWaitFrames,
                   std::chrono::milliseconds limit = kFrameWaitLimit);
    // Frames whose length is the real time since the previous one, so that the engine's clock follows
    // the wall clock, until `done()` holds or `limit` has passed: for a wait whose engine-time time-out
    // must not be tripped by a slow peer on a loaded machine (slower: every engine second is a real one).
    bool WaitUntilInRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit);

    // The last frame's record of the element at `path` (the first drawn there), none when it was not
    // drawn.
    std::optional<engine::UiDrawItem> Find(std::string_view path);
    // Whether the last frame drew the element at `path` or anything below it.
    bool IsShown(std::string_view path);
    // The texts drawn at `path` and below it in the last frame, in drawing order; a text of several
    // lines has them joined by "\n".
    std::vector<std::string> Texts(std::string_view path);
    // A tap at the screen centre of the element at `path` as last drawn (scaled and turned as drawn):
    // press, a frame, release, a frame. False, and no tap, when the last frame did not draw it.
    bool Tap(std::string_view path, int finger = 1);

private:
    void Init();
    static bool IsAtOrBelow(std::string_view itemPath, std::string_view path);

    Peer mServer;
    HttpTestServer mHttp; // after the main server: the configuration handler reads its port
    engine::TestHost mHost;
    engine::ui::InputSimulator mInput{mHost.GetRecord()};
    std::map<std::string, std::string> mServerConfig;
};
