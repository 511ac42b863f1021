/*
 * Checks Google sign-in against a fake Android bridge that records calls and plays back scripted
 * replies. A sign-in hands the plugin the name of a receiver object, a method name and a request
 * number; the answer returns as JSON text posted to that receiver, and its number selects the
 * waiting callback. Tests either script the bridge to answer after some frames or post an answer
 * by hand, then step frames so it can arrive. Along the way they check which requests stay open,
 * and that tokens stay out of the log.
 */
#include "services/OAuth.h"

#include "BridgeFixture.h"
#include "engine/SceneManager.h"
#include "platform/android/PluginCatalogue.h"
#include "services/BuildSettings.h"
#include "services/OAuthStringer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Reply = FakeBridge::Reply;

// A flat copy of one result, so the checks can run after the callback has returned and the result
// object may be gone.
struct Received {
    std::string id;
    std::string displayName;
    std::string idToken;
    std::string app;
    bool succeed;
};

// Builds a successful answer: SignedIn(0, "A") has number 0, display name "Name A", token
// "ya29.TOKEN-A" and id "id-A". The tag goes in unescaped, so it must not contain quotes or
// backslashes.
std::string SignedIn(int no, const std::string& tag) {
    return R"({"no":)" + std::to_string(no) + R"(,"result":true,"displayName":"Name )" + tag +
           R"(","idToken":"ya29.TOKEN-)" + tag + R"(","id":"id-)" + tag + R"("})";
}

// Answers every sign-in with its own number after `frames` frames.
Reply SignInAnswer(int frames, const std::string& tag) {
    // Argument 2 of the recorded call is the request number, and echoing it is what ties the
    // answer to its request. The tag is captured by value because the reply outlives this
    // function.
    return Reply::Answer(frames, [tag](const FakeBridge::Call& call) { return SignedIn(call.Int(2), tag); });
}

class OAuthTest : public BridgeFixture {
protected:
    OAuthTest()
        : initWasDone(OAuth::googleAPIInitDone()) {
        // The plugin takes every call and, unless a test scripts an answer, answers nothing itself.
        bridge->ScriptDefault(PluginClass::GoogleAuth, "Init", Reply::Value({}));
        // The sign-in call itself succeeds but no answer follows, so the request stays open until
        // the test posts one through Answer.
        bridge->ScriptDefault(PluginClass::GoogleAuth, "OAuth", Reply::Value({}));
    }

    // Starts a sign-in that records its result.
    void BindGoogleAccount() {
        OAuth::BindGoogleAccount([this](const std::shared_ptr<OAuthResult>& result) {
            const auto google = std::dynamic_pointer_cast<GoogleOAuthResult>(result);
            // A failed ASSERT leaves this callback alone, not the test. Nothing is recorded then,
            // so the size checks in the tests fail as well.
            ASSERT_NE(google, nullptr);
            received.push_back({google->id(), google->displayName(), google->idToken(),
                                google->thirdpartyAPPName(), google->isSucceed()});
        });
    }

    // The receiver's answer, as the plugin posts it.
    void Answer(const std::string& text) {
        // The object and method names must match the two texts the sign-in passes to the plugin.
        // The message is queued, so a test has to step a frame before it looks at received.
        engine::StringMessages::Post("OAuthStringer", "GoogleAuthResult", text);
    }

    // Taken before the test's first sign-in. The flag may already be set when a test starts, and
    // then no Init call is to be expected; the call counts branch on this.
    bool initWasDone;
    std::vector<Received> received;
};

TEST_F(OAuthTest, SignInAsksThePluginToAnswerTheReceiverWithTheRequestNumber) {
    bridge->Script(PluginClass::GoogleAuth, "OAuth", SignInAnswer(3, "A"));
    BindGoogleAccount();

    const auto& calls = bridge->Calls();
    // One call if initialisation was already done, otherwise Init followed by OAuth. That is why
    // the sign-in is read from the back of the list.
    ASSERT_EQ(calls.size(), initWasDone ? 1u : 2u);
    if (!initWasDone) {
        EXPECT_EQ(calls[0].method, "Init") << "the sign-in is initialised first";
        EXPECT_EQ(calls[0].Text(0), BuildSettings::GoogleClientId());
    }
    const FakeBridge::Call& signIn = calls.back();
    EXPECT_EQ(signIn.className, PluginClass::GoogleAuth);
    EXPECT_EQ(signIn.method, "OAuth");
    EXPECT_EQ(signIn.Text(0), "OAuthStringer");
    EXPECT_EQ(signIn.Text(1), "GoogleAuthResult");
    // Numbering starts at 0 for each test; the tests that post answers by hand rely on this when
    // they write the number themselves.
    EXPECT_EQ(signIn.Int(2), 0);
    EXPECT_TRUE(OAuth::googleAPIInitDone());

    EXPECT_TRUE(received.empty()) << "never inside the call";
    // The scripted delay is three frames: after two nothing may have arrived, and the next step
    // brings the answer.
    Step(2);
    EXPECT_TRUE(received.empty()) << "the plugin answers after three frames";
    Step();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, "id-A");
    EXPECT_EQ(received[0].displayName, "Name A");
    EXPECT_EQ(received[0].idToken, "ya29.TOKEN-A");
    EXPECT_EQ(received[0].app, "Google");
    EXPECT_EQ(OAuth::oAuthStringer()->OpenRequests(), 0u);

    bridge->Script(PluginClass::GoogleAuth, "OAuth", SignInAnswer(1, "B"));
    BindGoogleAccount();
    EXPECT_EQ(bridge->CallsOf(PluginClass::GoogleAuth, "Init").size(), initWasDone ? 0u : 1u)
        << "initialised on the first call only";
}

TEST_F(OAuthTest, AnswersOutOfOrderReachTheirOwnCallbacks) {
    // Scripted replies are used up in call order, so the first sign-in is answered after four
    // frames and the second after one. Received then lists the second before the first.
    bridge->Script(PluginClass::GoogleAuth, "OAuth", SignInAnswer(4, "first"));
    bridge->Script(PluginClass::GoogleAuth, "OAuth", SignInAnswer(1, "second"));
    BindGoogleAccount();
    BindGoogleAccount();
    const auto signIns = bridge->CallsOf(PluginClass::GoogleAuth, "OAuth");
    ASSERT_EQ(signIns.size(), 2u);
    EXPECT_EQ(signIns[1].Int(2), signIns[0].Int(2) + 1);

    Step(6);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].idToken, "ya29.TOKEN-second");
    EXPECT_EQ(received[0].id, "id-second");
    EXPECT_EQ(received[1].idToken, "ya29.TOKEN-first");
    EXPECT_EQ(received[1].id, "id-first");
}

TEST_F(OAuthTest, ResultReadsTrueInAnyLetterCaseAndAnythingElseIsAFailedSignIn) {
    struct Case {
        const char* result;
        bool signedIn;
    };
    // The result text is pasted in raw, so the inner quotes decide the JSON type: true is a
    // boolean, "true" with quotes is a string, and 1 and null are neither.
    const Case cases[] = {
        {"true", true},      {R"("true")", true}, {R"("TRUE")", true},
        {R"("True")", true}, {"false", false},    {R"("false")", false},
        {R"("yes")", false}, {"1", false},        {"null", false},
    };
    // Counts in step with the request numbers: each round opens one request and answers it, so
    // round 0 uses 0, round 1 uses 1, and so on. Skipping a round's sign-in would make its answer
    // miss.
    int no = 0;
    for (const Case& c : cases) {
        received.clear();
        BindGoogleAccount();
        Answer(R"({"no":)" + std::to_string(no++) + R"(,"result":)" + c.result +
               R"(,"displayName":"Ann","idToken":"tok","id":"42"})");
        Step();
        ASSERT_EQ(received.size(), 1u) << c.result;
        // A failed sign-in still reaches the callback, with empty fields but with the app name in
        // place.
        EXPECT_EQ(received[0].id, c.signedIn ? "42" : "") << c.result;
        EXPECT_EQ(received[0].displayName, c.signedIn ? "Ann" : "") << c.result;
        EXPECT_EQ(received[0].idToken, c.signedIn ? "tok" : "") << c.result;
        EXPECT_EQ(received[0].app, "Google") << c.result;
        EXPECT_FALSE(received[0].succeed) << "never set, success or not";
    }
}

TEST_F(OAuthTest, AMalformedAnswerIsLoggedWithoutItsTextAndLeavesTheRequestOpen) {
    BindGoogleAccount();
    // Each text hides the request number in a different way: broken JSON, an array instead of an
    // object, no number, a word, a fraction. Without a number no request can be picked, so none
    // may be closed.
    const std::string malformed[] = {
        R"({"no":0,"result":true,"idToken":"ya29.LEAKED-TOKEN)", // cut off
        R"([0,true,"ya29.LEAKED-TOKEN"])",
        R"({"result":true,"idToken":"ya29.LEAKED-TOKEN"})",
        R"({"no":"zero","result":true,"idToken":"ya29.LEAKED-TOKEN"})",
        R"({"no":1.5,"result":true,"idToken":"ya29.LEAKED-TOKEN"})",
    };
    for (const std::string& text : malformed) {
        Answer(text);
    }
    Step();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(OAuth::oAuthStringer()->OpenRequests(), 1u);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "without a readable request number"), 5);

    // Number 0 is the request opened at the top; it must still be waiting after the five
    // unreadable texts.
    Answer(SignedIn(0, "late"));
    Step();
    ASSERT_EQ(received.size(), 1u) << "the request still takes its answer";
    EXPECT_EQ(received[0].idToken, "ya29.TOKEN-late");
    const std::string logged = AllLogText();
    EXPECT_EQ(logged.find("LEAKED-TOKEN"), std::string::npos) << logged;
}

TEST_F(OAuthTest, AnAnswerForARequestThatIsNotOpenIsIgnored) {
    BindGoogleAccount();
    // The one open request is number 0, so an answer for 5 finds no callback and leaves a warning
    // instead.
    Answer(SignedIn(5, "stray"));
    Answer(R"({"no":"0","result":false})"); // a number given as text is still the number
    Step();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, "");
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "no open request 5"), 1);

    // Request 0 was closed by the failed answer above, so even a successful one for the same
    // number no longer reaches the callback.
    Answer(SignedIn(0, "again"));
    Step();
    EXPECT_EQ(received.size(), 1u) << "an answered request is closed";
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "no open request 0"), 1);
}

TEST_F(OAuthTest, AFailedPluginCallIsAnsweredAsAFailedSignInInALaterFrame) {
    bridge->Script(PluginClass::GoogleAuth, "OAuth", Reply::Failure("java.lang.ClassNotFoundException"));
    BindGoogleAccount();
    EXPECT_TRUE(received.empty()) << "never inside the call";
    // The failure is logged during the call itself, before any frame runs, while the callback has
    // to wait for the next step.
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "ClassNotFoundException"), 1);
    Step();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, "");
    EXPECT_EQ(received[0].idToken, "");
    EXPECT_EQ(received[0].app, "Google");
    // The failed call must close its request too; no plugin answer will come to do it.
    EXPECT_EQ(OAuth::oAuthStringer()->OpenRequests(), 0u);
}

TEST_F(OAuthTest, TheReceiverSurvivesSceneLoads) {
    host.GetEngine().GetSceneManager().Register("Main", [](engine::Scene&) {});
    bridge->Script(PluginClass::GoogleAuth, "OAuth", SignInAnswer(3, "across"));
    OAuth::GoogleAuth([this](const std::shared_ptr<OAuthResult>& result) {
        received.push_back(
            {"", "", std::dynamic_pointer_cast<GoogleOAuthResult>(result)->idToken(), "", false});
    });
    // Kept from before the scene load, so the comparison below shows it is the same receiver and
    // not a new one of the same name.
    const auto receiver = OAuth::oAuthStringer();
    // Loads the scene while the answer is still three frames away. The answer is addressed by
    // object name, so the receiver has to outlive the load to get it.
    host.GetEngine().GetSceneManager().LoadScene("Main");
    Step(4);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].idToken, "ya29.TOKEN-across");
    EXPECT_TRUE(OAuth::oAuthStringer() == receiver);
    EXPECT_TRUE(engine::GameObject::Find("OAuthStringer"));
}

TEST_F(OAuthTest, NoTokenOrAnswerTextReachesALog) {
    // Set as the default so that both sign-ins get this answer; the two posted texts add a cut-off
    // answer and one for number 9, which is not open.
    bridge->ScriptDefault(PluginClass::GoogleAuth, "OAuth", SignInAnswer(1, "SECRET"));
    BindGoogleAccount();
    BindGoogleAccount();
    Answer(R"({"no":0,"idToken":"ya29.TOKEN-SECRET)");
    Answer(SignedIn(9, "SECRET"));
    Step(3);
    ASSERT_EQ(received.size(), 2u);
    const std::string logged = AllLogText();
    // Searches for "TOKEN-SECRET" and not for "SECRET" alone, because the display name "Name
    // SECRET" is expected in the log. The search for the key idToken catches raw answer text as
    // well.
    EXPECT_EQ(logged.find("TOKEN-SECRET"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("idToken"), std::string::npos) << logged;
    EXPECT_NE(logged.find("GoogleOAuthResult displayName:Name SECRET"), std::string::npos)
        << "the display name is logged";
}

TEST_F(OAuthTest, LastSignedInAccountIsLoggedByIdAndDisplayName) {
    struct Case {
        const char* what;
        Reply reply;
        Util::LogLevel level;
        const char* line;
    };
    // An empty text and a null value both count as no account and log the same line. The account
    // text uses the key display_name, unlike the displayName of a sign-in answer.
    const Case cases[] = {
        {"empty", Reply::Value(std::string()), Util::LogLevel::日志, "无"},
        {"null", Reply::Value({}), Util::LogLevel::日志, "无"},
        {"an account",
         Reply::Value(std::string(R"({"id":"1077","display_name":"Ann Lee","idToken":"ya29.HIDDEN"})")),
         Util::LogLevel::日志, "last id:1077, display_name:Ann Lee"},
        {"unreadable", Reply::Value(std::string(R"({"id":"1077","idToken":"ya29.HIDDEN)")),
         Util::LogLevel::错误, "is not a JSON object"},
        {"a failed call", Reply::Failure("java.lang.IllegalStateException"), Util::LogLevel::异常,
         "IllegalStateException"},
    };
    for (const Case& c : cases) {
        // Without clearing, the second case would find the line of the first as well and count 2.
        log.Clear();
        bridge->Script(PluginClass::GoogleAuth, "GetLastSignedInAccount", c.reply);
        OAuth::GoogleGetLastSignedInAccount();
        EXPECT_EQ(log.Count(c.level, c.line), 1) << c.what;
        // Applies to the cut-off text too: its error line must name the problem without quoting
        // the text.
        EXPECT_EQ(AllLogText().find("HIDDEN"), std::string::npos) << c.what;
    }
}

} // namespace
