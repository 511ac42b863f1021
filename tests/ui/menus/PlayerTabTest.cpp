// The player tab: the rename dialog (cut to 8 UTF-16 units, at 7 rather than inside a pair; one request
// at a time; accepted and refused names), the tip a few seconds after the tab is made for the players
// and counters that call for it, the Google binding (a failed sign-in sends nothing), and the phone
// binding state shown by the info block.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/OrbUtil.h"
#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "services/OAuthResult.h"
#include "ui/menus/AccountScreen.h"
#include "ui/menus/BindingRequests.h"
#include "ui/menus/UIMainPlayer.h"
#include "ui/menus/UIRename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the player tab through taps on named objects and checks both what is shown and what
// reached the loopback server. Open signs in and brings up the tab, and Type stands in for the
// keyboard in the rename dialog; tests of the tip load "Main" again instead, since the tip is
// decided when the tab is made. The tip depends on process-wide flags, on the player's level and
// phone, and on counters in the player preferences, so these are set before the scene is loaded.
constexpr const char* kInfo = "UIMain/玩家界面/玩家信息";

class PlayerTabTest : public testing::Test {
protected:
    void SetUp() override {
        // These flags are static and would otherwise carry a tip shown in one test into the next,
        // where it would suppress the tip.
        UIMainPlayer::是否提示过改名字 = false;
        UIMainPlayer::是否提示过绑定手机 = false;
        BindingRequests::Reset();
    }
    void TearDown() override {
        UIMainPlayer::是否提示过改名字 = false;
        UIMainPlayer::是否提示过绑定手机 = false;
        BindingRequests::Reset();
    }
    void Open(int level = 10) {
        ASSERT_TRUE(account.Start(level));
        ASSERT_TRUE(screen.Tap("UIMain/菜单/玩家"));
        screen.Step(10);
    }
    // Setting the text does not by itself end the edit, so the event is raised by hand. The dialog
    // may write a shortened text back, so tests read the field again and do not rely on what they
    // passed in. The step lets the hint and the button follow.
    void Type(const std::string& text) {
        const auto dialog = UIRename::instance();
        dialog->输入框->SetText(text);
        dialog->输入框->onEndEdit.Invoke(text);
        screen.Step();
    }

    AccountScreen account;
    // Refers into account, so account must be declared first: members are constructed in the order
    // of declaration.
    MenuScreen& screen = account.screen;
};

TEST(RenameCutTest, NamesAreCutToEightUnitsAndNeverInsideAPair) {
    struct Case {
        const char* text;
        const char* kept;
        std::size_t units;
    };
    // Lengths are in UTF-16 units, not bytes or characters: a Chinese character here counts 1 and
    // an emoji 2. Six characters and an emoji make 6 + 2 = 8 and stay whole; five emoji make 10,
    // and the cut at 8 falls between two pairs, leaving four.
    const Case cases[] = {
        {"abcdefghij", "abcdefgh", 8},
        {"一二三四五六七八九十", "一二三四五六七八", 8},
        {"一二三四五六七😀", "一二三四五六七", 7}, // the 8th unit would be half of the pair
        {"一二三四五六😀", "一二三四五六😀", 8},
        {"😀😀😀😀😀", "😀😀😀😀", 8},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const std::string kept = UIRename::CutToUnits(c.text, 8);
        EXPECT_EQ(kept, c.kept) << c.text;
        EXPECT_EQ(UIRename::Utf16Length(kept), c.units) << c.text;
    }
}

TEST_F(PlayerTabTest, TheInfoShowsTheNameLevelAndPhoneState) {
    Open(7);
    EXPECT_THAT(screen.Texts(std::string(kInfo) + "/名字"), testing::ElementsAre("玩家一"));
    EXPECT_THAT(screen.Texts(std::string(kInfo) + "/等级"), testing::ElementsAre("7"));
    EXPECT_TRUE(screen.IsShown(std::string(kInfo) + "/绑定手机"));
    EXPECT_FALSE(screen.IsShown(std::string(kInfo) + "/已绑定手机"));
    // The number is set without any message, so the info block has to notice it by itself within
    // the next frames.
    MyPlayer::instance()->bindPhoneNumber = "13800000000";
    screen.Step(13); // within 0.2 s
    EXPECT_THAT(screen.Texts(std::string(kInfo) + "/已绑定手机"),
                testing::ElementsAre("已绑定手机：13800000000"));
    EXPECT_FALSE(screen.IsShown(std::string(kInfo) + "/绑定手机"));
}

TEST_F(PlayerTabTest, ARenameIsCutShowsWhatIsLeftAndIsSentOnceUntilAccepted) {
    Open();
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/改名"));
    screen.Step(10);
    const auto dialog = UIRename::instance();
    EXPECT_EQ(dialog->输入框->GetText(), "玩家一");
    Type("一二三四五六七八九十");
    EXPECT_EQ(dialog->输入框->GetText(), "一二三四五六七八");
    EXPECT_THAT(screen.Texts("UIRename/界面/面板/输入提示"), testing::ElementsAre("还可以输入0个字符"));
    Type("");
    EXPECT_FALSE(dialog->确定->IsInteractable()) << "an empty name cannot be sent";
    Type("新名字");
    // Three of the eight units are used, which leaves five.
    EXPECT_THAT(screen.Texts("UIRename/界面/面板/输入提示"), testing::ElementsAre("还可以输入5个字符"));
    ASSERT_TRUE(screen.Tap("UIRename/界面/面板/确定"));
    screen.Tap("UIRename/界面/面板/确定"); // while the rename waits for its reply
    ASSERT_TRUE(screen.WaitUntil([] { return MyPlayer::instance()->playerName() == "新名字"; }));
    ASSERT_TRUE(screen.Tap("UIRename/界面/面板/确定")) << "the dialog is still fading out";
    screen.Step(20);
    // Three taps on OK, before the reply, while waiting for it and during the fade-out, must give
    // a single request. The steps above leave time for a surplus one to arrive and be counted.
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqRename).size(), 1u);
    EXPECT_FALSE(screen.IsShown("UIRename/界面")) << "accepted: the dialog closes";
    EXPECT_TRUE(MyPlayer::instance()->isRenamed);
}

TEST_F(PlayerTabTest, AnAcceptedNameShowsAsItIsInTheInfoAndTheTopBar) {
    Open();
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/改名"));
    screen.Step(10);
    // Six units, so the cut at eight leaves it whole. The stored name keeps its line break, while
    // the labels show a space in its place.
    const std::string tagged = "<i>&红\n";
    Type(tagged);
    ASSERT_TRUE(screen.Tap("UIRename/界面/面板/确定"));
    ASSERT_TRUE(screen.WaitUntil([&] { return MyPlayer::instance()->playerName() == tagged; }));
    screen.Step();
    EXPECT_THAT(screen.Texts(std::string(kInfo) + "/名字"), testing::ElementsAre("<i>&红 "));
    EXPECT_THAT(screen.Texts("UIMain/顶栏/玩家名字"), testing::ElementsAre("<i>&红 "))
        << "the top bar follows the rename, the name's tags and line break shown as text";
}

TEST_F(PlayerTabTest, ARefusedRenameKeepsTheNameAndTheDialogWithTheReason) {
    testpeers::MainServerPlayer::AccountService service;
    service.takenNames = {"已有的名字"};
    // Set before Open, so that the rule about taken names is in force from the sign-in on.
    account.player.SetAccountService(service);
    Open();
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/改名"));
    screen.Step(10);
    Type("已有的名字");
    ASSERT_TRUE(screen.Tap("UIRename/界面/面板/确定"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/确定"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/标题"), testing::ElementsAre("修改名称失败"));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"), testing::ElementsAre("名字已被占用"));
    EXPECT_EQ(MyPlayer::instance()->playerName(), "玩家一");
    EXPECT_TRUE(screen.IsShown("UIRename/界面"));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/确定"));
    // Lets the message box go away before the dialog beneath it is used again.
    screen.Step(20);
    Type("另一个名字");
    ASSERT_TRUE(screen.Tap("UIRename/界面/面板/确定"));
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqRename, 2)) << "answered: OK sends again";
}

TEST_F(PlayerTabTest, TheTipShowsForThePlayersAndCountersThatCallForIt) {
    struct Case {
        int level;
        int renameCount, phone1Count, phone2Count;
        const char* tip; // none: no tip
        int renameAfter, phone1After, phone2After;
    };
    // A counter that has reached 2 allows no more of its tip. At level 3 the rename tip comes
    // first (0 becomes 1); with that counter at 2 the phone tip takes its place and raises its own
    // from 0 to 1. At level 10 the second phone counter applies, going from 1 to 2 and then
    // staying there. Level 7 shows nothing although its counters are all 0.
    const Case cases[] = {
        {3, 0, 0, 0, "这里可以改名字哦", 1, 0, 0},
        {3, 2, 0, 0, "没有绑定手机会丢失账号", 2, 1, 0},
        {4, 2, 2, 0, nullptr, 2, 2, 0},
        {7, 0, 0, 0, nullptr, 0, 0, 0},
        {10, 0, 0, 1, "没有绑定手机会丢失账号", 0, 0, 2},
        {10, 0, 0, 2, nullptr, 0, 0, 2},
    };
    ASSERT_TRUE(account.Start(3));
    auto& prefs = screen.GetEngine().GetPlayerPrefs();
    for (const Case& c : cases) {
        const std::string label = "level " + std::to_string(c.level) + " counts " +
                                  std::to_string(c.renameCount) + std::to_string(c.phone1Count) +
                                  std::to_string(c.phone2Count);
        // Cleared for each case, because a tip already shown in this process would keep later
        // cases from showing theirs.
        UIMainPlayer::是否提示过改名字 = false;
        UIMainPlayer::是否提示过绑定手机 = false;
        MyPlayer::instance()->level(c.level);
        prefs.SetInt(UIMainPlayer::kRenameTipKey, c.renameCount);
        prefs.SetInt(UIMainPlayer::kPhoneTip1Key, c.phone1Count);
        prefs.SetInt(UIMainPlayer::kPhoneTip2Key, c.phone2Count);
        ASSERT_TRUE(screen.Load("Main")) << label;
        screen.Step(150);
        EXPECT_FALSE(screen.IsShown("UIMain/菜单/玩家/提示位置/提示框")) << label << ": not before 3 s";
        // 150 steps stop short of the tip's delay and these 50 go past it, so the two checks
        // enclose the moment it appears.
        screen.Step(50);
        if (c.tip == nullptr) {
            EXPECT_FALSE(screen.IsShown("UIMain/菜单/玩家/提示位置/提示框")) << label;
        } else {
            EXPECT_THAT(screen.Texts("UIMain/菜单/玩家/提示位置/提示框"),
                        testing::ElementsAre(testing::StartsWith(c.tip)))
                << label;
        }
        EXPECT_EQ(prefs.GetInt(UIMainPlayer::kRenameTipKey), c.renameAfter) << label;
        EXPECT_EQ(prefs.GetInt(UIMainPlayer::kPhoneTip1Key), c.phone1After) << label;
        EXPECT_EQ(prefs.GetInt(UIMainPlayer::kPhoneTip2Key), c.phone2After) << label;
    }
    // Once a process: a second making of the tab shows no tip, though the counter would allow one.
    UIMainPlayer::是否提示过改名字 = false;
    UIMainPlayer::是否提示过绑定手机 = false;
    MyPlayer::instance()->level(3);
    // With a phone bound, the phone tip does not apply. Otherwise it could appear on the second
    // load, where its counter is still 0, and hide that the rename tip stayed away.
    MyPlayer::instance()->bindPhoneNumber = "13800000000";
    prefs.SetInt(UIMainPlayer::kRenameTipKey, 0);
    ASSERT_TRUE(screen.Load("Main"));
    screen.Step(200);
    EXPECT_TRUE(screen.IsShown("UIMain/菜单/玩家/提示位置/提示框"));
    ASSERT_TRUE(screen.Load("Main"));
    screen.Step(200);
    EXPECT_FALSE(screen.IsShown("UIMain/菜单/玩家/提示位置/提示框"))
        << "the rename tip was shown in this process";
    // Raised by the first load and not by the second.
    EXPECT_EQ(prefs.GetInt(UIMainPlayer::kRenameTipKey), 1);
}

TEST_F(PlayerTabTest, TheTipIsDrawnOverThePageOfAnotherTab) {
    ASSERT_TRUE(account.Start(3));
    ASSERT_TRUE(screen.Tap("UIMain/菜单/商店"));
    screen.Step(200);
    ASSERT_TRUE(screen.IsShown("UIMain/菜单/玩家/提示位置/提示框"));
    // The interface items of the last frame in drawing order, so a higher index is drawn over a
    // lower one.
    const auto& items = screen.GetHost().GetRecord().GetLastFrame().ui;
    std::size_t lastPageItem = 0;
    // The size of the list stands for "not found"; the loop replaces it once, at the first tip
    // item, while lastPageItem moves on to the last item of the store page. The tip is on top if
    // even its first item comes after that one.
    std::size_t firstTipItem = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].path.starts_with("UIMain/商店界面/")) {
            lastPageItem = i;
        } else if (items[i].path.starts_with("UIMain/菜单/玩家/提示位置/") && firstTipItem == items.size()) {
            firstTipItem = i;
        }
    }
    ASSERT_LT(firstTipItem, items.size());
    EXPECT_GT(firstTipItem, lastPageItem) << "the store's cells would cover the tip";
}

TEST_F(PlayerTabTest, AFailedGoogleSignInSendsNothingAndASuccessfulOneBindsAndSignsInAgain) {
    Open();
    ASSERT_TRUE(screen.Tap(std::string(kInfo) + "/绑定Google账号"));
    screen.Step(30); // the sign-in fails without the phone's plugin, in a later frame
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqBindGoogleAccount).empty());
    EXPECT_THAT(account.log.Count(Util::LogLevel::日志, "Enter BindGoogleAccount!"), 1);

    // Hands a successful result to the callback directly, since no real sign-in can succeed here.
    UIMainPlayerInfo::OnGoogleSignIn(std::make_shared<GoogleOAuthResult>("gid", "名字", "token"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/确定"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre("绑定成功，请重新登录。"));
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "google-key-2");
    const auto req = std::dynamic_pointer_cast<Msgs::ReqBindGoogleAccount>(
        screen.GetServer().Received(MsgNoNS::Game::ReqBindGoogleAccount).at(0));
    EXPECT_EQ(req->id, "gid");
    EXPECT_EQ(req->idToken, "token");
}

} // namespace
