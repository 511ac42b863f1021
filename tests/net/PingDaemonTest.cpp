// Ping tests: the daemon's tests over a scripted pinger, and the system's ICMP pinger (its refusal
// path everywhere, a real echo where the system allows the socket).

#include "net/PingDaemon.h"

#include "LinkTestSupport.h"
#include "foundation/Config.h"
#include "foundation/GameConfig.h"
#include "platform/Clock.h"
#include "platform/ping/Pinger.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

using namespace std::chrono_literals;

// Answers each address with its scripted times in turn (done at once); an address without a script,
// or whose script ran out, never answers.
class ScriptedPinger final : public platform::Pinger {
public:
    // The outcome is settled at construction: a ping with an answer is done from the start, one
    // without stays undone however long the daemon polls it.
    struct ScriptedPing final : platform::Ping {
        explicit ScriptedPing(std::optional<int> answer_)
            : answer(answer_) {}
        bool isDone() const override { return answer.has_value(); }
        int time() const override { return answer.value_or(-1); }
        std::optional<int> answer;
    };

    std::unique_ptr<platform::Ping> Start(const std::string& address) override {
        // Starts are counted even for an address without a script, which lets a test see how often
        // an unanswered address was tried.
        ++started[address];
        // operator[] creates an empty script for an unknown address, so "no script" and "script
        // used up" take the same path and give a ping that never ends.
        auto& script = scripts[address];
        std::optional<int> answer;
        if (!script.empty()) {
            answer = script.front();
            script.pop_front();
        }
        return std::make_unique<ScriptedPing>(answer);
    }

    std::map<std::string, std::deque<int>> scripts;
    std::map<std::string, int> started;
};

class PingDaemonTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        platform::SetPinger(mPinger);
        PingDaemon::SetSender([this](const std::shared_ptr<Msg>& msg) {
            // A message of another type would be stored as null by the cast, so it would still
            // count in mAnswers.
            mAnswers.push_back(std::dynamic_pointer_cast<Msgs::ReqPingResult>(msg));
        });
    }
    void TearDown() override {
        PingDaemon::Reset();
        platform::SetPinger(nullptr);
        // The server configuration outlives the test. Addresses left here would give
        // RequestWithoutAddressesIsIgnored something to ping.
        GameConfig::serverConfig().Add("PingAddrs", std::any());
        LinkTest::TearDown();
    }
    // Takes the result at position i, in the order of the address list; at() throws when the
    // answer holds fewer results.
    static std::vector<int> Times(const Msgs::ReqPingResult& answer, std::size_t i) {
        const auto& result = *answer.pingResults->at(i);
        return {result.time1, result.time2, result.time3};
    }

    std::shared_ptr<ScriptedPinger> mPinger = std::make_shared<ScriptedPinger>();
    std::vector<std::shared_ptr<Msgs::ReqPingResult>> mAnswers;
};

TEST_F(PingDaemonTest, RequestPingsEveryAddressThreeTimesAndAnswersInOrder) {
    // The times are deliberately not ascending: 12, 14, 13 must come back in the order measured,
    // not sorted.
    mPinger->scripts["127.0.0.11"] = {12, 14, 13};
    mPinger->scripts["127.0.0.12"] = {30, 31, 32};
    GameConfig::serverConfig().Add("PingAddrs", std::string("127.0.0.11|127.0.0.12"));
    ASSERT_TRUE(PingDaemon::BindHandlers());
    // The command carries just the request's id; the addresses come from PingAddrs, which
    // therefore has to be set before the command is fired.
    MsgHandle::Fire(std::make_shared<Msgs::CmdStartPing>("req-1"));

    ASSERT_TRUE(PassUntil([this] { return !mAnswers.empty(); }));
    ASSERT_EQ(mAnswers.size(), 1u);
    const auto& answer = *mAnswers[0];
    EXPECT_EQ(answer.id, "req-1");
    ASSERT_EQ(answer.pingResults->size(), 2u);
    EXPECT_EQ(answer.pingResults->at(0)->ip, "127.0.0.11");
    EXPECT_EQ(Times(answer, 0), (std::vector<int>{12, 14, 13}));
    EXPECT_EQ(answer.pingResults->at(1)->ip, "127.0.0.12");
    EXPECT_EQ(Times(answer, 1), (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(answer.tcpDelegateStates, "");
    EXPECT_EQ(mPinger->started["127.0.0.11"], 3);
    EXPECT_EQ(PingDaemon::taskCount(), 0u);
}

TEST_F(PingDaemonTest, RequestsOfOneFrameAreAnsweredSeparately) {
    // Two requests with three pings each use up six answers of the same address. How they are
    // shared out between the requests is left open, so the test compares ids and not times.
    mPinger->scripts["127.0.0.11"] = {1, 2, 3, 4, 5, 6};
    PingDaemon::AddPingTaskInfo("a", "127.0.0.11");
    PingDaemon::AddPingTaskInfo("b", "127.0.0.11");
    ASSERT_TRUE(PassUntil([this] { return mAnswers.size() == 2; }));
    std::vector<std::string> ids;
    for (const auto& answer : mAnswers) {
        ids.push_back(answer->id.value_or(""));
    }
    // Sorted because the two answers may arrive in either order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
}

TEST_F(PingDaemonTest, MeasuredZeroLeavesItsSlotOpen) {
    // A time of 0 marks an empty slot, so a measured 0 fills none and the address is pinged again:
    // 0, 5, 0, 6, 7 takes five pings and leaves 5, 6, 7.
    mPinger->scripts["127.0.0.11"] = {0, 5, 0, 6, 7};
    PingDaemon::AddPingTaskInfo("z", "127.0.0.11");
    ASSERT_TRUE(PassUntil([this] { return !mAnswers.empty(); }));
    EXPECT_EQ(Times(*mAnswers[0], 0), (std::vector<int>{5, 6, 7}));
}

TEST_F(PingDaemonTest, UnansweredAddressEndsTheTestAfterSevenSeconds) {
    // The manual clock moves only through Advance, while Pass moves the frame time. Sixty passes
    // are a second of frames but bring the seven-second limit no nearer.
    auto clock = std::make_shared<platform::ManualClock>(platform::DateTime::UtcNow().Ticks());
    platform::ScopedClock scoped(clock);
    mPinger->scripts["127.0.0.11"] = {8, 9, 10};
    PingDaemon::AddPingTaskInfo("late", "127.0.0.11|127.0.0.99");
    for (int i = 0; i < 60; ++i) {
        Pass();
    }
    EXPECT_TRUE(mAnswers.empty());
    // 6.9 s is still short of the limit; the further 0.2 s below makes 7.1 s and ends the test.
    clock->Advance(platform::TimeSpan::FromSeconds(6.9));
    for (int i = 0; i < 30; ++i) {
        Pass();
    }
    EXPECT_TRUE(mAnswers.empty());
    clock->Advance(platform::TimeSpan::FromSeconds(0.2));
    ASSERT_TRUE(PassUntil([this] { return !mAnswers.empty(); }));
    EXPECT_EQ(Times(*mAnswers[0], 0), (std::vector<int>{8, 9, 10}));
    // Slots that were never filled are reported as 0. The address was started once, since its next
    // ping waits for the one before it to finish.
    EXPECT_EQ(Times(*mAnswers[0], 1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(mPinger->started["127.0.0.99"], 1);
}

TEST_F(PingDaemonTest, RequestWithoutAddressesIsIgnored) {
    ASSERT_TRUE(PingDaemon::BindHandlers());
    // With the handler bound but no PingAddrs set, the request must leave no task behind and send
    // no empty answer.
    MsgHandle::Fire(std::make_shared<Msgs::CmdStartPing>("none"));
    for (int i = 0; i < 30; ++i) {
        Pass();
    }
    EXPECT_TRUE(mAnswers.empty());
    EXPECT_EQ(PingDaemon::taskCount(), 0u);
}

TEST(IcmpPinger, RefusedSocketGivesNoAnswer) {
    // This test and the next ask the same question and skip on opposite answers, so one of the two
    // runs on a given system.
    if (platform::IcmpPinger::Available()) {
        GTEST_SKIP() << "this system allows ICMP datagram sockets";
    }
    platform::IcmpPinger pinger(0.3);
    const auto ping = pinger.Start("127.0.0.1");
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(ping->isDone());
    EXPECT_EQ(ping->time(), -1);
}

TEST(IcmpPinger, LoopbackAnswersWhereTheSystemAllowsIt) {
    if (!platform::IcmpPinger::Available()) {
        GTEST_SKIP() << "the system refuses ICMP datagram sockets (net.ipv4.ping_group_range)";
    }
    platform::IcmpPinger pinger(2.0);
    const auto ping = pinger.Start("127.0.0.1");
    // The wait is bounded so that a lost echo fails the assertion below instead of hanging the
    // run.
    const auto giveUp = std::chrono::steady_clock::now() + 3s;
    while (!ping->isDone() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(ping->isDone());
    // A loopback echo can take less than a millisecond, yet it must be reported as at least 1: the
    // daemon takes 0 for a slot not yet measured.
    EXPECT_GE(ping->time(), 1);
    // Text that is not an address must still give a ping object, one that is not done, rather than
    // null or an exception.
    EXPECT_FALSE(pinger.Start("no address")->isDone());
}

} // namespace
