// The team match's result window on the headless record and the manual clock: what is visible at
// each step of its reveal, a second Show during a reveal, the experience fill's level-ups and a level
// whose experience to the next is not positive.
#include "ui/combat/UIGVGGameOver.h"

#include "app/AppTestSupport.h"
#include "engine/DrawList.h"
#include "engine/HeadlessBackend.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/Widgets.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/Resource.h"
#include "gamedata/PlayerEXPCsv.h"
#include "gamedata/TableState.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"
#include "tests/foundation/LogCapture.h"
#include "ui/combat/CombatScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kRoot = "UIGVGGameOver/界面";
// The reveal's rows sit below this path; the total, the level panel and the leave button hang
// directly below kRoot.
constexpr const char* kColumn = "UIGVGGameOver/界面/结果";

// Each call builds a fresh result, so a test can change its own copy. The rows' cards, 6 + 3 + 2 +
// 1 + 5, make the 17 in totalPDNum, and the double cards falling from 3 to 1 account for the
// further 2 in the 19 that the tests expect on screen.
std::shared_ptr<Msgs::GVGResult> WinningMVP() {
    auto r = std::make_shared<Msgs::GVGResult>();
    r->playerName = "小明";
    r->isWin = true;
    r->winOrLosePDMag = Fix64(2);
    r->winOrLosePDNum = 6;
    r->rank = 1;
    r->rankPDNum = 3;
    r->killCount = 4;
    r->killCountPDNum = 2;
    r->maxContinuousKillCount = 2;
    r->maxContinuousKillCountPDNum = 1;
    r->isMVP = true;
    r->mvpPDNum = 5;
    r->totalPDNum = 17;
    r->lastLevel = 1;
    r->lastEXP = 0;
    r->addEXP = 10;
    r->doublePasswordCardFrom = 3;
    r->doublePasswordCardTo = 1;
    return r;
}

// Whether the last frame drew something visible (not fully transparent) at `path` or below it.
bool Drawn(engine::TestHost& host, std::string_view path) {
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        // A text carries its colour in its runs, so one visible run is enough, and a text without
        // runs counts as hidden.
        const bool visible =
            item.kind == engine::UiDrawKind::Text
                ? std::any_of(item.runs.begin(), item.runs.end(),
                              [](const engine::UiTextRun& run) { return run.color.a > 0.01f; })
                : item.color.a > 0.01f;
        if (!visible) {
            continue;
        }
        // The slash after the prefix keeps siblings apart: asking for "a/b" accepts "a/b/c" but
        // not "a/bc". The length is compared first so that the index stays inside the item's path.
        if (item.path == path || (item.path.size() > path.size() && item.path.starts_with(path) &&
                                  item.path[path.size()] == '/')) {
            return true;
        }
    }
    return false;
}

std::string TextAt(engine::TestHost& host, std::string_view path) {
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        if (item.path == path && item.kind == engine::UiDrawKind::Text) {
            std::string text;
            for (const auto& run : item.runs) {
                text += run.text;
            }
            return text;
        }
    }
    return "<none>";
}

// The host is a member, so it exists before the constructor body builds the window. The frame
// stepped there is not counted in `frames`: StepTo measures from Show as long as no test steps the
// host itself between the two.
struct Fixture {
    Fixture() {
        app_test::LoadRepositoryContent();
        window = UIGVGGameOver::Build();
        host.Step();
    }
    // Steps the manual clock (1/60 s a frame) to `seconds` after Show.
    void StepTo(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just below a whole number does
        // not lose one: 1.6 s gives 96.5, cut to 96.
        const int frame = static_cast<int>(seconds * 60.0f + 0.5f);
        // Times are absolute and must not go backwards: 0.7 s after 0.3 s steps 42 - 18 = 24
        // frames.
        host.Step(frame - frames);
        frames = frame;
    }
    engine::TestHost host;
    engine::Handle<UIGVGGameOver> window;
    int frames = 0;
};

TEST(UIGVGGameOverTest, TheRevealShowsEachRowOnItsTimeline) {
    Fixture f;
    EXPECT_FALSE(Drawn(f.host, kRoot)) << "hidden until shown";
    f.window->Show(WinningMVP());
    // F (the background fade) is 0.5 s: the title pops in at F + 0.1, the name at F + 1.0, the total at
    // F + 1.4, rank F + 2.0, kills F + 2.8, streak F + 3.6, MVP F + 4.4, win F + 6.0, double cards
    // F + 7.5 and the level panel F + 9.0. Each line looks 0.1 s after a start.
    struct Step {
        float at;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::string c = kColumn;
    const std::string r = kRoot;
    // The first entry falls inside the 0.5 s fade, when the background is already drawn and no row
    // is. Later entries name the row just started and what must still wait, so a row that comes
    // too early fails as well as one that comes late.
    const std::vector<Step> steps = {
        {0.3f, {r + "/背景"}, {c + "/胜负", c + "/名字", r + "/总获得", c + "/名次"}},
        {0.7f, {c + "/胜负"}, {c + "/名字", r + "/总获得"}},
        {1.6f, {c + "/名字"}, {r + "/总获得", c + "/名次"}},
        {2.0f, {r + "/总获得", r + "/总获得/能获得"}, {c + "/名次", r + "/总获得/无法获得"}},
        {2.6f, {c + "/名次", c + "/名次/名次徽章"}, {c + "/击杀"}},
        {3.4f, {c + "/击杀"}, {c + "/最高连杀"}},
        {4.2f, {c + "/最高连杀"}, {c + "/MVP/MVP界面"}},
        {5.0f, {c + "/MVP/MVP界面"}, {c + "/胜利获得/胜利获得界面"}},
        {6.6f, {c + "/胜利获得/胜利获得界面"}, {c + "/双倍密码卡/双倍密码卡界面"}},
        {8.1f, {c + "/双倍密码卡/双倍密码卡界面"}, {r + "/等级"}},
        {9.6f, {r + "/等级"}, {}},
    };
    for (const Step& step : steps) {
        f.StepTo(step.at);
        for (const auto& path : step.shown) {
            EXPECT_TRUE(Drawn(f.host, path)) << path << " at " << step.at;
        }
        for (const auto& path : step.hidden) {
            EXPECT_FALSE(Drawn(f.host, path)) << path << " at " << step.at;
        }
    }
    // The last entry leaves the clock at 9.6 s, 0.1 s after the level panel's start at 9.5 s, and
    // the reveal already counts as over.
    EXPECT_FALSE(f.window->isRevealing());
    f.StepTo(12.0f);
    EXPECT_EQ(TextAt(f.host, c + "/胜负"), "胜利！");
    EXPECT_EQ(TextAt(f.host, c + "/名字"), "小明");
    EXPECT_EQ(TextAt(f.host, c + "/名次"), "第1名");
    EXPECT_EQ(TextAt(f.host, c + "/击杀"), "击杀 4");
    EXPECT_EQ(TextAt(f.host, c + "/名次/名次徽章/名次密码卡"), "3");
    EXPECT_EQ(TextAt(f.host, c + "/MVP/MVP界面/MVP徽章/MVP密码卡"), "5");
    EXPECT_EQ(TextAt(f.host, c + "/胜利获得/胜利获得界面/胜利徽章/胜负获得密码卡倍率"), "×2");
    EXPECT_EQ(TextAt(f.host, c + "/双倍密码卡/双倍密码卡界面/双倍密码卡剩余"), "1");
    // The total is the sum of the rows shown: 3 + 2 + 1 + 5 + 6 + 2.
    EXPECT_EQ(TextAt(f.host, r + "/总获得/获得密码卡"), "19");
}

TEST(UIGVGGameOverTest, ALossWithoutExtrasEndsAfterTheStreakRowAndADrawIsWhite) {
    struct Case {
        bool isWin, isLose;
        const char* title;
    };
    // With neither flag set the match is a draw, and with both set the win takes precedence.
    for (const Case& k :
         {Case{false, true, "失败！"}, Case{false, false, "平局！"}, Case{true, true, "胜利！"}}) {
        // A new window for each case, since a Show during a running reveal is ignored and the
        // winning case stops in the middle of one.
        Fixture f;
        auto result = std::make_shared<Msgs::GVGResult>();
        result->playerName = "小红";
        result->isWin = k.isWin;
        result->isLose = k.isLose;
        result->rank = 3;
        f.window->Show(result);
        // F + 3.6 s + the streak row's 0.8 s.
        f.StepTo(5.0f);
        // The streak row ends at 0.5 + 3.6 + 0.8 = 4.9 s, so a loss or a draw is finished at 5.0
        // s. A win goes on with its own row, which is already drawn here because no MVP row comes
        // before it; in the MVP timeline it starts at 6.5 s.
        EXPECT_EQ(f.window->isRevealing(), k.isWin) << k.title;
        EXPECT_EQ(TextAt(f.host, std::string(kColumn) + "/胜负"), k.title);
        EXPECT_FALSE(Drawn(f.host, std::string(kColumn) + "/名次/名次徽章")) << "no cards: no badge";
        EXPECT_EQ(Drawn(f.host, std::string(kColumn) + "/胜利获得"), k.isWin);
    }
}

TEST(UIGVGGameOverTest, ANameHoldingTagsShowsAsItIs) {
    Fixture f;
    auto result = WinningMVP();
    result->playerName = "<color=#FF0000>红</color>";
    f.window->Show(result);
    f.StepTo(12.0f);
    // Runs hold the text without its markup, so finding the tags in them shows that the name was
    // not parsed as rich text.
    EXPECT_EQ(TextAt(f.host, std::string(kColumn) + "/名字"), "<color=#FF0000>红</color>");
}

TEST(UIGVGGameOverTest, ASecondShowDuringARevealIsIgnored) {
    Fixture f;
    f.window->Show(WinningMVP());
    f.StepTo(2.0f);
    // Only the name differs; the card counts are the same, so adding both results together would
    // show 38 instead of 19.
    auto other = WinningMVP();
    other->playerName = "别人";
    const LogCapture log;
    f.window->Show(other);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "结算界面正在显示"), 1);
    f.StepTo(12.0f);
    EXPECT_EQ(TextAt(f.host, std::string(kColumn) + "/名字"), "小明");
    EXPECT_EQ(TextAt(f.host, std::string(kRoot) + "/总获得/获得密码卡"), "19") << "counted once";
}

TEST(UIGVGGameOverTest, ACountShowsFromOnItsFirstFrameTruncatesAndEndsExactly) {
    Fixture f;
    auto text = f.window->名字;
    f.window->StartCoroutine(UIGVGGameOver::AddPasswordCard(text, 0, 7, 0.5f));
    // No frame has run yet: the coroutine writes its starting value as soon as it is started.
    EXPECT_EQ(text->GetText(), "0");
    std::vector<int> seen;
    // 40 frames are about 0.67 s, past the 0.5 s the count takes, so the last value read is the
    // final one.
    for (int i = 0; i < 40; ++i) {
        f.host.Step();
        seen.push_back(std::stoi(text->GetText()));
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 7);
    // Index 28 is read after 29 frames, 0.483 s: 7 × 0.967 is about 6.8, which truncates to 6
    // where rounding would already show 7.
    EXPECT_LT(seen[28], 7) << "still below 7 before 0.5 s";
}

} // namespace

namespace {

// Resources of a test's own in a temporary folder, in place of the repository's until it goes.
class TemporaryTables {
public:
    TemporaryTables() {
        // The object's address in the name keeps two live instances in one process from sharing a
        // folder.
        mRoot = std::filesystem::temp_directory_path() /
                ("i43-tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(mRoot / "PlayerData");
    }
    // The repository's resources come back and the table states are reset before the folder is
    // removed, so that later tests do not work from this test's rows.
    ~TemporaryTables() {
        Resource::Init(app_test::RepositoryResources().string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        std::filesystem::remove_all(mRoot);
    }
    void Write(const std::string& path, const std::string& text) {
        // Binary mode keeps the line ends as written, and the temporary stream closes at the end
        // of the statement, so the file is complete before Use. The stream creates no folders; the
        // constructor made PlayerData for it.
        std::ofstream(mRoot / path, std::ios::binary) << text;
    }
    // Call it after the files are written and after the Fixture, whose constructor loads the
    // repository's content.
    void Use() {
        Resource::Init(mRoot.string(), std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
    }

private:
    std::filesystem::path mRoot;
};

TEST(UIGVGGameOverTest, TheExperienceFillStopsAtALevelThatNeedsNothingAndLogsIt) {
    Fixture f;
    TemporaryTables tables;
    // Of the 500 gained, 100 lifts level 1 to level 2 and 400 is left, but level 2 needs 0. Level
    // 3 is there so that skipping the empty level would show: the 400 would carry on to it.
    tables.Write("PlayerData/PlayerEXP.csv", "\"等级\",\"升级所需经验\"\n1,100\n2,0\n3,200\n");
    tables.Write("PlayerData/PasswordCard.csv", "\"玩家等级\",\"密码卡数量上限\"\n1,10\n2,20\n");
    tables.Use();
    auto result = std::make_shared<Msgs::GVGResult>();
    result->playerName = "小明";
    result->isLose = true;
    result->lastLevel = 1;
    result->addEXP = 500;
    const LogCapture log;
    f.window->Show(result);
    f.StepTo(9.0f);
    EXPECT_EQ(TextAt(f.host, std::string(kRoot) + "/等级/等级数字"), "2");
    // Exactly one entry, so the fill ends at that level instead of trying again every frame.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "升级经验不大于0"), 1);
    const float bar = f.window->等级进度条->GetValue();
    // Dividing the remaining 400 by 0 would give infinity; the bar must hold a plain zero.
    EXPECT_TRUE(std::isfinite(bar));
    EXPECT_EQ(bar, 0.0f);
}

} // namespace

// Mend: the window lay under the combat screen (a canvas of the default order below the screen's), so
// the screen's controls and pickers were drawn over the result and its leave could not be tapped.
TEST(UIGVGGameOverTest, OverTheCombatScreenItsLeaveTakesTheTap) {
    Fixture f;
    // The screen is created after the window, so being created later must not put it on top.
    ASSERT_TRUE(CombatScreen::Instantiate());
    f.host.Step(3);
    int boxes = 0;
    // Stands in for the real message box and counts the calls. It refers to the local `boxes`, so
    // the hooks are reset after the tap.
    MessageBox::hooks().showMessage = [&boxes](const std::string&, const std::string&, float) {
        ++boxes;
    };
    f.window->Show(WinningMVP());
    f.StepTo(12.0f);
    ASSERT_FALSE(f.window->isRevealing());
    std::optional<engine::Vector2> leave;
    for (const auto& item : f.host.GetRecord().GetLastFrame().ui) {
        if (item.path == std::string(kRoot) + "/离开") {
            leave = item.screen.Center();
        }
    }
    ASSERT_TRUE(leave.has_value());
    engine::ui::InputSimulator input(f.host.GetRecord());
    // Press and release each get a frame of their own, so the button sees the finger go down and
    // then come up.
    input.Press(1, *leave);
    f.host.Step();
    input.Release(1);
    f.host.Step();
    MessageBox::hooks() = {};
    EXPECT_EQ(boxes, 1) << "the leave's \"returning to the main menu\" box";
    const auto& ui = f.host.GetRecord().GetLastFrame().ui;
    const auto lastOfScreen = std::find_if(ui.rbegin(), ui.rend(), [](const engine::UiDrawItem& item) {
        return item.path.starts_with(std::string(CombatScreen::kRootName) + "/");
    });
    const auto firstOfWindow = std::find_if(
        ui.begin(), ui.end(), [](const engine::UiDrawItem& item) { return item.path.starts_with(kRoot); });
    ASSERT_NE(firstOfWindow, ui.end());
    ASSERT_NE(lastOfScreen, ui.rend());
    // Compares the window's lowest item with the screen's topmost one, so the whole window must
    // lie above. The reverse iterator is turned into a forward index: with 10 items and the
    // screen's last at index 6, rend minus it is 7, less 1 is 6.
    EXPECT_GT(firstOfWindow - ui.begin(), ui.rend() - lastOfScreen - 1)
        << "the result is drawn over the screen";
}
