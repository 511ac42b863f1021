// The common dialogs on the screen fixture, read and tapped by path from the headless record: a new show
// replaces what a dialog shows, a button's callback runs once per tap, the busy tip follows its callers,
// the toast restarts, and every dialog is made again after a scene change.

#include "client/CombatWindows.h"
#include "engine/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "services/MessageBox.h"
#include "support/ScreenHost.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIMessageTip.h"
#include "ui/common/UIProcessTip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

// Node paths inside the dialogs. The box has one node for a lone confirming button and two others
// for a pair of answers, and the OK/Cancel box further down uses the pair with other captions.
constexpr const char* kBox = "UIMessageBox/消息框";
constexpr const char* kOk = "UIMessageBox/消息框/面板/确定";
constexpr const char* kYes = "UIMessageBox/消息框/面板/是";
constexpr const char* kNo = "UIMessageBox/消息框/面板/否";
constexpr const char* kBusy = "UIProcessTip/界面";

class CommonDialogsTest : public testing::Test {
protected:
    // Members are built before the constructor's body runs, so mScreen already exists when the
    // windows are installed.
    CommonDialogsTest() { InstallCommonWindows(); }

    ScreenHost mScreen;
};

TEST_F(CommonDialogsTest, ASecondShowReplacesTitleMessageButtonsAndCallbacks) {
    int firstOk = 0;
    // The callbacks capture local counters by reference, so no callback may run after its test has
    // ended. A frame lasts 1/60 s: the fade of 0.1 s takes about 6 frames, and the 10 steps below
    // cover it.
    UIMessageBox::ShowOk("标题一", "第一条", 0.1f, [&] { ++firstOk; });
    mScreen.Step(10);
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("标题一", "第一条", "确定"));

    int yes = 0;
    int no = 0;
    // Shown over the first box without closing it, so what the first one set up has to be replaced
    // and not added to.
    UIMessageBox::ShowYesNo(
        "标题二", "第二条", 0.1f, [&] { ++yes; }, [&] { ++no; });
    mScreen.Step(10);
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("标题二", "第二条", "是", "否"));
    EXPECT_FALSE(mScreen.IsShown(kOk));

    ASSERT_TRUE(mScreen.Tap(kNo));
    // The counters are read before another Step, because the callback runs within the tap.
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(firstOk, 0) << "the replaced box's callback is never called";
    mScreen.Step(10);
    EXPECT_FALSE(mScreen.IsShown(kBox)) << "hidden once the fade-out ends";

    // A box without buttons after one with a button: nothing to close it with.
    UIMessageBox::ShowOk("", "带按钮", 0.0f, nullptr);
    // Follows the box with a button without a frame in between, so a leftover button would still
    // be visible after the next step.
    UIMessageBox::ShowMessage("", "无按钮", 0.0f);
    mScreen.Step();
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("", "无按钮"));
    EXPECT_FALSE(mScreen.IsShown(kOk));
    // 120 frames are two seconds, far longer than the fades used in these tests.
    mScreen.Step(120);
    EXPECT_TRUE(mScreen.IsShown(kBox)) << "a box without buttons stays";
}

TEST_F(CommonDialogsTest, AButtonCallsItsCallbackOncePerTapEvenWhileTheBoxFadesOut) {
    int ok = 0;
    // 0.2 s are about 12 frames, so 15 steps finish the fade-in. After the tap the fade-out takes
    // as long again, and the button can still be tapped during it.
    UIMessageBox::ShowOk("", "确认一次", 0.2f, [&] { ++ok; });
    mScreen.Step(15);
    ASSERT_TRUE(mScreen.Tap(kOk));
    EXPECT_EQ(ok, 1) << "the callback runs at once, without waiting for the fade";
    ASSERT_TRUE(mScreen.IsShown(kOk)) << "still fading out";
    ASSERT_TRUE(mScreen.Tap(kOk));
    EXPECT_EQ(ok, 1) << "a second tap on the closing box does nothing";
    // Another 15 frames outlast the 12 of the fade-out.
    mScreen.Step(15);
    EXPECT_FALSE(mScreen.IsShown(kBox));

    // A null callback only closes the box.
    UIMessageBox::ShowOk("", "空回调", 0.0f, nullptr);
    mScreen.Step();
    // With a fade time of zero, one frame after the tap is enough to hide the box.
    ASSERT_TRUE(mScreen.Tap(kOk));
    mScreen.Step();
    EXPECT_FALSE(mScreen.IsShown(kBox));
}

TEST_F(CommonDialogsTest, ABoxShownFromACallbackSurvivesTheOldBoxsFadeOut) {
    int second = 0;
    // The second box is opened inside the tap on the first, just when the first begins to close. A
    // fade-out that still ran for the old box would hide the new one.
    UIMessageBox::ShowOk("", "第一步", 0.2f,
                         [&] { UIMessageBox::ShowOk("", "第二步", 0.2f, [&] { ++second; }); });
    mScreen.Step(15);
    ASSERT_TRUE(mScreen.Tap(kOk));
    // 30 frames are 0.5 s, so an old fade-out of 0.2 s would have ended by now and shown its
    // effect.
    mScreen.Step(30);
    ASSERT_TRUE(mScreen.IsShown(kBox)) << "the old fade-out does not hide the new box";
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("", "第二步", "确定"));
    ASSERT_TRUE(mScreen.Tap(kOk));
    EXPECT_EQ(second, 1);
}

TEST_F(CommonDialogsTest, AFadeTimeOfZeroShowsTheBoxFullyOpaqueInTheSameFrame) {
    UIMessageBox::ShowOk("", "马上", 0.0f, nullptr);
    mScreen.Step();
    const auto panel = mScreen.Find("UIMessageBox/消息框/面板");
    ASSERT_TRUE(panel.has_value());
    // The drawn alpha is compared with the image's own colour and not with 1, so the test holds
    // for a translucent panel as well. A fade still in progress would draw a lower value.
    EXPECT_FLOAT_EQ(
        panel->color.a,
        UIMessageBox::instance()->消息框->FindChild("面板")->GetComponent<engine::ui::Image>()->GetColor().a);
}

TEST_F(CommonDialogsTest, TheServicesBoxesReachTheBoxWithTheirCaptions) {
    int ok = 0;
    int cancel = 0;
    MessageBox::ShowOkCancel(
        "", "下载新版本？", 0.1f, [&] { ++ok; }, [&] { ++cancel; });
    mScreen.Step(10);
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("", "下载新版本？", "确定", "取消"));
    // Cancel sits on the same node as the "否" answer, so kNo is the path to tap although the
    // caption differs.
    ASSERT_TRUE(mScreen.Tap(kNo));
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(ok, 0);

    MessageBox::ShowMessage("播放失败", "暂无可播放的广告，再稍后再试！", 0.1f);
    mScreen.Step(10);
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("播放失败", "暂无可播放的广告，再稍后再试！"));
    // The message box has no button, so it has to be closed from code.
    MessageBox::Hide();
    mScreen.Step(10);
    EXPECT_FALSE(mScreen.IsShown(kBox));
}

TEST_F(CommonDialogsTest, TheBusyTipShowsAndHidesAsItsCallersAsk) {
    // Must come before the first show: the check needs a state in which no tip exists yet.
    UIProcessTip::Hide();
    EXPECT_FALSE(UIProcessTip::instance()) << "hiding before any show makes nothing";

    // Goes through the combat layer's call, while later shows use UIProcessTip directly; both must
    // reach the same tip.
    CombatWindows::ShowProcessTip("正在等待战斗结果");
    mScreen.Step();
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在等待战斗结果", ""));
    mScreen.Step(30); // 0.5 s
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在等待战斗结果", "."));
    mScreen.Step(12); // 0.7 s
    UIProcessTip::Show("正在连接");
    mScreen.Step();
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在连接", "")) << "the text replaced, the dots emptied";
    mScreen.Step(18); // 1.0 s: the running cycle goes on
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在连接", "."));
    // Dots are added at 0.5, 1.0 and 1.5 s and cleared at 2.0 s, counted from the first show. The
    // new text at 0.7 s emptied them, so 1.0 s gives one dot and 1.5 s gives two instead of three.
    mScreen.Step(45); // 1.75 s
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在连接", ".."));
    mScreen.Step(30); // 2.25 s: the 2 s cycle starts again empty
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("正在连接", ""));

    CombatWindows::HideProcessTip();
    mScreen.Step();
    EXPECT_FALSE(mScreen.IsShown(kBusy)) << "hidden at once";

    // Shown again straight after: one dots counter, not two.
    UIProcessTip::Show("再次");
    mScreen.Step(31);
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("再次", "."));
    mScreen.Step(30);
    EXPECT_THAT(mScreen.Texts(kBusy), ElementsAre("再次", ".."));

    // The background follows the text's width, never below its minimum.
    const auto background = mScreen.Find("UIProcessTip/界面/背景");
    ASSERT_TRUE(background.has_value());
    // The minimum is 300; half a unit is allowed for inexact layout arithmetic.
    EXPECT_GE(background->screen.width, 300.0f - 0.5f);
}

TEST_F(CommonDialogsTest, ASecondToastReplacesTheFirstAndRunsItsStagesFromTheStart) {
    UIMessageTip::ShowMessage("第一条提示");
    const auto tip = UIMessageTip::instance();
    ASSERT_TRUE(tip);
    // The toast keeps its resting height, and the positions below are measured from it, so the
    // test does not depend on the layout.
    const float start = tip->原始Y;
    mScreen.Step(30);
    EXPECT_THAT(mScreen.Texts("UIMessageTip"), ElementsAre("第一条提示"));
    // After 0.5 s the first toast has already risen by the whole first distance; this makes the
    // drop back after the second show visible.
    EXPECT_GT(tip->消息框->GetAnchoredPosition().y, start + tip->位移1 - 0.01f);

    UIMessageTip::ShowMessage("第二条提示");
    mScreen.Step();
    EXPECT_THAT(mScreen.Texts("UIMessageTip"), ElementsAre("第二条提示"));
    EXPECT_LT(tip->消息框->GetAnchoredPosition().y, start + tip->位移1) << "back in the first stage";

    const float whole = tip->时间1 + tip->时间2 + tip->时间3;
    // The total comes from the toast's own fields, so other durations need no change here. For a
    // total of 2.0 s this steps about 114 frames, 1.9 s, while the toast must still show; the 12
    // frames below go past the end.
    mScreen.Step(static_cast<int>((whole - 0.1f) * 60.0f));
    EXPECT_TRUE(mScreen.IsShown("UIMessageTip/消息框")) << "the second toast runs its stages in full";
    mScreen.Step(12);
    EXPECT_FALSE(mScreen.IsShown("UIMessageTip/消息框"));
    // The toast stays where its last stage ended, at the sum of the three distances, and does not
    // return when it is hidden.
    EXPECT_NEAR(tip->消息框->GetAnchoredPosition().y, start + tip->位移1 + tip->位移2 + tip->位移3, 0.01f);
}

TEST_F(CommonDialogsTest, EveryDialogIsMadeAgainAfterASceneChange) {
    UIMessageBox::ShowMessage("", "旧场景", 0.0f);
    UIProcessTip::Show("旧场景");
    UIMessageTip::ShowMessage("旧场景");
    // Kept only to be compared after the change of scene; it must not be used to reach the old
    // box.
    const auto oldBox = UIMessageBox::instance();
    // The next scene is empty, so a dialog found after the load could only have survived from the
    // old one.
    mScreen.GetEngine().GetSceneManager().Register("Next", [](engine::Scene&) {});
    mScreen.GetEngine().GetSceneManager().LoadScene("Next");
    mScreen.Step(2);
    EXPECT_FALSE(UIMessageBox::instance());
    EXPECT_FALSE(UIProcessTip::instance());
    EXPECT_FALSE(UIMessageTip::instance());
    EXPECT_FALSE(mScreen.IsShown(kBox));

    UIMessageBox::ShowMessage("", "新场景", 0.0f);
    mScreen.Step();
    ASSERT_TRUE(UIMessageBox::instance());
    // Shows that the new box is another object and not the old one revived.
    EXPECT_FALSE(UIMessageBox::instance() == oldBox);
    EXPECT_THAT(mScreen.Texts(kBox), ElementsAre("", "新场景"));
}

} // namespace
