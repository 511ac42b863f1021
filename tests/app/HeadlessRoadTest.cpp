// The client's headless road in this process against an in-process play server (a new player with a
// few password cards, matches of a few seconds at ten times real time): every screen is reached and saved as
// a picture that is not blank, the client's own flow logs no error, and the online match as the client
// executed it replays without presentation to the same state hash.

#include "app/HeadlessRoad.h"

#include "app/AppTestSupport.h"
#include "app/MatchRules.h"
#include "client/TeamMatchRobotNames.h"
#include "combat/Combat.h"
#include "combat/match/GVG.h"
#include "combat/match/MatchStateHash.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/Resource.h"
#include "gamedata/PackageInitItemCsv.h"
#include "platform/Clock.h"
#include "services/GameVersion.h"
#include "tests/foundation/LogCapture.h"
#include "tools/testpeers/play/PlayMailbox.h"
#include "tools/testpeers/play/PlayRules.h"
#include "tools/testpeers/play/PlayServer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kMatchSeconds = 12;

// The repository's rules with a match of a few seconds.
CSRef<GVG::GVGCommon> ShortRules(const GVG::GVGCommon& loaded) {
    CSRef<GVG::GVGCommon> rules = app_test::CopyOfRules(loaded);
    rules->一局时间 = Fix64(kMatchSeconds);
    return rules;
}

std::string ClientVersion() {
    std::string version = Resource::LoadAsString("Version.txt");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r' || version.back() == ' ')) {
        version.pop_back();
    }
    return version;
}

TEST(HeadlessRoadTest, EveryScreenIsReachedWithoutAnErrorAndTheOnlineMatchReplaysToItsHash) {
    app_test::LoadRepositoryContent();
    const CSRef<GVG::GVGCommon> loaded = app_test::CopyOfRules(GVG::common());
    const fs::path shots = fs::temp_directory_path() / ("csclient-road-test-" + std::to_string(::getpid()));
    fs::remove_all(shots);

    // A new player as the server makes one, with a few password cards to open a box with (a short match
    // may earn none), at the level where the daily tasks open, with the welcome mail.
    testpeers::PlayState player = testpeers::PlayState::NewPlayer();
    player.level = 3;
    player.gameCurrency = 2000;
    player.diamond = 200;
    player.passwordCard = 5;
    for (const auto& [id, count] : PackageInitItemCsv::initItemIds()) {
        player.items[id] += count;
    }
    ASSERT_TRUE(testpeers::play_rules::GiveNextBox(player.boxes, player.boxIndex));
    player.mails = {
        testpeers::play_mail::WelcomeMail(player.nextMailId++, platform::CurrentClock()->UtcNowTicks())};
    std::string error;
    fs::create_directories(shots);
    ASSERT_TRUE(player.Save(shots / "state.json", error)) << error;

    testpeers::PlayServerOptions serverOptions;
    serverOptions.stateFile = shots / "state.json";
    serverOptions.version = ClientVersion();
    serverOptions.pace = 10;
    auto server = testpeers::PlayServer::Start(serverOptions, error);
    ASSERT_TRUE(server) << error;

    HeadlessRoadOptions options;
    options.resources = app_test::RepositoryResources();
    options.screenshots = shots;
    options.server = server->configUrl();
    options.afterStartUp = [&loaded] {
        GVG::SetCommon(ShortRules(*loaded));
    };
    HeadlessRoadReport report;
    std::ostringstream out;
    int status = 1;
    std::vector<LogCapture::Event> errors;
    {
        const LogCapture log;
        status = RunHeadlessRoad(options, out, &report);
        for (const auto& event : log.events()) {
            if (event.level == Util::LogLevel::错误) {
                errors.push_back(event);
            }
        }
    }
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_TRUE(report.failedStep.empty()) << report.failedStep;
    for (const auto& e : errors) {
        ADD_FAILURE() << "error logged: " << e.text;
    }

    // Every screen, each saved and drawn.
    for (const char* screen :
         {"login", "tutorial", "tutorial-result", "main-game", "main-heroes", "main-weapons", "main-store",
          "main-player", "mail", "online-match", "online-match-result", "offline-match",
          "offline-match-result", "mail-collected", "task-reward", "main"}) {
        EXPECT_NE(std::find(report.screens.begin(), report.screens.end(), screen), report.screens.end())
            << screen << " not reached\n"
            << out.str();
    }
    // The box is opened unless a step before it said why not.
    const bool boxOpened =
        std::find(report.screens.begin(), report.screens.end(), "box-opening") != report.screens.end();
    const bool boxSkipped =
        std::any_of(report.skipped.begin(), report.skipped.end(),
                    [](const std::string& line) { return line.starts_with("box opening"); });
    EXPECT_TRUE(boxOpened || boxSkipped) << out.str();
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(shots)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        ++pictures;
        const auto image = engine::sdl::LoadPng(entry.path());
        ASSERT_TRUE(image.has_value()) << entry.path();
        EXPECT_EQ(image->width, 1280);
        EXPECT_EQ(image->height, 720);
        bool differs = false;
        for (std::size_t i = 4; i + 3 < image->rgba.size() && !differs; i += 4) {
            differs =
                !std::equal(image->rgba.begin() + static_cast<std::ptrdiff_t>(i),
                            image->rgba.begin() + static_cast<std::ptrdiff_t>(i + 4), image->rgba.begin());
        }
        EXPECT_TRUE(differs) << entry.path() << " is blank";
    }
    EXPECT_EQ(pictures, static_cast<int>(report.screens.size()));

    // The online match: its result table, and its executed frames replayed without presentation.
    ASSERT_TRUE(report.online.has_value()) << out.str();
    EXPECT_TRUE(report.online->finished);
    EXPECT_NE(out.str().find("online match:"), std::string::npos);
    ASSERT_FALSE(report.onlineFrames.empty());
    const CSRef<GVG> replay = GVG::CreateGVGByName(report.online->map, 1, true);
    ASSERT_TRUE(replay);
    replay->SetRobotNames(TeamMatchRobotNames());
    replay->Init(report.online->seed);
    std::optional<std::uint64_t> replayedAtResult;
    replay->onGameOver.Add([&] { replayedAtResult = MatchStateHash(*replay); });
    for (const auto& frame : report.onlineFrames) {
        replay->DriveFrame(frame);
    }
    ASSERT_TRUE(replayedAtResult.has_value()) << "the replay reaches the result";
    EXPECT_EQ(*replayedAtResult, report.onlineHashAtResult);
    replay->Destroy();

    server.reset();
    if (!HasFailure()) {
        fs::remove_all(shots); // kept to look at when something failed
    }
    GVG::SetCommon(loaded);
}

} // namespace
