/*
 * Runs HttpClient sessions against a local HTTP server. A test starts a session with a callback,
 * then alternates engine frames with polls of the result until it answers done, by which time the
 * callback has run.
 */
#include "services/HttpClient.h"

#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/HostStepping.h"
#include "foundation/HttpTestServer.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        http.server().Get("/notice", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("maintenance at 3", "text/plain");
        });
    }

    bool Poll(HttpClient::WWWReuslt& result) { return result.IsDone(CSThreadCoroutine::coroutine()); }

    HttpTestServer http; // outlives the engine and its requests
    engine::TestHost host;
};

TEST_F(HttpClientTest, RunsTheCallbackOnceWhenTheRequestIsDone) {
    int calls = 0;
    std::string body;
    // The callback writes to calls and body by reference; both are declared before result, so they
    // outlive it.
    auto result = HttpClient::StartSession(http.Url("/notice"), 5, [&](WWWEx& www) {
        ++calls;
        body = www.error().empty() ? www.www()->text() : "error: " + www.error();
    });
    EXPECT_FALSE(Poll(*result)) << "not before the reply";
    ASSERT_TRUE(StepUntil(host, [&] { return Poll(*result); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "maintenance at 3");
    EXPECT_TRUE(Poll(*result));
    EXPECT_EQ(calls, 1) << "later polls answer done without calling again";
}

TEST_F(HttpClientTest, AFailedRequestIsTriedOnceAndAFailingCallbackIsLogged) {
    LogCapture log;
    std::string error;
    auto result = HttpClient::StartSession(HttpTestServer::RefusedUrl(), 5, [&](WWWEx& www) {
        error = www.error();
        // The exception must stay inside the session: the poll below still has to answer done, and
        // the error is only logged.
        throw std::runtime_error("callback broke");
    });
    ASSERT_TRUE(StepUntil(host, [&] { return Poll(*result); }));
    EXPECT_FALSE(error.empty());
    // Zero retries means that the refused connection was final after the first attempt.
    EXPECT_EQ(result->wwwEx().retryCount(), 0);
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "callback broke"), 1);
}

} // namespace
