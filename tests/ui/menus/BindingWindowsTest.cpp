// The device link and the phone binding: a binding reply this client did not ask for changes nothing;
// a device link typed on the new device is sent once and switches the signed-in player through "Login";
// the old device shows its code with the time left; the phone binding asks for one code per 60 s, sends
// a code of 6 characters only, and a number already bound on the server asks before switching, keeping
// the request outstanding (no second one) until the player answers.

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "foundation/OrbUtil.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "ui/menus/AccountScreen.h"
#include "ui/menus/BindingRequests.h"
#include "ui/menus/UIBindDevice.h"
#include "ui/menus/UIBindPhoneNumber.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kInfo = "UIMain/玩家界面/玩家信息";
constexpr const char* kBind = "UIBindPhoneNumber/界面/面板/绑定手机界面";

// The account owns the screen, and the reference below it is only a shortcut, so it has to stay
// declared after the account it is taken from.
class BindingWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // Outstanding requests are static state, so one left by an earlier test would block the
        // first request of this one. TearDown clears them again for the next test.
        BindingRequests::Reset();
        // Scene changes asked for by MyPlayer go through this hook, so the tests that expect
        // "Login" depend on it reaching the engine's scene manager.
        MyPlayer::hooks().loadScene = [this](std::string_view scene) {
            screen.GetEngine().GetSceneManager().LoadScene(std::string(scene));
        };
        ASSERT_TRUE(account.Start());
        // Set after the sign-in, so each test starts from a known identity and can tell whether a
        // reply replaced it.
        OrbUtil::SetDeviceUUID("device-key-1");
        // Opens the player panel, which holds the buttons under kInfo that the tests tap first.
        ASSERT_TRUE(screen.Tap("UIMain/菜单/玩家"));
        screen.Step(10);
    }
    void TearDown() override { BindingRequests::Reset(); }

    static void Type(const std::string& path, const std::string& text) {
        engine::GameObject::Find(path)->GetComponent<engine::ui::InputField>()->SetText(text);
    }
    std::size_t Received(std::uint16_t n) { return screen.GetServer().Received(n).size(); }
    // The box appears only after a reply has come back, so this waits for the named button and
    // does not look just once.
    bool BoxShows(const std::string& button) {
        return screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/" + button); });
    }

    AccountScreen account;
    MenuScreen& screen = account.screen;
};

TEST_F(BindingWindowsTest, ABindingReplyWithNoRequestOutstandingChangesNothing) {
    // Each reply reports success and carries a foreign key, so applying any part of it would
    // change the identity, the phone number, the box or the link checked below.
    const std::vector<std::shared_ptr<Msg>> replies{
        std::make_shared<Msgs::ResBindGoogleAccount>(true, "other-key", true),
        std::make_shared<Msgs::ResBindDevice>("other-key", true),
        std::make_shared<Msgs::ResBindPhoneNumber>(Msgs::BindPhoneNumberResult::成功, "13900000000",
                                                   "other-key"),
    };
    for (const auto& reply : replies) {
        // Cleared for each reply, so the single warning counted next belongs to this reply.
        // Waiting for it also proves the message was handled before the checks that nothing
        // changed.
        account.log.Clear();
        ASSERT_TRUE(screen.GetServer().Push(reply));
        ASSERT_TRUE(screen.WaitUntil([&] {
            return account.log.Count(Util::LogLevel::警告, "回复被忽略") == 1;
        })) << reply->msgNo();
        screen.Step(10);
        EXPECT_EQ(OrbUtil::GetDeviceUUID(), "device-key-1") << reply->msgNo();
        EXPECT_FALSE(screen.IsShown("UIMessageBox/消息框")) << reply->msgNo();
        EXPECT_EQ(MyPlayer::instance()->bindPhoneNumber, "") << reply->msgNo();
        EXPECT_TRUE(screen.GetServer().hasLink()) << reply->msgNo();
    }
}

TEST_F(BindingWindowsTest, ADeviceLinkIsSentOnceAndSwitchesThePlayerThroughLogin) {
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/关联设备"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap("UIBindDevice/界面/面板/关联设备界面/这是新设备"));
    screen.Step(2);
    Type("UIBindDevice/界面/面板/新设备界面/授权码输入框", "  AB12CD ");
    // Prepared before the link is confirmed, because the switch signs in again without further
    // input from the test.
    screen.AnswerLogins("老设备玩家", true);
    ASSERT_TRUE(screen.Tap("UIBindDevice/界面/面板/新设备界面/确定"));
    // A second tap while the first request is unanswered. Its own result is not checked; the count
    // of requests below is what matters.
    screen.Tap("UIBindDevice/界面/面板/新设备界面/确定");
    ASSERT_TRUE(BoxShows("确定"));
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindDevice), 1u) << "one link request until its reply";
    const auto req = std::dynamic_pointer_cast<Msgs::ReqBindDevice>(
        screen.GetServer().Received(MsgNoNS::Game::ReqBindDevice).at(0));
    EXPECT_EQ(req->authCode, "AB12CD") << "trimmed";
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre("关联设备成功，请重新登录。"));
    // The new identity is stored as soon as the reply arrives, before the player confirms the box.
    // The confirmation only starts the move to "Login".
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "device-key-2");

    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.ActiveScene() == "Login"; }));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.ActiveScene() == "Main"; }, 3000));
    EXPECT_EQ(MyPlayer::instance()->playerName(), "老设备玩家");
    // Takes the latest login, since the fixture has already signed in once before the link.
    const auto login = std::dynamic_pointer_cast<Msgs::ReqLogin>(
        screen.GetServer().Received(MsgNoNS::Game::ReqLogin).back());
    EXPECT_EQ(login->mobileNO, "device-key-2") << "the next login uses the new identity";
}

TEST_F(BindingWindowsTest, AWrongCodeShowsTheFailureAndStoresNothing) {
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/关联设备"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap("UIBindDevice/界面/面板/关联设备界面/这是新设备"));
    Type("UIBindDevice/界面/面板/新设备界面/授权码输入框", "WRONG1");
    ASSERT_TRUE(screen.Tap("UIBindDevice/界面/面板/新设备界面/确定"));
    ASSERT_TRUE(BoxShows("确定"));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre("关联设备失败，请检查关联码。"));
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "device-key-1");
    // A failed reply must release the request as well, or the player could not send another code
    // until a reset.
    EXPECT_FALSE(BindingRequests::IsOutstanding(BindingRequest::Device))
        << "answered: the player may try again";
}

TEST_F(BindingWindowsTest, TheOldDeviceShowsItsCodeWithTheTimeLeft) {
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/关联设备"));
    screen.Step(2);
    ASSERT_TRUE(screen.Tap("UIBindDevice/界面/面板/关联设备界面/这是原有设备"));
    ASSERT_TRUE(BoxShows("确定"));
    // The explanation has to be confirmed first; the code then comes from the server, so the test
    // waits until it is stored before reading the labels.
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    ASSERT_TRUE(screen.WaitUntil([&] { return !UIBindDevice::instance()->mAuthCode.empty(); }));
    screen.Step(2);
    EXPECT_THAT(screen.Texts("UIBindDevice/界面/面板/原有设备界面/授权码"), testing::ElementsAre("AB12CD"));
    EXPECT_THAT(screen.Texts("UIBindDevice/界面/面板/原有设备界面/倒计时"), testing::ElementsAre("600秒"));
    // The time left follows the manual clock, which steps do not move. After 90.5 s there are 600
    // - 90.5 = 509.5 s left, shown as 509 because the fraction is dropped.
    account.clock->Advance(platform::TimeSpan::FromSeconds(90.5));
    screen.Step(2);
    EXPECT_THAT(screen.Texts("UIBindDevice/界面/面板/原有设备界面/倒计时"), testing::ElementsAre("509秒"));
}

TEST_F(BindingWindowsTest, ThePhoneBindingAsksForOneCodeAMinuteAndSendsOnlyAFullCode) {
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/绑定手机/绑定手机按钮"));
    screen.Step(2);
    EXPECT_THAT(screen.Texts(std::string(kBind) + "/获取验证码"), testing::ElementsAre("获取验证码"));
    // The spaces around the number must not reach the server's record: the bound number is
    // compared without them further down.
    Type(std::string(kBind) + "/手机号码", " 13900000000 ");
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/获取验证码"));
    EXPECT_THAT(screen.Texts(std::string(kBind) + "/获取验证码"), testing::ElementsAre("已发送(60秒)"));
    // Tapped again during the countdown. The button still takes the tap, but the count after the
    // wait shows that no second code was asked for.
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/获取验证码"));
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqBindPhoneNumberChecksum, 1));
    // At 60 steps per second this is the full 60 s. The manual clock is not advanced here, so this
    // countdown runs on stepped time, unlike the one for the device code.
    screen.Step(60 * 60);
    EXPECT_THAT(screen.Texts(std::string(kBind) + "/获取验证码"), testing::ElementsAre("重新获取"));
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindPhoneNumberChecksum), 1u);

    Type(std::string(kBind) + "/验证码", "12345");
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/绑定"));
    screen.Step(10);
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindPhoneNumber), 0u) << "5 characters are not a code";
    Type(std::string(kBind) + "/验证码", "123456");
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/绑定"));
    // A repeated tap before the reply must not send the binding twice.
    screen.Tap(std::string(kBind) + "/绑定");
    ASSERT_TRUE(BoxShows("确定"));
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindPhoneNumber), 1u);
    EXPECT_EQ(MyPlayer::instance()->bindPhoneNumber, "13900000000");
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "device-key-1") << "no other player: the identity stays";
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    screen.Step(20);
    EXPECT_FALSE(screen.IsShown("UIBindPhoneNumber/界面"));
    EXPECT_THAT(screen.Texts(std::string(kInfo) + "/已绑定手机"),
                testing::ElementsAre("已绑定手机：13900000000"));
}

TEST_F(BindingWindowsTest, ANumberOfAnotherPlayerAsksFirstAndKeepsItsRequestUntilAnswered) {
    testpeers::MainServerPlayer::AccountService service;
    // Gives the number an owner on the server, so the reply to the binding is a question and not a
    // plain success.
    service.phonePlayerName = "老玩家";
    account.player.SetAccountService(service);
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/绑定手机/绑定手机按钮"));
    screen.Step(2);
    Type(std::string(kBind) + "/手机号码", "13900000000");
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/获取验证码"));
    Type(std::string(kBind) + "/验证码", "123456");
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqBindPhoneNumberChecksum, 1));
    screen.Step(5);
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/绑定"));
    ASSERT_TRUE(BoxShows("否"));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre(
                    testing::AllOf(testing::HasSubstr("\"老玩家\"数据"), testing::HasSubstr("\"玩家一\""))));
    // The reply has arrived, but the request stays outstanding while the question is open. That is
    // what keeps the next tap from sending a second one.
    EXPECT_TRUE(BindingRequests::IsOutstanding(BindingRequest::Phone));
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/绑定"));
    screen.Step(5);
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindPhoneNumber), 1u) << "the question is still open";

    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/否"));
    screen.Step(20);
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "device-key-1") << "No leaves everything as it was";
    EXPECT_EQ(MyPlayer::instance()->bindPhoneNumber, "");
    EXPECT_TRUE(screen.IsShown("UIBindPhoneNumber/界面"));

    // The window stayed open with the number and code still filled in, so the same binding can be
    // sent again. The count of 2 shows that answering No released the first request.
    ASSERT_TRUE(screen.Tap(std::string(kBind) + "/绑定"));
    ASSERT_TRUE(BoxShows("是"));
    EXPECT_EQ(Received(MsgNoNS::Game::ReqBindPhoneNumber), 2u);
    // Set before Yes is tapped, because that answer leads straight to a new login as the other
    // player.
    screen.AnswerLogins("老玩家", true);
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.ActiveScene() == "Login"; }));
    // Only Yes replaces the identity with the key of the number's owner; after No it was still the
    // device's own.
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "phone-key-2");
}

} // namespace
