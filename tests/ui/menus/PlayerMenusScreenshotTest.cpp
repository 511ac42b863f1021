// The mail window, the daily-task tab and the player tab drawn by the SDL2 software renderer under the
// dummy video driver, compared within a tolerance with the golden images beside this test (looked at
// when made), with a signed-in player's mailbox, tasks and profile as the server would have sent them.

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/TableState.h"
#include "net/messages/MailTaskMsgs.h"
#include "platform/Clock.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMailData.h"
#include "support/GoldenImage.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIMainMail.h"
#include "ui/menus/UIMainMenuTab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Draws the main menu off screen with fixed player data and compares the capture with a stored
// image. FeedPlayer passes ready-made messages straight to the handlers of the mail and task
// services, so no server takes part, and a manual clock keeps the time the same from run to run.
// Singletons and static flags outlive the engine host, which is local to the test body, so the
// fixture resets them around the test.
const std::filesystem::path kGoldenDir =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "menus" / "golden";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The number of pixels that may differ: 400 of 1280 x 720 = 921600, about 0.04 percent.
constexpr int kAllowedPixels = 400;

using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct ShotCase {
    const char* file;
    const char* tab; // the tab button tapped in "Main", none for the mail window
};

void FeedPlayer() {
    auto data = std::make_shared<PlayerData>();
    data->mLevel = 6;
    data->mExp = 40;
    data->mGameCurrency = 1200;
    data->mDiamond = 35;
    MyPlayer::instance()->LoadServerData("acc", "玩家一", data);

    using State = Msgs::MailData::State;
    // The mails are dated the 26th, 24th and 20th, all before the fixture's clock, which stands at
    // noon on 27 December 2026, so none lies in the future.
    const auto at = [](int day) {
        return platform::DateTime(2026, 12, day, 9, 15, 0, 0, platform::DateTimeKind::Utc);
    };
    // The three mails are in three different states and carry three, one and one items, so a
    // single image covers these variants of a row.
    std::vector<std::shared_ptr<Msgs::MailData>> mails{
        std::make_shared<Msgs::MailData>("m1", State::unread, "欢迎来到枪战对决",
                                         "感谢你的加入，送上一份见面礼。", at(26),
                                         Items{{1, 500}, {2, 20}, {3001, 5}}),
        std::make_shared<Msgs::MailData>("m2", State::read, "维护补偿", "服务器维护已经完成。", at(24),
                                         Items{{1, 200}}),
        std::make_shared<Msgs::MailData>("m3", State::fetch, "绑定手机奖励", "绑定手机的奖励。", at(20),
                                         Items{{2, 50}}),
    };
    PlayerMailData::HandleResFetchMails(std::make_shared<Msgs::ResFetchMails>(0, 3, mails));

    using Task = Msgs::DailyTaskItemData;
    // The entries differ in their second and third values (1 and 3, 1 and 1, 0 and 2), and the
    // third has no items but a last value of 5400, so the image shows more than one form of entry.
    std::vector<std::shared_ptr<Task>> tasks{
        std::make_shared<Task>(1001, 1, 3, 10, Items{{1, 100}}, 0),
        std::make_shared<Task>(1002, 1, 1, 5, Items{{2, 5}, {3002, 2}}, 0),
        std::make_shared<Task>(0, 0, 0, 0, Items{}, 5400),
        std::make_shared<Task>(1003, 0, 2, 15, Items{{4001, 3}}, 0),
    };
    PlayerDailyTaskData::HandleCmdDailyTaskData(
        std::make_shared<Msgs::CmdDailyTaskData>(20, 30, 5001, 1, 3600, std::move(tasks)));
}

class PlayerMenusScreenshotTest : public testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        Resource::Init((std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        UILogin::是否首次登录 = false;
        PlayerMailData::ResetForTests();
        PlayerDailyTaskData::ResetForTests();
        // A static flag keeps its value from one test to the next; with it cleared, the mail
        // window made in this test starts as the first one in a process would.
        UIMainMail::sIsAddEvent = false;
    }
    void TearDown() override {
        // The host has been destroyed with the test body by now, so no scene object is left to use
        // the player while it is reset.
        MyPlayer::ResetInstance();
        PlayerMailData::ResetForTests();
        PlayerDailyTaskData::ResetForTests();
        UIMainMail::sIsAddEvent = false;
        UILogin::是否首次登录 = true;
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }

    // As a member, the clock is in force from before SetUp until after TearDown.
    platform::ScopedClock clock{
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 27, 12, 0, 0).Ticks())};
};

TEST_P(PlayerMenusScreenshotTest, MatchesItsGoldenImage) {
    const ShotCase& shot = GetParam();
    const engine::EngineConfig config = OffscreenEngineConfig({kWidth, kHeight});
    engine::TestHost host(config);
    InstallCommonWindows();
    MenuScenes::Register(host.GetEngine().GetSceneManager());
    // The data must be in place before "Main" is loaded, so that the pages are built from it.
    FeedPlayer();
    host.GetEngine().GetSceneManager().LoadScene("Main");
    host.Step(3);
    if (shot.tab != nullptr) {
        const auto button = engine::GameObject::Find(std::string("UIMain/菜单/") + shot.tab);
        ASSERT_TRUE(button);
        // Show is called on the component directly, without any touch input.
        button->GetComponent<UIMainMenuTab>()->Show();
    } else {
        ASSERT_TRUE(UIMainMail::instance());
        UIMainMail::instance()->Show();
    }
    // Gives the opening of the page or window time to finish, so that the capture shows a settled
    // picture.
    host.Step(30);
    const auto image = host.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(image.has_value());
    ExpectMatchesGolden(*image, kGoldenDir / shot.file, kAllowedPixels);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerMenusScreenshotTest,
                         testing::Values(ShotCase{"mail_window.png", nullptr},
                                         ShotCase{"daily_task_tab.png", "任务"},
                                         ShotCase{"player_tab.png", "玩家"}),
                         [](const testing::TestParamInfo<ShotCase>& param) {
                             std::string name = param.param.file;
                             // A gtest parameter name may not contain a dot, so "mail_window.png"
                             // becomes "mail_window".
                             return name.substr(0, name.find('.'));
                         });

} // namespace
