/*
 * Runs WWWEx fetches against a local HTTP server and checks how they end: body, error text,
 * time-out flag and number of attempts. The fixture sets up routes that answer, stall, fail or
 * send slowly, and owns the server together with an engine host. After Start, a test steps the
 * host's frames until isDone, because the fetch advances with the engine; results are read after
 * that. The constructor settings and a start without an engine are tested outside the fixture, as
 * neither needs the host.
 */
#include "foundation/WWWEx.h"

#include "HostStepping.h"
#include "HttpTestServer.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/WebRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kConfig = R"({"GsIp":"10.0.0.1","GsPort":"9000"})";

class WWWExTest : public ::testing::Test {
protected:
    WWWExTest() {
        auto& s = http.server();
        s.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kConfig, "application/json");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response&) { http.Stall(); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            // The count already includes the request being handled, so the first one sees 1 and
            // gets the 404, while later ones stall.
            if (http.Requests("/flaky") == 1) {
                res.status = 404;
            } else {
                http.Stall();
            }
        });
        // 5 MiB, announced, and again without a length (in pieces of 64 KiB).
        s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(std::size_t{5} << 20, 'x'), "application/json");
        });
        s.Get("/large-unannounced", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 // The offset is the number of bytes sent so far, so
                                                 // the body ends after 80 pieces of 64 KiB, exactly 5
                                                 // MiB.
                                                 if (offset >= (std::size_t{5} << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string piece(std::size_t{64} << 10, 'x');
                                                 // The write fails once the client has hung up, and
                                                 // returning false then ends the reply early.
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        // Ten small pieces 30 ms apart, without a length: slow, but never silent for long.
        s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 10) {
                    sink.done();
                    return true;
                }
                // Ten pauses of 30 ms add up to 300 ms, more than the 0.2 s progress time-out of
                // the test that uses this route. The fetch can succeed only if arriving bytes
                // restart the wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                sink.write("x", 1);
                return true;
            });
        });
    }

    // Reads the engine's own clock, so that a measured wait can be compared in frame times.
    float Now() { return host.GetEngine().GetTime().GetUnscaledTime(); }

    // Declared first, destroyed last: the engine (and its request routines) go before the server.
    HttpTestServer http;
    engine::TestHost host;
};

TEST(WWWExSettings, ConstructorsNormaliseRetriesAndTimeOut) {
    struct Case {
        int retryCount;
        float progressTimeOut;
        int expectedRetries;
        float expectedTimeOut;
    };
    // A negative retry count turns into 10000, while 0 is kept and means a single attempt. For the
    // time-out, 0 is replaced just like a negative value, by 1000000.
    for (const Case c :
         {Case{-1, 0.0f, 10000, 1000000.0f}, Case{3, -2.0f, 3, 1000000.0f}, Case{0, 4.0f, 0, 4.0f}}) {
        WWWEx www("http://127.0.0.1/", c.retryCount, c.progressTimeOut);
        EXPECT_EQ(www.retryCount(), c.expectedRetries);
        EXPECT_EQ(www.progressTimeOut(), c.expectedTimeOut);
    }
    WWWEx plain("http://127.0.0.1/");
    EXPECT_EQ(plain.retryCount(), 5);
    EXPECT_EQ(plain.progressTimeOut(), 30.0f);
    EXPECT_FALSE(plain.isDone());
}

TEST_F(WWWExTest, FetchesTheDocumentOnThePersistentHost) {
    WWWEx www(http.Url("/config"), 0, 5.0f);
    www.Start();
    // Stopping here on failure keeps the checks below from looking at a fetch that is still
    // running.
    ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); }));
    EXPECT_EQ(www.error(), "");
    EXPECT_FALSE(www.isTimeOut());
    EXPECT_EQ(www.progress(), 1.0f);
    ASSERT_NE(www.www(), nullptr);
    EXPECT_EQ(www.www()->text(), kConfig);
    EXPECT_EQ(www.www()->responseCode(), 200);

    const auto hostObject = engine::GameObject::Find("WWWEx");
    ASSERT_TRUE(hostObject);
    EXPECT_TRUE(hostObject->GetComponent<DestroyDontDestroy>());
    EXPECT_EQ(hostObject->GetScene(), &host.GetEngine().GetSceneManager().GetPersistentScene());

    // A second fetch must reuse the object that the first one created, so the persistent scene
    // still has a single root.
    WWWEx second(http.Url("/config"), 0, 5.0f);
    second.Start();
    ASSERT_TRUE(StepUntil(host, [&] { return second.isDone(); }));
    EXPECT_EQ(host.GetEngine().GetSceneManager().GetPersistentScene().GetRootCount(), 1u)
        << "one host for every request";
}

TEST_F(WWWExTest, ASilentServerTimesOutAfterTheProgressTimeOut) {
    WWWEx www(http.Url("/stall"), 0, 0.25f);
    const float start = Now();
    www.Start();
    ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); }));
    const float waited = Now() - start;
    EXPECT_TRUE(www.isTimeOut());
    EXPECT_EQ(www.error(), "TimeOut");
    EXPECT_GT(waited, 0.25f);
    // Time advances a frame at a time, so the end may come slightly after the limit; three frames
    // are allowed for that.
    EXPECT_LT(waited, 0.25f + 3 * engine::TestHost::kFrameTime);
}

TEST_F(WWWExTest, AFailingUrlIsTriedRetryCountPlusOneTimes) {
    WWWEx www(http.Url("/missing"), 2, 5.0f);
    www.Start();
    ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); }));
    // A retry count of 2 means two attempts after the first, so three requests in all.
    EXPECT_EQ(http.Requests("/missing"), 3);
    EXPECT_EQ(www.error(), "404 Not Found");
    EXPECT_FALSE(www.isTimeOut());
}

TEST_F(WWWExTest, EachAttemptStartsWithAnEmptyError) {
    // With one retry, the first attempt ends in the 404 and the second stalls for up to 2 seconds,
    // which leaves time to look at the error in between.
    WWWEx www(http.Url("/flaky"), 1, 2.0f);
    www.Start();
    ASSERT_TRUE(StepUntil(host, [&] { return http.Requests("/flaky") == 2; }));
    // The server has counted the second request, and one more frame lets the fetch take its turn
    // before its error is read.
    host.Step();
    EXPECT_FALSE(www.isDone());
    EXPECT_EQ(www.error(), "") << "the first attempt's 404 does not linger";
    ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); }));
    EXPECT_EQ(www.error(), "TimeOut");
    EXPECT_TRUE(www.isTimeOut());
}

TEST_F(WWWExTest, ACallbackDecidesWhenAStalledAttemptEnds) {
    WWWEx www(http.Url("/stall"), 0, 0.1f);
    int asked = 0;
    www.pcb([&asked](WWWEx& self) {
        ++asked;
        EXPECT_EQ(self.url().find("/stall") != std::string::npos, true);
        // An exception counts as "not yet": it is written to the console once, and the callback is
        // asked again on later frames until the fifth call returns true.
        if (asked == 2) {
            throw std::runtime_error("progress callback failed");
        }
        return asked == 5;
    });
    std::vector<std::string> console;
    engine::ScopedConsoleSink sink([&console](engine::ConsoleLevel level, std::string_view text) {
        if (level == engine::ConsoleLevel::Error) {
            console.emplace_back(text);
        }
    });
    www.Start();
    ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); }));
    EXPECT_EQ(asked, 5) << "asked once per stalled frame until it says so";
    EXPECT_TRUE(www.isTimeOut());
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("progress callback failed"), std::string::npos);
}

TEST_F(WWWExTest, BytesThatKeepComingAreProgressEvenWithoutALength) {
    WWWEx www(http.Url("/trickle"), 0, 0.2f);
    www.Start();
    // The server pauses in real time, so the frames must keep pace with it. Engine time running
    // ahead could use up the 0.2 s between two pieces.
    ASSERT_TRUE(StepInRealTime(host, [&] { return www.isDone(); }));
    EXPECT_EQ(www.error(), "");
    EXPECT_EQ(www.www()->text(), std::string(10, 'x'));
}

TEST_F(WWWExTest, AReplyLargerThanTheBoundEndsTheFetchWithoutItsBody) {
    // The first reply states its size up front, whereas the second can be found too large only as
    // its bytes arrive. Both have to end with the same error and no body.
    for (const char* path : {"/large", "/large-unannounced"}) {
        WWWEx www(http.Url(path), 0, 5.0f);
        www.Start();
        ASSERT_TRUE(StepUntil(host, [&] { return www.isDone(); })) << path;
        EXPECT_EQ(www.error(), WebRequest::kTooLargeError) << path;
        ASSERT_NE(www.www(), nullptr);
        EXPECT_EQ(www.www()->text(), "") << path;
        EXPECT_LE(www.www()->bytesReceived(), WebRequest::kMaxBodyBytes) << path;
    }
}

TEST_F(WWWExTest, LosingTheHostEndsTheFetchAndDroppingAFetchAbortsIt) {
    // With a limit of 100 seconds, neither fetch can time out here, so an end must come from the
    // abort.
    WWWEx stalled(http.Url("/stall"), 0, 100.0f);
    stalled.Start();
    {
        auto dropped = std::make_unique<WWWEx>(http.Url("/stall"), 0, 100.0f);
        dropped->Start();
        ASSERT_TRUE(StepUntil(host, [&] { return http.Requests("/stall") == 2; }));
        // Holds on to the request so that its state can still be read after the fetch itself is
        // destroyed.
        const auto request = dropped->www();
        dropped.reset();
        // No frame is stepped in between, so destroying the fetch must abort its request at once.
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->error(), "Aborted");
    }
    engine::GameObject::Find("WWWEx")->Destroy();
    // Frames have to run after Destroy before the waiting fetch is seen to end.
    host.Step(2);
    EXPECT_TRUE(stalled.isDone());
    EXPECT_EQ(stalled.error(), "Aborted");
    EXPECT_TRUE(stalled.www()->isDone());
}

TEST(WWWExWithoutEngine, StartEndsAtOnceWithAnError) {
    WWWEx www("http://127.0.0.1:1/", 0, 1.0f);
    // No engine host exists in this test, so there are no frames to wait for and Start itself must
    // finish the fetch.
    www.Start();
    EXPECT_TRUE(www.isDone());
    EXPECT_FALSE(www.error().empty());
}

} // namespace
