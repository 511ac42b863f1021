// `csclient --login HOST:PORT` against the loopback main server: the status lines and the player's
// name, a refused server, and an address that does not parse.

#include "app/HeadlessLogin.h"

#include "net/messages/AccountMsgs.h"
#include "net/messages/Msg.h"
#include "tools/testpeers/MainServerPeer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using Peer = testpeers::MainServerPeer;

// Gives each test an output stream and a data directory, and resets the message registry before
// and after it, so no test inherits another's registrations.
class HeadlessLoginTest : public ::testing::Test {
protected:
    HeadlessLoginTest() {
        // The run builds the message registry (the peer decodes with it once the client sends).
        Msg::ResetRegistry();
        // The members below are initialised before this body runs, so the path is already built
        // here.
        std::filesystem::create_directories(data);
    }
    ~HeadlessLoginTest() override {
        std::error_code ec;
        // The error_code form does not throw on a file system error; an exception leaving a
        // destructor would end the whole test process.
        std::filesystem::remove_all(data, ec);
        Msg::ResetRegistry();
    }

    const std::filesystem::path resources =
        std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
    // The process id keeps test processes that run side by side out of each other's directory.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("csclient-login-" + std::to_string(::getpid()));
    std::ostringstream out;
};

TEST_F(HeadlessLoginTest, SignsInAndPrintsTheStatusLinesAndThePlayersName) {
    Peer server;
    server.On(MsgNoNS::Game::ReqLogin, [](const auto&) {
        return Peer::Reply(
            std::make_shared<Msgs::ResLogin>("acc", "小明", std::make_shared<PlayerData>(), false, true, ""));
    });
    EXPECT_EQ(RunHeadlessLogin("127.0.0.1:" + std::to_string(server.port()), resources, out, data), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("状态: "), std::string::npos);
    EXPECT_NE(text.find("玩家: 小明\n"), std::string::npos) << text;
    // One sign-in must send exactly one request, so a repeated login fails here.
    ASSERT_EQ(server.Received(MsgNoNS::Game::ReqLogin).size(), 1u);
}

TEST_F(HeadlessLoginTest, AFailedSignInEndsOnOneLineThatSaysWhy) {
    struct Case {
        const char* what;
        std::shared_ptr<Msgs::ResLogin> reply;
        std::string last;
    };
    // The second reply carries no error number but has no player data, and must end in the same
    // message as an outright refusal.
    const Case cases[] = {
        {"refused", std::make_shared<Msgs::ResLogin>(Msgs::ResLogin::ErrorNo::登录失败), "登录失败"},
        {"no player data", std::make_shared<Msgs::ResLogin>("acc", "", nullptr, false, true, ""), "登录失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer server;
        // Capturing `c` by reference works because the server is destroyed at the end of each
        // pass, before the case is.
        server.On(MsgNoNS::Game::ReqLogin, [&c](const auto&) { return Peer::Reply(c.reply); });
        // The stream is shared by the cases; without clearing it, the checks would also read the
        // previous run's lines.
        out.str("");
        EXPECT_EQ(RunHeadlessLogin("127.0.0.1:" + std::to_string(server.port()), resources, out, data), 1);
        EXPECT_EQ(out.str().find("玩家: "), std::string::npos);
        // Only the ending is pinned, so status lines may come before it.
        EXPECT_TRUE(out.str().ends_with("csclient: sign-in failed: " + c.last + "\n")) << out.str();
    }
}

TEST_F(HeadlessLoginTest, ARefusedServerOrABadAddressFails) {
    // Counts on nothing listening on port 1 of the loopback address.
    EXPECT_EQ(RunHeadlessLogin("127.0.0.1:1", resources, out, data), 1);
    EXPECT_EQ(out.str().find("玩家: "), std::string::npos);
    EXPECT_TRUE(out.str().ends_with("csclient: sign-in failed: the game server could not be reached\n"))
        << out.str();
    // A host name instead of a numeric address, and an address without a port, both return 2; a
    // sign-in that was tried and failed returns 1.
    EXPECT_EQ(RunHeadlessLogin("game.example:80", resources, out, data), 2);
    EXPECT_EQ(RunHeadlessLogin("127.0.0.1", resources, out, data), 2);
}

} // namespace
