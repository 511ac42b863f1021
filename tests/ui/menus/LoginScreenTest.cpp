// The login screen from start-up: its status lines, a device-account login into "Main", the tutorial
// for a player who has not finished it, the account-and-password panel (a trimmed account, a wrong
// password, the button's cool-down), the registration (the account trimmed as the login trims it), and
// a server of another version raising the update box.

#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "foundation/Entrance.h"
#include "foundation/ScriptLocalization.h"
#include "net/messages/MsgNo.h"
#include "services/GameVersion.h"
#include "services/Login.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/menus/UILogin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

namespace {

using testing::Contains;

// Gives a null handle when nothing lies at the path. The tests below use the result without a
// check, so the panel that holds the field has to be loaded first.
engine::Handle<engine::ui::InputField> FieldAt(const std::string& path) {
    const auto object = engine::GameObject::Find(path);
    return object ? object->GetComponent<engine::ui::InputField>() : engine::Handle<engine::ui::InputField>();
}

// Texts gives a list, of which the first entry counts here. An empty list becomes an empty string,
// so a wait may keep calling this while the scene changes and the status object is gone.
std::string StatusOf(MenuScreen& screen) {
    const auto texts = screen.Texts("UILogin/状态");
    return texts.empty() ? std::string() : texts.front();
}

// The first line of the status (the dots of the wait animation follow on a line of their own).
std::string FirstLine(const std::string& text) {
    // Without a line break find_first_of gives npos, and substr then returns the whole text;
    // "abc\n.." gives "abc".
    return text.substr(0, text.find_first_of("\r\n"));
}

TEST(LoginScreenTest, FirstStartLogsInWithTheDeviceAccountShowingEachStepThenEntersMainOnTheGameTab) {
    MenuScreen screen;
    screen.AnswerLogins("玩家一", true);
    ASSERT_TRUE(screen.Load("Login"));
    // The steps replace one another in the same status object, so they are gathered during the
    // wait; looking once after it would find at most the last. The set swallows the repeats of a
    // line that stays for many polls.
    std::set<std::string> statusLines;
    ASSERT_TRUE(screen.WaitUntil([&] {
        // Sampled before the scene is tested, so the poll that ends the wait still adds its line.
        statusLines.insert(FirstLine(StatusOf(screen)));
        return screen.ActiveScene() == "Main";
    }));
    // Contains, not equality: the set may hold other texts too, such as the empty string from a
    // poll without a status.
    EXPECT_THAT(statusLines, Contains(std::string(ScriptLocalization::登录::正在搜索游戏服务器())));
    EXPECT_THAT(statusLines, Contains(std::string(ScriptLocalization::登录::正在连接服务器())));
    EXPECT_THAT(statusLines, Contains(std::string(ScriptLocalization::登录::正在登录服务器())));
    // The login has to clear this flag, which is what makes the next login screen wait for the
    // retry button.
    EXPECT_FALSE(UILogin::是否首次登录);
    screen.Step(2);
    EXPECT_TRUE(screen.IsShown("UIMain/游戏界面/在线游戏"));
    EXPECT_FALSE(screen.IsShown("UIMain/英雄界面"));
    EXPECT_EQ(screen.guideStarts, 0);
    EXPECT_EQ(Login::登录状态回调(), nullptr) << "the sink went with the screen";
}

TEST(LoginScreenTest, APlayerWhoHasNotFinishedTheTutorialIsSentIntoIt) {
    MenuScreen screen;
    // The second argument tells whether the tutorial is finished. With false the login ends in a
    // guide start, not in "Main".
    screen.AnswerLogins("新人", false);
    ASSERT_TRUE(screen.Load("Login"));
    // Waits on the count of guide starts, since the active scene stays "Login" and could not show
    // that the login has ended.
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.guideStarts == 1; }));
    EXPECT_EQ(screen.ActiveScene(), "Login");
}

TEST(LoginScreenTest, ALaterLoginScreenWaitsForTheRetryButtonWithTheDisconnectedText) {
    MenuScreen screen;
    screen.AnswerLogins("玩家一", true);
    // Static, so it can be set without a screen, and it has to be set before Load: with the flag
    // still true the screen would log in by itself and show no disconnected text.
    UILogin::是否首次登录 = false;
    ASSERT_TRUE(screen.Load("Login"));
    screen.Step(2);
    EXPECT_EQ(StatusOf(screen), std::string(ScriptLocalization::登录::服务器断开重新登录()));
    ASSERT_TRUE(screen.Tap("UILogin/重新登录"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.ActiveScene() == "Main"; }));
}

class AccountLoginTest : public testing::Test {
protected:
    // The switch is set before Load so that the screen comes up with the account panel in place of
    // the retry button. The asserts pin that start; if one fails, the test body is not run. How
    // logins are answered is left to each test.
    void SetUp() override {
        Entrance::账密登录 = true;
        ASSERT_TRUE(screen.Load("Login"));
        screen.Step(2);
        ASSERT_TRUE(screen.IsShown("UILogin/账号密码登录"));
        ASSERT_FALSE(screen.IsShown("UILogin/重新登录"));
    }

    MenuScreen screen;
};

TEST_F(AccountLoginTest, AnAccountTypedWithSpacesLogsInTrimmed) {
    // The third argument is the password the server accepts; the wrong-password test types another
    // one against the same setting.
    screen.AnswerLogins("小红", true, "secret");
    FieldAt("UILogin/账号密码登录/登录账号输入")->SetText("  alice \t");
    FieldAt("UILogin/账号密码登录/登录密码输入")->SetText("secret");
    ASSERT_TRUE(screen.Tap("UILogin/账号密码登录/登录按钮"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.ActiveScene() == "Main"; }));
    // ElementsAre asks for exactly one entry, so this checks the trimming and also that a single
    // login was sent.
    EXPECT_THAT(screen.LoginAccounts(), testing::ElementsAre("alice"));
}

TEST_F(AccountLoginTest, AWrongPasswordShowsItsStatusInRedAndFreesTheButton) {
    screen.AnswerLogins("小红", true, "secret");
    FieldAt("UILogin/账号密码登录/登录账号输入")->SetText("alice");
    FieldAt("UILogin/账号密码登录/登录密码输入")->SetText("wrong");
    ASSERT_TRUE(screen.Tap("UILogin/账号密码登录/登录按钮"));
    const std::string refused = ScriptLocalization::登录::密码不正确();
    ASSERT_TRUE(screen.WaitUntil([&] { return StatusOf(screen) == refused; }));
    // The wait ends as soon as the text matches; one more step passes before the colour is read.
    screen.Step();
    const auto status = screen.Find("UILogin/状态");
    ASSERT_TRUE(status);
    EXPECT_GT(status->color.r, 0.9f);
    EXPECT_LT(status->color.g, 0.2f);
    EXPECT_EQ(screen.ActiveScene(), "Login");
    // Available again as soon as the login has ended, long before its 10 s.
    EXPECT_TRUE(screen.WaitUntil(
        [&] {
            // The green channel tells the two states apart: near 1 for the white caption, below
            // 0.6 for the grey one. A caption that is not found counts as not ready, and the wait
            // goes on.
            const auto caption = screen.Find("UILogin/账号密码登录/登录按钮/登录按钮Text");
            return caption && caption->color.g > 0.9f;
        },
        10));
}

TEST_F(AccountLoginTest, EmptyFieldsRefuseWithABoxAndASecondPressWithinTheCoolDownDoesNothing) {
    screen.AnswerLogins("小红", true);
    // Both fields are empty, so nothing is sent, yet the press starts the cool-down all the same.
    ASSERT_TRUE(screen.Tap("UILogin/账号密码登录/登录按钮"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"), testing::ElementsAre("请输入账号和密码!"));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    screen.Step(30);
    const auto grey = screen.Find("UILogin/账号密码登录/登录按钮/登录按钮Text");
    ASSERT_TRUE(grey);
    EXPECT_LT(grey->color.g, 0.6f) << "grey for 10 s after the press";
    // With both fields filled, the cool-down is the one thing left that can hold the request back.
    FieldAt("UILogin/账号密码登录/登录账号输入")->SetText("alice");
    FieldAt("UILogin/账号密码登录/登录密码输入")->SetText("pw");
    ASSERT_TRUE(screen.Tap("UILogin/账号密码登录/登录按钮"));
    // Steps run at 60 a second, so this is 2 s: time enough for a request to arrive, and still
    // well inside the 10 s.
    screen.Step(120);
    EXPECT_TRUE(screen.LoginAccounts().empty()) << "the second press came within 10 s";
    // Another 10 s, which carries the clock past the end of the cool-down whatever the earlier
    // steps took.
    screen.Step(600);
    const auto white = screen.Find("UILogin/账号密码登录/登录按钮/登录按钮Text");
    ASSERT_TRUE(white);
    EXPECT_GT(white->color.g, 0.9f);
}

TEST_F(AccountLoginTest, ARegistrationSendsTheAccountTrimmedAsTheLoginDoesAndCopiesItIntoTheLoginField) {
    // The handler writes the account and the test reads it, possibly on different threads, so both
    // take this lock.
    std::mutex mutex;
    std::string registered;
    screen.GetServer().On(MsgNoNS::Game::ReqCreateAccount, [&](const auto& received) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqCreateAccount>(received);
        const std::lock_guard lock(mutex);
        // A message of another type or without an account is recorded as "", which then fails the
        // comparison with "bob" instead of dereferencing nothing.
        registered = req && req->account ? *req->account : "";
        return ScreenHost::Peer::Reply(
            std::make_shared<Msgs::ResCreateAccount>(registered, Msgs::ResCreateAccount::ErrorNo::成功));
    });
    ASSERT_TRUE(screen.Tap("UILogin/账号密码登录/注册按钮"));
    ASSERT_TRUE(screen.IsShown("UILogin/注册窗口"));
    FieldAt("UILogin/注册窗口/面板/注册账号输入")->SetText(" bob ");
    FieldAt("UILogin/注册窗口/面板/注册密码输入")->SetText("pw1");
    // The two passwords differ at first, so the form has to refuse with a box before a request
    // goes out.
    FieldAt("UILogin/注册窗口/面板/注册确认密码输入")->SetText("pw2");
    ASSERT_TRUE(screen.Tap("UILogin/注册窗口/面板/注册"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre(std::string(ScriptLocalization::账号::输入密码不一致())));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    // The success comes in the same box, so the first one has to be gone before the form is used
    // again.
    ASSERT_TRUE(screen.WaitUntil([&] { return !screen.IsShown("UIMessageBox/消息框"); }));

    // Just the confirmation is typed again: the account and the first password must have outlived
    // the refusal.
    FieldAt("UILogin/注册窗口/面板/注册确认密码输入")->SetText("pw1");
    ASSERT_TRUE(screen.Tap("UILogin/注册窗口/面板/注册"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        // Waits for the title and not merely for the box, as the mismatch used that box as well.
        // No box gives an empty list, which does not match.
        return screen.Texts("UIMessageBox/消息框/面板/标题") ==
               std::vector<std::string>{ScriptLocalization::账号::账号创建成功()};
    }));
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(registered, "bob");
    }
    // Read before the box is confirmed: the copy does not wait for its button, while the window is
    // checked to be closed after it.
    EXPECT_EQ(FieldAt("UILogin/账号密码登录/登录账号输入")->GetText(), "bob");
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    screen.Step(30);
    EXPECT_FALSE(screen.IsShown("UILogin/注册窗口"));
}

TEST(LoginScreenTest, AServerOfAnotherVersionRaisesTheUpdateBoxAndTheRetryButton) {
    MenuScreen screen;
    screen.AnswerLogins("玩家一", true);
    // The client address leads to the test's own HTTP server with 4096 filler bytes, so no outside
    // host is needed.
    screen.GetHttp().server().Get("/client.apk", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    // Adding to the running version makes the two differ whatever that version is: "1.2" would
    // become "1.2.1".
    screen.SetServerConfig("Version", GameVersion::version() + ".1");
    screen.SetServerConfig("ClientUrls", screen.GetHttp().Url("/client.apk"));
    ASSERT_TRUE(screen.Load("Login"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/标题"),
                testing::ElementsAre(std::string(ScriptLocalization::登录::Android新版本发布())));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/否"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UILogin/重新登录"); }));
    // The server would have accepted a login, so an empty list shows that the version check stops
    // the screen before it sends one.
    EXPECT_TRUE(screen.LoginAccounts().empty());
    EXPECT_EQ(screen.ActiveScene(), "Login");
}

TEST(LoginScreenTest, MaintenanceShowsTheNoticeWithTheUpdateNotesAndTheRetryButton) {
    MenuScreen screen;
    screen.AnswerLogins("玩家一", true);
    // The configuration holds text, hence "true" as a string. It is set before Load, as the screen
    // fetches it while starting.
    screen.SetServerConfig("Maintain", "true");
    screen.SetServerConfig("MaintainContent", "停服维护");
    screen.SetServerConfig("UpdateNotice", "新英雄");
    ASSERT_TRUE(screen.Load("Login"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UILogin/重新登录"); }));
    // One text holds both settings, the maintenance content first and the update notes on the next
    // line.
    EXPECT_THAT(screen.Texts("UILogin/维护公告"), testing::ElementsAre("停服维护\n新英雄"));
    EXPECT_TRUE(screen.LoginAccounts().empty());
}

} // namespace
