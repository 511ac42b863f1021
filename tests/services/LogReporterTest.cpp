// Error reports to the game server: the level filter, duplicates, the rate of 5 every 5 s, reports that
// wait for the link instead of being lost, the queue's bound, and logging from other threads.

#include "LoginFixture.h"
#include "foundation/Util.h"
#include "net/messages/MatchMsgs.h"

#include <set>
#include <thread>

namespace {

class LogReporterTest : public LoginFixture {
protected:
    LogReporterTest() { LogReporter::Init(); }

    void Connect() {
        auto connect = Start(ConnectServer::Connect());
        ASSERT_TRUE(UntilEnded(connect));
    }
    std::vector<std::string> Reports() const {
        std::vector<std::string> texts;
        for (const auto& msg : server.Received(MsgNoNS::Game::ReqReportLog)) {
            const auto& report = static_cast<const Msgs::ReqReportLog&>(*msg);
            texts.push_back(report.logString.value_or("?"));
            EXPECT_EQ(report.stackTrace.value_or(""), "");
        }
        return texts;
    }
    // Runs frames until `count` reports have arrived at the server (real time bounded).
    bool ReportsReach(std::size_t count) {
        return Until([&] { return Reports().size() >= count; }, 0.1f);
    }
};

TEST_F(LogReporterTest, OnlyErrorsAndExceptionsAreReportedEachDistinctTextOnce) {
    Connect();
    Util::Log("ordinary");
    Util::LogWarning("warned");
    Util::Log("first", Util::LogLevel::错误);
    Util::Log("first", Util::LogLevel::错误);
    Util::Log("second", Util::LogLevel::异常);
    ASSERT_TRUE(ReportsReach(2));
    Run(6.0f, 0.1f);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(LogReporterTest, TwelveErrorsLeaveInThreePassesFiveSecondsApart) {
    Connect();
    for (int i = 0; i < 12; ++i) {
        LogReporter::HandleLog(Util::LogLevel::错误, "error " + std::to_string(i));
    }
    // A pass takes its entries from the queue within one frame; they travel to the server afterwards,
    // so the passes are timed on the engine's clock by the queue, not by their arrival.
    std::vector<std::pair<std::size_t, float>> passes;
    std::size_t left = LogReporter::queued();
    ASSERT_EQ(left, 12u);
    const float start = Now();
    while (left > 0 && Now() - start < 30.0f) {
        Run(0.1f, 0.1f);
        if (const std::size_t nowQueued = LogReporter::queued(); nowQueued < left) {
            passes.emplace_back(left - nowQueued, Now());
            left = nowQueued;
        }
    }
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].first, 5u);
    EXPECT_EQ(passes[1].first, 5u);
    EXPECT_EQ(passes[2].first, 2u);
    EXPECT_NEAR(passes[1].second - passes[0].second, 5.0f, 0.15f);
    EXPECT_NEAR(passes[2].second - passes[1].second, 5.0f, 0.15f);
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqReportLog, 12));
    ASSERT_EQ(Reports().size(), 12u);
    EXPECT_EQ(Reports().front(), "error 0");
    EXPECT_EQ(Reports().back(), "error 11");
}

TEST_F(LogReporterTest, ReportsRaisedWhileTheLinkIsDownWaitAndLeaveOnceItIsUp) {
    for (int i = 0; i < 3; ++i) {
        LogReporter::HandleLog(Util::LogLevel::错误, "offline " + std::to_string(i));
    }
    Run(16.0f, 0.1f);
    EXPECT_EQ(LogReporter::queued(), 3u) << "nothing is taken from the queue without a link";
    Connect();
    ASSERT_TRUE(ReportsReach(3));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"offline 0", "offline 1", "offline 2"}));
    EXPECT_EQ(LogReporter::queued(), 0u);
}

TEST_F(LogReporterTest, TheQueueKeepsTheNewestReportsUpToItsBound) {
    for (std::size_t i = 0; i < LogReporter::kMaxQueued + 7; ++i) {
        LogReporter::Log("r" + std::to_string(i));
    }
    EXPECT_EQ(LogReporter::queued(), LogReporter::kMaxQueued);
    EXPECT_EQ(LogReporter::dropped(), 7u);
    Connect();
    ASSERT_TRUE(ReportsReach(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Reports().front(), "r7");
}

TEST_F(LogReporterTest, LongTextsAreCutBeforeTheyAreKeptAndTheQueueIsBoundInBytes) {
    // A parse error quoting a 10 MB unfinished token is kept as its first bytes; a text of three-byte
    // characters is cut before a character, never inside one.
    std::string characters;
    for (int i = 0; i < 2000; ++i) {
        characters += "错";
    }
    LogReporter::HandleLog(Util::LogLevel::错误, "parse error at \"" + std::string(10 * 1024 * 1024, 'x'));
    LogReporter::HandleLog(Util::LogLevel::错误, characters);
    EXPECT_EQ(LogReporter::queued(), 2u);
    EXPECT_LE(LogReporter::queuedBytes(), 2 * LogReporter::kMaxTextBytes);

    // Long reports while the link is down: the oldest give way to keep the queue within its bytes.
    for (int i = 0; i < 100; ++i) {
        LogReporter::Log(std::to_string(i) + " " + std::string(LogReporter::kMaxTextBytes, 'y'));
    }
    EXPECT_LT(LogReporter::queued(), LogReporter::kMaxQueued);
    EXPECT_LE(LogReporter::queuedBytes(), LogReporter::kMaxQueuedBytes);
    EXPECT_GT(LogReporter::queuedBytes(), LogReporter::kMaxQueuedBytes - LogReporter::kMaxTextBytes);
    const std::size_t kept = LogReporter::queued();
    EXPECT_EQ(LogReporter::dropped(), 102u - kept);

    LogReporter::Reset();
    LogReporter::HandleLog(Util::LogLevel::错误, characters);
    Connect();
    ASSERT_TRUE(ReportsReach(1));
    std::string expected;
    for (int i = 0; i < 1364; ++i) { // 4092 bytes: the next character would end beyond the bound
        expected += "错";
    }
    EXPECT_EQ(Reports().front(), expected + "...");
}

TEST_F(LogReporterTest, HistoryIsForgottenAboveFiftyTexts) {
    Connect();
    LogReporter::HandleLog(Util::LogLevel::错误, "again");
    for (int i = 0; i < 51; ++i) {
        LogReporter::HandleLog(Util::LogLevel::错误, "filler " + std::to_string(i));
    }
    LogReporter::HandleLog(Util::LogLevel::错误, "again");
    EXPECT_EQ(LogReporter::queued(), 53u);
}

TEST_F(LogReporterTest, ErrorsFromAnotherThreadWhileTheMainThreadSendsAreNeitherLostNorDoubled) {
    Connect();
    std::thread pool([] {
        for (int i = 0; i < 40; ++i) {
            Util::Log("pool " + std::to_string(i), Util::LogLevel::错误);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    Run(5.5f, 0.05f);
    pool.join();
    ASSERT_TRUE(ReportsReach(40));
    const auto reports = Reports();
    std::set<std::string> distinct(reports.begin(), reports.end());
    EXPECT_EQ(reports.size(), 40u);
    EXPECT_EQ(distinct.size(), 40u);
}

} // namespace
