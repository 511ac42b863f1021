// The loading screen, the system notice, the update notes and the settings dialog on the screen fixture,
// against the manual clock: the notice's timeline and a second notice over a running one, the loading
// screen's caption, tips and hiding (also as the match scene's part), the notes from the server
// configuration, and the switches' stored preferences.

#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameSettings.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/BuildSettings.h"
#include "support/ScreenHost.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"
#include "ui/common/UISettings.h"
#include "ui/common/UISystemNotice.h"
#include "ui/common/UIUpdateContent.h"
#include "ui/common/WindowFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using testing::ElementsAre;

namespace {

// Paths as they appear in the headless record. kTip is both read and tapped, as the tip's text is
// also what the player touches.
constexpr const char* kNotice = "UISystemNotice/消息框";
constexpr const char* kCaption = "UILoading/加载/加载文字";
constexpr const char* kTip = "UILoading/加载/提示区/提示";

class CommonScreensTest : public testing::Test {
protected:
    // The handlers are bound as well as the windows installed, so that a server message fired
    // through MsgHandle can open the notice.
    CommonScreensTest() {
        InstallCommonWindows();
        BindCommonWindowHandlers();
    }

    // Steps to `seconds` after the start of the test's timeline (frames of 1/60 s).
    void StepTo(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not
        // lose one: 0.3 s gives frame 18.
        const int frame = static_cast<int>(seconds * 60.0 + 0.5);
        // Steps only the difference: going from 0.2 s to 0.3 s runs 18 - 12 = 6 frames. Times must
        // therefore not go backwards in a test, and frames stepped directly on mScreen are not
        // counted in mFrame.
        mScreen.Step(frame - mFrame);
        mFrame = frame;
    }

    // Tells an empty text from a missing one: one empty text gives "", no text gives "<0 texts>".
    // The placeholder also shows the count when a comparison fails.
    std::string Only(const char* path) {
        const auto texts = mScreen.Texts(path);
        return texts.size() == 1 ? texts.front() : "<" + std::to_string(texts.size()) + " texts>";
    }

    ScreenHost mScreen;
    int mFrame = 0;
};

TEST_F(CommonScreensTest, TheNoticeSlidesInShowsItsTextAndHidesOnItsTimeline) {
    // Sent as a server message, so the way through the bound handler is tested along with the
    // notice.
    MsgHandle::Fire(std::make_shared<Msgs::CmdSystemNotice>(std::string("服务器将于今晚维护")));
    StepTo(0.2);
    EXPECT_EQ(Only(kNotice), "") << "the banner slides in before the text";
    StepTo(0.3);
    EXPECT_EQ(Only(kNotice), "服务器将于今晚维护");

    // It is kept across a scene change.
    mScreen.GetEngine().GetSceneManager().Register("Next", [](engine::Scene&) {});
    mScreen.GetEngine().GetSceneManager().LoadScene("Next");
    StepTo(5.2);
    EXPECT_EQ(Only(kNotice), "服务器将于今晚维护");
    // A copy of the banner's place while it rests at 5.2 s, compared with its place 0.2 s later.
    const auto banner = mScreen.Find("UISystemNotice/消息框/BG");
    ASSERT_TRUE(banner.has_value());
    StepTo(5.4);
    EXPECT_LT(mScreen.Find("UISystemNotice/消息框/BG")->screen.x, banner->screen.x) << "sliding out";
    // The two checks enclose the moment of hiding: still shown at 5.8 s, gone at 5.9 s.
    StepTo(5.8);
    EXPECT_TRUE(mScreen.IsShown(kNotice));
    StepTo(5.9);
    EXPECT_FALSE(mScreen.IsShown(kNotice));
}

TEST_F(CommonScreensTest, ASecondNoticeStopsTheFirstOnesSequence) {
    UISystemNotice::ShowMessage("第一条公告");
    StepTo(3.0);
    UISystemNotice::ShowMessage("第二条公告");
    StepTo(3.4);
    EXPECT_EQ(Only(kNotice), "第二条公告");
    // Alone, the first notice would have ended between 5.8 and 5.9 s, so at 6.0 s its end would
    // already have hidden the second one.
    StepTo(6.0);
    EXPECT_TRUE(mScreen.IsShown(kNotice)) << "the first notice's end does not hide the second";
    EXPECT_EQ(Only(kNotice), "第二条公告");
    // The second notice began at 3.0 s and runs its full time: 3.0 + 5.8 = 8.8 s still shown, 3.0
    // + 5.9 = 8.9 s hidden.
    StepTo(8.8);
    EXPECT_TRUE(mScreen.IsShown(kNotice));
    StepTo(8.9);
    EXPECT_FALSE(mScreen.IsShown(kNotice));
}

TEST_F(CommonScreensTest, TheLoadingCaptionCountsDotsOnlyWhileItShows) {
    WindowFactory::Instantiate(CommonWindowTemplates::kLoadingResource);
    std::vector<std::string> captions;
    mScreen.Step();
    captions.push_back(Only(kCaption));
    for (int step = 1; step <= 5; ++step) {
        // The samples lie 0.51 s apart, each one dot step later than the one before. After three
        // dots the caption starts again without any, so the fourth sample is bare and the fifth
        // has one dot.
        StepTo(0.51 * step + 0.02);
        captions.push_back(Only(kCaption));
    }
    EXPECT_THAT(captions, ElementsAre("加载中", "加载中.", "加载中..", "加载中...", "加载中", "加载中."));

    CombatWindows::HideLoading();
    StepTo(3.0);
    EXPECT_FALSE(mScreen.IsShown("UILoading/加载"));
    const auto loading = UILoading::instance();
    ASSERT_TRUE(loading);
    // The counter is read directly, because the caption is not drawn while the screen is hidden.
    const int dots = loading->mPointCount;
    StepTo(5.0);
    EXPECT_EQ(loading->mPointCount, dots) << "the caption rests while hidden";
}

TEST_F(CommonScreensTest, TapsShowEveryTipBeforeAnyRepeatsAndATapWithinFiveSecondsDoesNothing) {
    WindowFactory::Instantiate(CommonWindowTemplates::kLoadingResource);
    mScreen.Step();
    const auto loading = UILoading::instance();
    ASSERT_TRUE(loading);
    ASSERT_EQ(loading->提示文字.size(), 3u);
    // The first tip shows without a tap, so only two accepted taps are needed to see all three.
    std::set<std::string> seen{Only(kTip)};
    ASSERT_TRUE(mScreen.Tap(kTip));
    StepTo(1.0);
    const std::string second = Only(kTip);
    seen.insert(second);
    // Comes about a second after the accepted tap and must change nothing.
    ASSERT_TRUE(mScreen.Tap(kTip));
    StepTo(2.0);
    EXPECT_EQ(Only(kTip), second) << "within 5 s of the last accepted tap";
    // 5.2 s is more than five seconds after the first tap but only 4.2 s after the ignored one, so
    // the next tap is accepted only if an ignored tap does not restart the wait.
    StepTo(5.2);
    ASSERT_TRUE(mScreen.Tap(kTip));
    StepTo(6.0);
    seen.insert(Only(kTip));
    EXPECT_EQ(seen.size(), 3u) << "three different tips";
    // The list of tips still to come is used up once the third has been shown.
    EXPECT_TRUE(loading->mTipIndex.empty());
}

TEST_F(CommonScreensTest, TheTeamMatchSceneHasItsLoadingScreenUntilTheControllerHidesIt) {
    MatchScenes::Register(mScreen.GetEngine().GetSceneManager());
    mScreen.GetEngine().GetSceneManager().LoadScene("GVG");
    mScreen.Step(2);
    // The test creates no loading screen itself, so the one found here came with the scene.
    ASSERT_TRUE(UILoading::instance());
    EXPECT_TRUE(mScreen.IsShown("UILoading/加载"));
    CombatWindows::HideLoading();
    mScreen.Step(10);
    EXPECT_FALSE(mScreen.IsShown("UILoading/加载"));
}

TEST_F(CommonScreensTest, TheUpdateNotesShowTheServerConfigurationsNoticeOrNothing) {
    // The server configuration is reached through a static call and not held by the fixture, so
    // the test sets it to a known state without a notice first.
    GameConfig::serverConfig().SetContent(std::string_view("{}"));
    UIUpdateContent::Hide();
    EXPECT_FALSE(UIUpdateContent::instance()) << "hiding makes nothing";
    UIUpdateContent::Show();
    mScreen.Step(10);
    // Without a notice the message is empty, but the dialog still opens and keeps its close
    // button.
    EXPECT_THAT(mScreen.Texts("UIUpdateContent/界面/面板"), ElementsAre("", "关闭"));

    GameConfig::serverConfig().Add("UpdateNotice", std::string("1. 新地图\n2. 新武器"));
    // Called while the dialog is still open: it has to read the configuration again and not keep
    // the empty text.
    UIUpdateContent::Show();
    mScreen.Step(10);
    EXPECT_THAT(mScreen.Texts("UIUpdateContent/界面/面板/消息"), ElementsAre("1. 新地图\n2. 新武器"));
    ASSERT_TRUE(mScreen.Tap("UIUpdateContent/界面/面板/关闭"));
    mScreen.Step(10);
    EXPECT_FALSE(mScreen.IsShown("UIUpdateContent/界面"));
}

TEST_F(CommonScreensTest, TheSettingsShowTheStoredSwitchesAndStoreAChangeAtOnce) {
    // Both switches are stored as on before the dialog opens, so the result does not depend on
    // defaults, and each tap below must turn one off.
    GameSettings::SetHasAudio(true);
    GameSettings::SetFixedJoystick(true);
    UISettings::Show();
    mScreen.Step(10);
    const auto settings = UISettings::instance();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->声音->isOn);
    EXPECT_TRUE(settings->固定摇杆->isOn);
    EXPECT_TRUE(mScreen.IsShown("UISettings/设置/设置界面/声音/标记"));

    auto& prefs = mScreen.GetEngine().GetPlayerPrefs();
    ASSERT_TRUE(mScreen.Tap("UISettings/设置/设置界面/声音"));
    // The default of -1 tells a value that was never stored from a stored 0.
    EXPECT_EQ(prefs.GetInt("Audio", -1), 0) << "stored at once";
    EXPECT_FALSE(GameSettings::GetHasAudio());
    ASSERT_TRUE(mScreen.Tap("UISettings/设置/设置界面/固定摇杆"));
    EXPECT_EQ(prefs.GetInt("FixedJoystick", -1), 0);
    mScreen.Step(10);
    // The mark is still found in the record after switching off, so its alpha is tested instead of
    // whether it is shown.
    EXPECT_LT(mScreen.Find("UISettings/设置/设置界面/声音/标记")->color.a, 0.01f) << "the mark faded out";

    ASSERT_TRUE(mScreen.Tap("UISettings/设置/设置界面/关闭"));
    mScreen.Step(10);
    EXPECT_FALSE(mScreen.IsShown("UISettings/设置"));

    // Opened again from the main screen's button, it shows what is stored now.
    UIMainSettings().OnClick();
    mScreen.Step(10);
    // The handle from the first opening is used again, so the same dialog must have kept or reread
    // the changed value.
    EXPECT_FALSE(settings->声音->isOn);
    EXPECT_TRUE(mScreen.IsShown("UISettings/设置"));
}

TEST_F(CommonScreensTest, TheChatGroupButtonOpensOnlyAnAddressThatIsSet) {
    // The address depends on the build's settings, so the test accepts both cases: without one the
    // click reports false and opens nothing, with one exactly that address is recorded by the
    // headless host.
    const bool opened = UIMainJoinQQ().OnClick();
    if (BuildSettings::ChatGroupUrl().empty()) {
        EXPECT_FALSE(opened);
        EXPECT_TRUE(mScreen.GetHost().GetRecord().GetOpenedUrls().empty());
    } else {
        EXPECT_THAT(mScreen.GetHost().GetRecord().GetOpenedUrls(),
                    ElementsAre(std::string(BuildSettings::ChatGroupUrl())));
    }
}

} // namespace
