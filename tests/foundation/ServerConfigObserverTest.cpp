#include "foundation/ServerConfigObserver.h"

#include "HostStepping.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ConfigPtr = std::shared_ptr<const Config>;

// The observer's state lives for the process, so this one runs in a fresh process of its own.
TEST(ServerConfigObserverDeathTest, BeforeTheUrlsAreSetAnAskerIsAnsweredAtOnceWithAnEmptyTable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int calls = 0;
            bool empty = false;
            ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
                ++calls;
                empty = config != nullptr && !config->Get<std::string>("GsIp").has_value();
            });
            const bool answeredInside = calls == 1 && empty;
            // Nothing was queued: passes after the URLs are set have nobody to answer.
            CSThreadCoroutine::Drive(10.0, 10.0f);
            ServerConfigObserver::SetCfgUrls({HttpTestServer::RefusedUrl()});
            CSThreadCoroutine::Drive(20.0, 10.0f);
            CSThreadCoroutine::Drive(30.0, 10.0f);
            std::exit(answeredInside && calls == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class ServerConfigObserverTest : public ::testing::Test {
protected:
    ServerConfigObserverTest() {
        CoroutineDriverMono::Init();
        auto& s = http.server();
        for (const char* path : {"/a", "/b", "/c"}) {
            s.Get(path, [path](const httplib::Request&, httplib::Response& res) {
                res.set_content(std::string(R"({"GsIp":"10.0.0.)") + (path + 1) + R"(","GsPort":9000})",
                                "application/json");
            });
        }
        for (const char* path : {"/stall1", "/stall2", "/stall3", "/stall4"}) {
            s.Get(path, [this](const httplib::Request&, httplib::Response&) { http.Stall(); });
        }
        s.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"GsIp":"10.0.0.9"}])", "application/json");
        });
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            // Cut off in a secret's value: the parser's message would quote it.
            res.set_content(R"({"GsIp":"10.0.0.7","DelegateMagicPattern":"pattern-5521)", "application/json");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            res.set_content(R"({"GsIp":"10.0.0.5"})", "application/json");
        });
        listener = Util::logMessageReceived().Add([this](Util::LogLevel, std::string_view text) {
            std::lock_guard lock(mutex);
            logged.push_back({std::string(text), host.GetEngine().GetTime().GetUnscaledTime()});
        });
    }
    ~ServerConfigObserverTest() override { Util::logMessageReceived().Remove(listener); }

    std::string Url(const char* path) { return http.Url(path); }

    // Ends the daemon's pause at once, so that its next pass begins now. Two long passes of the
    // scheduler: the daemon may first have to see its previous pass end and begin a new pause.
    void Kick() {
        const double now = host.GetEngine().GetTime().GetTimeAsDouble();
        CSThreadCoroutine::Drive(now, 10.0f);
        CSThreadCoroutine::Drive(now, 10.0f);
    }

    // Short frames: an answering server must answer within the 4 to 6 s of engine time it is given,
    // also on a loaded machine.
    bool StepUntilDelivered(const int& calls, int expected) {
        return StepUntil(
            host, [&] { return calls >= expected; }, FramePace{0.01f});
    }

    float Now() { return host.GetEngine().GetTime().GetUnscaledTime(); }

    struct Line {
        std::string text;
        float time;
    };
    // Lines logged so far that begin with `start`.
    std::vector<Line> Logged(std::string_view start) {
        std::lock_guard lock(mutex);
        std::vector<Line> found;
        for (const Line& line : logged) {
            if (line.text.starts_with(start)) {
                found.push_back(line);
            }
        }
        return found;
    }

    engine::TestHost host;
    HttpTestServer http;
    std::mutex mutex;
    std::vector<Line> logged;
    Util::LogMessageEvent::Callback listener;
};

TEST_F(ServerConfigObserverTest, UrlsThatFailAreSkippedAndTheFirstAnswerIsDelivered) {
    ServerConfigObserver::SetCfgUrls({HttpTestServer::RefusedUrl(), HttpTestServer::RefusedUrl(), Url("/b")});
    int calls = 0;
    ConfigPtr received;
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received = config;
    });
    Kick();
    ASSERT_TRUE(StepUntilDelivered(calls, 1));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->Get<std::string>("GsIp"), "10.0.0.b");
    EXPECT_EQ(received->Get<std::string>("GsPort"), "9000");
    EXPECT_EQ(Logged("下载服务器配置失败 url=").size(), 2u);
    EXPECT_EQ(Logged("成功获取服务器配置 " + Url("/b")).size(), 1u);
}

TEST_F(ServerConfigObserverTest, StalledUrlsAreGivenFourFiveThenSixSeconds) {
    ServerConfigObserver::SetCfgUrls(
        {Url("/stall1"), Url("/stall2"), Url("/stall3"), Url("/stall4"), Url("/c")});
    int calls = 0;
    ConfigPtr received;
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received = config;
    });
    const float begin = Now();
    Kick();
    // Long frames while the stalls run out, short ones once the answering URL is tried.
    ASSERT_TRUE(StepUntil(
        host, [&] { return Logged("下载服务器配置失败 url=").size() == 4; }, FramePace{0.05f}));
    ASSERT_TRUE(StepUntilDelivered(calls, 1));
    EXPECT_EQ(received->Get<std::string>("GsIp"), "10.0.0.c");

    const auto failures = Logged("下载服务器配置失败 url=");
    ASSERT_EQ(failures.size(), 4u);
    const float expected[] = {4.0f, 5.0f, 6.0f, 6.0f};
    float previous = begin;
    for (std::size_t k = 0; k < failures.size(); ++k) {
        EXPECT_NE(failures[k].text.find("/stall" + std::to_string(k + 1)), std::string::npos)
            << failures[k].text;
        EXPECT_NE(failures[k].text.find("error=TimeOut"), std::string::npos) << failures[k].text;
        const float waited = failures[k].time - previous;
        EXPECT_GE(waited, expected[k]) << "attempt " << k + 1;
        EXPECT_LE(waited, expected[k] + 0.3f) << "attempt " << k + 1;
        previous = failures[k].time;
    }
    for (const char* path : {"/stall1", "/stall2", "/stall3", "/stall4", "/c"}) {
        EXPECT_EQ(http.Requests(path), 1) << path;
    }
}

TEST_F(ServerConfigObserverTest, JsonThatIsNotAnObjectEndsThePassWithAnEmptyTable) {
    ServerConfigObserver::SetCfgUrls({Url("/array"), Url("/a")});
    int calls = 0;
    ConfigPtr received;
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received = config;
    });
    Kick();
    ASSERT_TRUE(StepUntilDelivered(calls, 1));
    ASSERT_NE(received, nullptr);
    EXPECT_FALSE(received->Get<std::string>("GsIp").has_value());
    EXPECT_EQ(http.Requests("/a"), 0) << "an answer ends the tries";
}

TEST_F(ServerConfigObserverTest, TextThatIsNotJsonIsLoggedAndTheNextUrlKeepsTheTimeOut) {
    ServerConfigObserver::SetCfgUrls({Url("/text"), Url("/stall1")});
    int calls = 0;
    ConfigPtr received;
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received = config;
    });
    LogCapture log;
    Kick();
    ASSERT_TRUE(StepUntilDelivered(calls, 1));
    EXPECT_FALSE(received->Get<std::string>("GsIp").has_value());
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "配置文件格式错误"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 0) << "the parser's message is not logged";
    for (const auto& event : log.events()) {
        EXPECT_EQ(event.text.find("pattern-5521"), std::string::npos) << event.text;
    }

    const auto malformed = Logged("配置文件格式错误");
    const auto failures = Logged("下载服务器配置失败 url=");
    ASSERT_EQ(malformed.size(), 1u);
    ASSERT_EQ(failures.size(), 1u);
    const float waited = failures[0].time - malformed[0].time;
    EXPECT_GE(waited, 4.0f);
    EXPECT_LE(waited, 4.3f);
}

TEST_F(ServerConfigObserverTest, AskersOfOnePassShareOneTableAndAFailingOneStopsNobody) {
    ServerConfigObserver::SetCfgUrls({Url("/slow")});
    int calls = 0;
    std::vector<ConfigPtr> received;
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr&) {
        ++calls;
        throw std::runtime_error("asker failed");
    });
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received.push_back(config);
    });
    LogCapture log;
    Kick();
    // Short frames: the slow answer must come within the 4 s of engine time it is given.
    ASSERT_TRUE(StepUntil(
        host, [&] { return http.Requests("/slow") == 1; }, FramePace{0.01f}));
    // Asked while the pass downloads: served by the same pass.
    ServerConfigObserver::UpdateConfig([&](const ConfigPtr& config) {
        ++calls;
        received.push_back(config);
    });
    ASSERT_TRUE(StepUntilDelivered(calls, 3));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], received[1]) << "the same table object";
    EXPECT_EQ(received[0]->Get<std::string>("GsIp"), "10.0.0.5");
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "asker failed"), 1);
    EXPECT_EQ(http.Requests("/slow"), 1);
}

} // namespace
