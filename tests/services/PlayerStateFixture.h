#pragma once

// PlayerStateFixture: the player-state holders against the loopback main server. On top of the login
// fixture it binds the holders' handlers, pins the UTC clock (with a local offset that tests may move,
// as a daylight-saving change does), and can lay table files over the repository's resources.
//
// SignIn logs in through the login flow with the server answering a player of the given level; Push
// sends a message of the server's own and waits until the client has dispatched it (a notice pushed
// after it has reached its test handler, and messages are dispatched in arrival order).

#include "LoginFixture.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "net/messages/MailTaskMsgs.h"
#include "platform/Clock.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "services/PlayerMailData.h"

#include <map>
#include <memory>
#include <string>

namespace player_state_test {

// The repository's resources, with the files of `files` (path with extension, LF line ends) in place
// of theirs.
class OverlayLoader final : public OrbResourceLoader {
public:
    std::string LoadAsString(std::string_view rootPath, std::string_view path) override {
        if (const auto it = files.find(std::string(path)); it != files.end()) {
            return it->second;
        }
        return OrbResourceLoader::LoadAsString(rootPath, path);
    }
    std::optional<std::vector<std::string>> LoadAsStringLines(std::string_view rootPath,
                                                              std::string_view path) override {
        const auto it = files.find(std::string(path));
        if (it == files.end()) {
            return OrbResourceLoader::LoadAsStringLines(rootPath, path);
        }
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at = it->second.find('\n'); at != std::string::npos;
             at = it->second.find('\n', start)) {
            lines.push_back(it->second.substr(start, at - start));
            start = at + 1;
        }
        lines.push_back(it->second.substr(start));
        return lines;
    }

    std::map<std::string, std::string> files;
};

class PlayerStateFixture : public LoginFixture {
protected:
    // 2026-03-29 00:30 UTC, half an hour before a European clock change; local time one hour ahead.
    static constexpr std::int64_t kStartTicks = 639'103'410'000'000'000;

    PlayerStateFixture() {
        auto loader = std::make_unique<OverlayLoader>();
        mLoader = loader.get();
        Resource::Init("CSResources", std::move(loader));
        TableStateBase::ResetAll();
        PlayerMailData::ResetForTests();
        PlayerDailyTaskData::ResetForTests();
        PlayerMagicBoxSequenceData::ResetForTests();
        PlayerMailData::BindHandlers();
        PlayerDailyTaskData::BindHandlers();
        PlayerMagicBoxSequenceData::BindHandlers();
        MsgHandle::Bind("UISystemNotice.HandleCmdSystemNotice",
                        [this](const std::shared_ptr<Msg>&) { ++mNotices; });
    }
    ~PlayerStateFixture() override {
        PlayerMailData::ResetForTests();
        PlayerDailyTaskData::ResetForTests();
        PlayerMagicBoxSequenceData::ResetForTests();
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }

    // `text` replaces the repository's file at `path`; before the table's first use.
    void SetFile(const std::string& path, std::string text) { mLoader->files[path] = std::move(text); }

    // Logs in through the login flow; the server answers with a player of `level`.
    void SignIn(int level = 3) {
        server.On(MsgNoNS::Game::ReqLogin, [level](const auto&) {
            auto reply = LoginOk();
            reply->playerData->mLevel = level;
            return Peer::Reply(reply);
        });
        auto login = Start(Login::LoginProcess("", "", true));
        ASSERT_TRUE(UntilEnded(login));
        ASSERT_NE(MyPlayer::instance()->playerData(), nullptr);
    }
    // The server pushes `msg`; returns once the client has dispatched it.
    void Push(const std::shared_ptr<Msg>& msg) {
        ASSERT_TRUE(server.Push(msg));
        const int target = mNotices + 1;
        ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdSystemNotice>("")));
        ASSERT_TRUE(Until([&] { return mNotices >= target; }));
    }
    // Waits until the server has received `count` messages of number n, then a little longer, so that
    // a message sent by mistake after them would have arrived too.
    std::size_t ReceivedSettled(std::uint16_t n, std::size_t count) {
        EXPECT_TRUE(server.WaitReceived(n, count));
        Run(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return server.Received(n).size();
    }

    // The UTC clock moves on; the local offset stays.
    void Advance(double seconds) { clock->Advance(platform::TimeSpan::FromSeconds(seconds)); }

    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(kStartTicks, platform::TimeSpan::FromHours(1));
    platform::ScopedClock scopedClock{clock};

private:
    OverlayLoader* mLoader = nullptr;
    int mNotices = 0;
};

} // namespace player_state_test
