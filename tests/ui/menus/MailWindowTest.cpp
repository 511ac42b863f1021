// The mail window: opened with three mails it selects the newest, marks it read once on the server and
// shows its items; collecting reaches the server once however often the control is tapped, and the
// collected currency flies into its counter; a drag across the list selects nothing while a tap does,
// and a tap clicks its row once however many of the row's graphics lie under it; the fly starts by kind.

#include "engine/GameObject.h"
#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "services/PlayerMailData.h"
#include "ui/menus/AccountScreen.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIMainMail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = Msgs::MailData::State;
using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Title and content are built from the id, so "b" reads "标题b" and a shown text tells which mail it
// came from. All mails share month and time of day, so the larger day is the newer mail.
Msgs::MailData Mail(const std::string& id, State state, int day, Items items) {
    return Msgs::MailData(id, state, "标题" + id, "内容" + id,
                          platform::DateTime(2026, 12, day, 8, 30, 5, 0, platform::DateTimeKind::Utc),
                          std::move(items));
}

class MailWindowTest : public testing::Test {
protected:
    // The mails have to be on the server before Start, which signs in and loads them. The wait
    // compares with expected, so a test with another number of mails sets that field before
    // calling Open.
    void Open(std::vector<Msgs::MailData> mails) {
        account.player.SetMails(std::move(mails));
        ASSERT_TRUE(account.Start());
        ASSERT_TRUE(screen.WaitUntil([&] { return PlayerMailData::mailDatas().size() == expected; }));
        screen.Step(2);
        ASSERT_TRUE(screen.Tap("UIMain/顶栏/邮件"));
        screen.Step(10);
    }
    // Flattens the ids of all read requests in the order received. A mail reported twice appears
    // twice, which lets ElementsAre catch a repeated request; a request without ids adds nothing.
    std::vector<std::string> Read() {
        std::vector<std::string> ids;
        for (const auto& msg : screen.GetServer().Received(MsgNoNS::Game::ReqReadMail)) {
            const auto req = std::dynamic_pointer_cast<Msgs::ReqReadMail>(msg);
            for (const auto& id : req->mailIds.value_or(std::vector<std::string>())) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    AccountScreen account;
    // Refers into account, which therefore has to stay declared above it: members are initialised
    // in the order of their declaration.
    MenuScreen& screen = account.screen;
    std::size_t expected = 3;
};

TEST_F(MailWindowTest, OpeningSelectsTheNewestMarksItReadOnceAndShowsItsItems) {
    // Given out of order on purpose of the check: by day the list becomes b (25), c (22), a (20),
    // so row 2 is c and row 3 is a.
    Open({Mail("a", State::read, 20, {}), Mail("b", State::unread, 25, {{1, 100}, {3001, 5}}),
          Mail("c", State::fetch, 22, {{2, 10}})});
    EXPECT_THAT(screen.Texts("UIMainMail/界面/面板/邮件内容/标题"), testing::ElementsAre("标题b"));
    EXPECT_THAT(screen.Texts("UIMainMail/界面/面板/邮件内容/日期"),
                testing::ElementsAre("2026/12/25 08:30:05"));
    EXPECT_THAT(screen.Texts("UIMainMail/界面/面板/邮件内容/物品"), testing::ElementsAre("×100", "×5"));
    EXPECT_TRUE(screen.IsShown("UIMainMail/界面/面板/邮件内容/可领取"));
    EXPECT_FALSE(screen.IsShown("UIMainMail/界面/面板/邮件内容/已领取"));
    // A row shows the date alone, while the content pane above adds the time.
    EXPECT_THAT(screen.Texts("UIMainMail/界面/面板/邮件滚动/列表/邮件2/日期"),
                testing::ElementsAre("2026/12/22"));
    // The request travels to the server while the test goes on, so its arrival is awaited before
    // the ids are read.
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqReadMail, 1));
    EXPECT_THAT(Read(), testing::ElementsAre("b"));

    // The read mail no longer needs the player, the collected one neither: only b's items keep the dot.
    ASSERT_TRUE(screen.Tap("UIMainMail/界面/面板/邮件滚动/列表/邮件2"));
    screen.Step(2);
    EXPECT_TRUE(screen.IsShown("UIMainMail/界面/面板/邮件内容/已领取")) << "c was collected before";
    EXPECT_FALSE(screen.IsShown("UIMainMail/界面/面板/邮件内容/可领取"));
    ASSERT_TRUE(screen.Tap("UIMainMail/界面/面板/邮件滚动/列表/邮件3"));
    screen.Step(2);
    EXPECT_FALSE(screen.IsShown("UIMainMail/界面/面板/邮件内容/已领取")) << "a mail without items";
    EXPECT_FALSE(screen.IsShown("UIMainMail/界面/面板/邮件内容/可领取"));
    // Selecting c (collected) and a (read) must add no id, so the list is the same as before the
    // two taps.
    EXPECT_THAT(Read(), testing::ElementsAre("b")) << "read mails are not read again";
}

TEST_F(MailWindowTest, CollectingReachesTheServerOnceAndTheCurrencyFliesIntoItsCounter) {
    // Set before Open, which would otherwise wait for three mails that do not come.
    expected = 1;
    Open({Mail("m", State::unread, 25, {{1, 100}, {3001, 5}})});
    ASSERT_TRUE(screen.Tap("UIMainMail/界面/面板/邮件内容/可领取"));
    // The result is ignored, since the control may already have stopped taking taps; what counts
    // is the number of requests checked below.
    screen.Tap("UIMainMail/界面/面板/邮件内容/可领取");
    const auto fly = UIGameCurrency::instance()->获取游戏币;
    ASSERT_TRUE(screen.WaitUntil([&] { return fly->正在进行中; })) << "the collected currency flies";
    screen.Step(2);
    // The player had 500 before, and the entry {1, 100} brings the balance to 600.
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 600);
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqFetchMailItems).size(), 1u);
    EXPECT_EQ(account.player.MailState("m"), State::fetch);
    // The second entry, {3001, 5}, goes to the items and not to a currency.
    EXPECT_EQ(account.player.Item(3001), 5);
    EXPECT_TRUE(screen.IsShown("UIMainMail/界面/面板/邮件内容/已领取"));
    EXPECT_FALSE(screen.IsShown("UIMainMail/界面/面板/邮件内容/可领取"));
}

TEST_F(MailWindowTest, ADragSelectsNothingATapSelectsAndEachRowClicksOncePerTap) {
    // Eight entries are more than the content pane shows: it stops at six and logs a warning. That
    // warning serves below as a counter of how often the mail was displayed.
    Items eight;
    for (int i = 0; i < 8; ++i) {
        eight.emplace_back(1, i + 1);
    }
    Open({Mail("a", State::read, 26, {}), Mail("b", State::read, 25, eight), Mail("c", State::read, 24, {})});
    // Every graphic of a row takes the pointer here, as a designer's row may have it.
    const auto window = UIMainMail::instance();
    // With title and date taking the pointer as well as the row itself, one tap meets three
    // graphics of the same row.
    for (const auto& row : window->邮件列表) {
        row->标题->SetRaycastTarget(true);
        row->日期->SetRaycastTarget(true);
    }
    auto& input = screen.GetInput();
    const auto centre = screen.Find("UIMainMail/界面/面板/邮件滚动/列表/邮件2")->screen.Center();
    input.Press(1, centre);
    screen.Step();
    // Moves 60 away from the press before letting go. The steps between press, move and release
    // put them in different frames, as a real drag would have them.
    input.Move(1, {centre.x, centre.y + 60});
    screen.Step();
    input.Release(1);
    screen.Step(2);
    // Mail a, dated the 26th, was selected on opening and has to stay so.
    EXPECT_EQ(window->当前选择的邮件, window->邮件列表[0]) << "the drag leaves the selection";

    // Cleared after the drag, so that the count below comes from the tap alone.
    account.log.Clear();
    ASSERT_TRUE(screen.Tap("UIMainMail/界面/面板/邮件滚动/列表/邮件2/标题"));
    screen.Step(2);
    EXPECT_EQ(window->当前选择的邮件, window->邮件列表[1]);
    EXPECT_THAT(screen.Texts("UIMainMail/界面/面板/邮件内容/物品"), testing::SizeIs(6));
    EXPECT_EQ(account.log.Count(Util::LogLevel::警告, "邮件物品数量太多了"), 1)
        << "one display per tap, though three graphics of the row lie under it";
}

TEST(MailFlyTest, EachKindStartsWhereTheOthersPresentLeaveIt) {
    struct Case {
        bool game, diamond, fragment;
        engine::Vector2 gameAt, diamondAt, fragmentAt;
    };
    // With all three kinds, currency and diamonds share the upper line at x -150 and 150, y 75,
    // and fragments start below at -75. Without diamonds the currency moves to x 0; without
    // fragments the upper line drops to y 0. An absent kind is expected at the origin.
    const Case cases[] = {
        {true, true, true, {-150, 75}, {150, 75}, {0, -75}}, {true, false, true, {0, 75}, {0, 0}, {0, -75}},
        {false, true, true, {0, 0}, {0, 75}, {0, -75}},      {false, false, true, {0, 0}, {0, 0}, {0, -75}},
        {true, true, false, {-150, 0}, {150, 0}, {0, 0}},    {true, false, false, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const auto starts = UIMainMail::FlyStartsFor(c.game, c.diamond, c.fragment);
        // The three flags as digits name the failing row: "101" is currency and fragments without
        // diamonds.
        const std::string label =
            std::to_string(c.game) + std::to_string(c.diamond) + std::to_string(c.fragment);
        EXPECT_EQ(starts.gameCurrency.x, c.gameAt.x) << label;
        EXPECT_EQ(starts.gameCurrency.y, c.gameAt.y) << label;
        EXPECT_EQ(starts.diamond.x, c.diamondAt.x) << label;
        EXPECT_EQ(starts.diamond.y, c.diamondAt.y) << label;
        EXPECT_EQ(starts.fragment.y, c.fragmentAt.y) << label;
    }
}

} // namespace
