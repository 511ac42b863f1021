// Links and agents: liveness and the single close, an agent adopting, replacing and losing its link,
// and the per-link handlers.

#include "LinkTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/ConnAgent.h"
#include "net/messages/AccountMsgs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class ConnectionTest : public LinkTest {};

TEST_F(ConnectionTest, DestroyClosesOnceAndTheLinkThenEqualsNull) {
    auto link = std::make_shared<RecordingLink>();
    LinkRef<RecordingLink> ref(link);
    EXPECT_TRUE(ref != nullptr);
    EXPECT_FALSE(link->Equals(nullptr));

    link->Destroy();
    link->Destroy();
    EXPECT_EQ(link->disconnects, 1);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(link->Equals(nullptr));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(IsAlive(std::shared_ptr<Connection>(link)));
    // Two destroyed links are both "null", and so equal; a live one equals only itself.
    auto other = std::make_shared<RecordingLink>();
    EXPECT_FALSE(Connection::Equal(link.get(), other.get()));
    other->Destroy();
    EXPECT_TRUE(Connection::Equal(link.get(), other.get()));
}

TEST_F(ConnectionTest, DestroyOnManyThreadsDisconnectsOnce) {
    auto link = std::make_shared<RecordingLink>();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([link] { link->Destroy(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(link->disconnects, 1);
}

TEST_F(ConnectionTest, AFailingDisconnectReachesTheCallerAndTheLinkStaysDestroyed) {
    class ThrowingLink final : public Connection {
    public:
        std::optional<IPEndPoint> GetLocalEndPoint() const override { return std::nullopt; }
        std::optional<IPEndPoint> GetRemoteEndPoint() const override { return std::nullopt; }
        EndPointInfo GetLocalEndPointInfo() const override { return {}; }
        bool IsConnected() const override { return false; }
        void Send(const std::shared_ptr<Msg>&) override {}

    protected:
        void Disconnect() override { throw std::runtime_error("socket gone"); }
    };
    auto link = std::make_shared<ThrowingLink>();
    EXPECT_THROW(link->Destroy(), std::runtime_error);
    EXPECT_TRUE(link->isDestroyed());
    EXPECT_NO_THROW(link->Destroy()); // the lock was released and nothing runs twice
}

TEST_F(ConnectionTest, SetConnectionAdoptsReplacesAndKeeps) {
    auto agent = CSNew<ConnAgent>();
    auto first = std::make_shared<RecordingLink>();
    agent->SetConnection(first);
    EXPECT_TRUE(agent->connection() != nullptr);
    EXPECT_TRUE(first->connAgent() == CSWeakRef<ConnAgent>(agent));

    // The same link again: it keeps running.
    agent->SetConnection(first);
    EXPECT_EQ(first->disconnects, 0);

    // Another link: the old one loses its back-pointer and is closed.
    auto second = std::make_shared<RecordingLink>();
    agent->SetConnection(second);
    EXPECT_EQ(first->disconnects, 1);
    EXPECT_TRUE(first->connAgent() == nullptr);
    EXPECT_EQ(agent->connection().get(), second.get());

    // A destroyed link: the current one is closed and the destroyed one stored, which counts as absent.
    auto dead = std::make_shared<RecordingLink>();
    dead->Destroy();
    agent->SetConnection(dead);
    EXPECT_EQ(second->disconnects, 1);
    EXPECT_EQ(agent->connection().get(), dead.get());
    EXPECT_TRUE(agent->connection() == nullptr);
    EXPECT_TRUE(dead->connAgent() == nullptr);

    // Null destroys the current link (here there is none alive: nothing more happens).
    auto third = std::make_shared<RecordingLink>();
    agent->SetConnection(third);
    agent->SetConnection(nullptr);
    EXPECT_EQ(third->disconnects, 1);
    EXPECT_TRUE(agent->connection() == nullptr);
}

TEST_F(ConnectionTest, DestroyingAnAgentFiresOnDisconnectedOnceWithTheLinkGone) {
    auto agent = CSNew<ConnAgent>();
    auto link = std::make_shared<RecordingLink>();
    agent->SetConnection(link);
    int fired = 0;
    bool linkGoneWhenFired = false;
    agent->onDisconnected.Add([&] {
        ++fired;
        linkGoneWhenFired = agent->connection() == nullptr;
    });
    agent->Destroy();
    agent->Destroy();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(linkGoneWhenFired);
    EXPECT_EQ(link->disconnects, 1);
    EXPECT_TRUE(agent->connection() == nullptr);

    // Without a link nothing fires.
    auto lonely = CSNew<ConnAgent>();
    int lonelyFired = 0;
    lonely->onDisconnected.Add([&] { ++lonelyFired; });
    lonely->Destroy();
    EXPECT_EQ(lonelyFired, 0);
}

TEST_F(ConnectionTest, HandlersRunOncePerRegistrationAndFailuresDoNotStopTheOthers) {
    auto agent = CSNew<ConnAgent>();
    std::vector<std::string> calls;
    const ConnAgent::MsgAction twice = [&](const std::shared_ptr<Msg>& msg) {
        calls.push_back(NoticeText(msg));
    };
    agent->RegisterReceiveMsg(MsgNoNS::Game::CmdSystemNotice, twice);
    agent->RegisterReceiveMsg(MsgNoNS::Game::CmdSystemNotice,
                              [](const std::shared_ptr<Msg>&) { throw std::runtime_error("handler fault"); });
    agent->RegisterReceiveMsg(MsgNoNS::Game::CmdSystemNotice, twice);

    LogCapture log;
    agent->ReceiveMsg(Notice("a"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "handler fault"), 1);

    agent->UnregisterReceiveMsg(MsgNoNS::Game::CmdSystemNotice, twice);
    calls.clear();
    agent->ReceiveMsg(Notice("b"));
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    // A number without handlers, and unregistering there: nothing.
    agent->UnregisterReceiveMsg(MsgNoNS::Game::ReqHeartbeat, twice);
    agent->ReceiveMsg(std::make_shared<Msgs::ReqHeartbeat>());
    EXPECT_EQ(calls.size(), 1u);
}

// A socket thread names the link's agent in a log line while the main thread lets agents go: it owns
// what it reads, so it never reads a freed agent, and sees only whole tags.
TEST_F(ConnectionTest, ASocketThreadReadsTheAgentsTagWhileTheMainThreadFreesAgents) {
    const auto link = std::make_shared<RecordingLink>();
    const std::string tags[] = {"the main-server link of the first agent",
                                "the game-mode link of the second"};
    constexpr int kAgents = 20000;
    std::atomic<int> made{0};
    std::vector<std::string> seen;
    std::thread socket([&] {
        for (int i = 0; i < 20 * kAgents && made.load() < kAgents; ++i) {
            if (const auto tag = link->connAgentTag()) {
                seen.push_back(*tag);
            }
        }
    });
    for (int i = 0; i < kAgents; ++i) {
        auto agent = CSNew<ConnAgent>(std::shared_ptr<Connection>(link));
        agent->SetTag(tags[i % 2]);
        made.store(i + 1);
        // Dropped without Destroy: the link keeps going, its back-pointer outlives the agent.
    }
    socket.join();
    EXPECT_FALSE(link->connAgentTag().has_value());
    for (const std::string& tag : seen) {
        EXPECT_TRUE(tag.empty() || tag == tags[0] || tag == tags[1]) << tag;
    }
}

} // namespace
