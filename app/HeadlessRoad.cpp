/*
 * Walks the client through a fixed tour of its screens by tapping interface objects by path,
 * saving numbered screenshots on the way. RunHeadlessRoad prepares the folder, the resources and
 * the hooks, then Road::Play runs the steps in order until one fails. Steps wait through Reach,
 * which notes a failure in the report, while a step the account cannot do is noted as skipped and
 * the tour goes on. The online match leaves its earned cards for the box step, and its result for
 * the report printed at the end.
 */
#include "app/HeadlessRoad.h"

#include "app/ClientStartup.h"
#include "app/CombatStartup.h"
#include "app/ServicesStartup.h"
#include "app/road/RoadScreen.h"
#include "app/road/ScriptedPlayer.h"
#include "client/CombatInput.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/MyGuideCombat.h"
#include "client/PerformWeapon.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/Msg.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "ui/combat/UIGVGGameOver.h"
#include "ui/combat/UIGuideCombat.h"
#include "ui/menus/UIOpenBox.h"
#include "ui/menus/UIPasswordCard.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace {

// The mail rows looked through for a mail with items, and the daily tasks' slots.
constexpr int kMailRowsLooked = 8;
// The page's object names number the slots from 1 up to this value.
constexpr int kTaskSlots = 5;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// These are object names joined by slashes and must match the interface exactly: a renamed object
// still compiles, but its step then times out or its tap does nothing. kShop is used as a prefix
// for the cells below it.
constexpr const char* kBuyButton = "UICombat/UICombatBuyWeapon/买武器按钮";
constexpr const char* kShop = "UICombat/界面/面板/武器列表";
constexpr const char* kFirstHero = "UICombat/界面/面板/英雄列表/英雄0/背景";
constexpr const char* kFirstWeapon = "UICombat/界面/面板/武器列表/武器0/背景";
constexpr const char* kGuideLeave = "UIGuideCombat/界面/面板/离开";

// Linux gives ru_maxrss in KiB. It is the peak of the whole process, so work done before the road
// counts too; if the call fails, the zeroed struct gives 0.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The client's own flow on one road.
class Road {
public:
    // The options, the stream and the report are kept as references and must outlive the Road.
    // mPlayer is built on mScreen, so mScreen has to stay declared before it. The trace variable
    // counts by being present, whatever its value.
    Road(const HeadlessRoadOptions& options, std::ostream& out, HeadlessRoadReport& report)
        : mOptions(options)
        , mOut(out)
        , mReport(report)
        , mScreen(options.resources)
        , mPlayer(mScreen)
        , mTrace(std::getenv("CSCLIENT_ROAD_TRACE") != nullptr) {}

    bool Play();

private:
    // A step's wait: `done` within `frames` fixed frames (or real time when `realTime`), both bounded by
    // the step's real-time limit; on failure the road ends with a line naming the step and `what`.
    bool Reach(std::string_view step, std::string_view what, const std::function<bool()>& done,
               int frames = 60 * 30, bool realTime = false, std::chrono::seconds within = {});
    // Answers false in each case, so that a step can end with `return Fail(...)`.
    bool Fail(std::string_view step, std::string_view what);
    // Saves the screen as "<name>.png" and notes it reached.
    bool Shot(const std::string& name);
    // Unlike Fail, this leaves the road running: the step goes on or returns true afterwards.
    void Skip(std::string_view step, std::string_view why);
    // The first drawn path under `prefix` that ends in `suffix`; empty when none.
    std::string PathUnder(std::string_view prefix, std::string_view suffix) const;
    // False when no drawn path matches or the tap itself does not succeed.
    bool TapUnder(std::string_view prefix, std::string_view suffix);
    // Taps the cell under `prefix` whose name text ("…/武器名字", "…/英雄名字") reads `name`.
    bool TapCellNamed(std::string_view prefix, std::string_view name);
    // Dismisses a message box by its positive button, when one shows.
    bool DismissMessageBox();
    void DumpPaths(std::string_view name) const;

    // Each step answers true when it is done or skipped, and false once a failure has been noted.
    // From the tabs on, a step starts from "Main" and must leave the client there for the next
    // one.
    bool SignIn();
    bool Tutorial();
    bool MainTabs();
    bool OnlineMatch();
    bool CardFlyAndBox();
    bool OfflineMatch();
    bool StorePurchase();
    bool CollectMail();
    bool TaskReward();
    bool BackToMain();

    // A match's play by the scripted player until its result screen shows.
    bool PlayMatch(std::string_view step, bool online);
    void RecordOnlineMatch();

    const HeadlessRoadOptions& mOptions;
    std::ostream& mOut;
    HeadlessRoadReport& mReport;
    road::RoadScreen mScreen;
    road::ScriptedPlayer mPlayer;
    bool mTrace = false;
    int mShots = 0;
    int mCardsEarned = 0;
    // Deaths per account in the online match. The map is shared because the death listener keeps
    // its own reference to it.
    std::shared_ptr<std::map<std::string, int>> mDeaths = std::make_shared<std::map<std::string, int>>();
};

bool Road::Fail(std::string_view step, std::string_view what) {
    mReport.failedStep = std::string(step);
    mOut << "csclient: the road stopped at " << step << ": " << what << "\n";
    DumpPaths(std::string("failed-") + std::string(step));
    return false;
}

bool Road::Reach(std::string_view step, std::string_view what, const std::function<bool()>& done, int frames,
                 bool realTime, std::chrono::seconds within) {
    // A `within` of zero, the default, stands for the options' step limit; a match passes its own
    // longer one.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        within.count() > 0 ? within : mOptions.stepLimit);
    // In real time the frame count is not used, which is why such callers pass 0. Steps that
    // depend on a server's answer or a scene change wait this way, as fixed frames can run faster
    // than the answer comes.
    const bool reached =
        realTime ? mScreen.WaitRealTime(done, limit) : mScreen.WaitFrames(done, frames, limit);
    return reached || Fail(step, std::string(what) + " not reached in time");
}

bool Road::Shot(const std::string& name) {
    // Raised before the save, so the first picture is "01-login.png" and the files sort in the
    // order of the tour. The number keeps two pictures of the same name apart.
    ++mShots;
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", mShots);
    const std::string file = number + name + ".png";
    if (!mScreen.SaveScreenshot(mOptions.screenshots / file)) {
        return Fail(name, "its screenshot could not be saved to " + (mOptions.screenshots / file).string());
    }
    mReport.screens.push_back(name);
    mOut << "road: " << file << "\n" << std::flush;
    if (mTrace) {
        DumpPaths(name);
    }
    return true;
}

void Road::Skip(std::string_view step, std::string_view why) {
    mReport.skipped.push_back(std::string(step) + ": " + std::string(why));
    mOut << "road: " << step << " skipped: " << why << "\n";
}

void Road::DumpPaths(std::string_view name) const {
    if (!mTrace) {
        return;
    }
    std::ofstream file(mOptions.screenshots / (std::string(name) + ".paths.txt"));
    std::string previous;
    for (const std::string& path : mScreen.DrawnPaths()) {
        // An object drawn several times in a row is written once; if it comes again after another
        // object, it is written again.
        if (path != previous) {
            file << path;
            // The loop stops after one pass: it writes the first text, if there is one.
            for (const std::string& text : mScreen.Texts(path)) {
                file << " \"" << text << "\"";
                break;
            }
            file << "\n";
            previous = path;
        }
    }
}

// The first match in drawing order wins. An empty suffix fits any path, which TapCellNamed uses to
// get a cell's first drawn part.
std::string Road::PathUnder(std::string_view prefix, std::string_view suffix) const {
    for (const std::string& path : mScreen.DrawnPaths()) {
        if (path.starts_with(prefix) && path.ends_with(suffix)) {
            return path;
        }
    }
    return {};
}

bool Road::TapUnder(std::string_view prefix, std::string_view suffix) {
    const std::string path = PathUnder(prefix, suffix);
    return !path.empty() && mScreen.Tap(path);
}

bool Road::TapCellNamed(std::string_view prefix, std::string_view name) {
    for (const std::string& path : mScreen.DrawnPaths()) {
        if (!path.starts_with(prefix) || !path.ends_with("名字")) {
            continue;
        }
        const auto texts = mScreen.Texts(path);
        // The path is cut after its last slash: ".../武器3/武器名字" becomes ".../武器3/". Keeping the
        // slash matters, since without it the prefix would also fit a cell named 武器30.
        if (!texts.empty() && texts.front() == name) {
            // The cell's own object draws nothing: its first drawn part (the background) takes the tap.
            return TapUnder(path.substr(0, path.rfind('/') + 1), "");
        }
    }
    return false;
}

bool Road::DismissMessageBox() {
    // A tap on a button that is not there answers false, so the second name is tried only when the
    // first is missing.
    for (const char* button : {"UIMessageBox/消息框/面板/是", "UIMessageBox/消息框/面板/确定"}) {
        if (mScreen.Tap(button)) {
            return true;
        }
    }
    return false;
}

bool Road::SignIn() {
    mScreen.GetEngine().GetSceneManager().LoadScene(Entrance::kLoginScene);
    if (!Reach("login", "the login screen", [&] { return mScreen.IsShown("UILogin"); }) || !Shot("login")) {
        return false;
    }
    // A first start signs in with the device account by itself; a player who has not finished the
    // tutorial is sent into it, others into "Main".
    return Reach(
        "sign-in", "the tutorial or \"Main\" after signing in",
        [&] {
            const std::string scene = mScreen.ActiveScene();
            return scene == "Main" || scene == "GuideCombat";
        },
        0, true);
}

bool Road::Tutorial() {
    // The step is skipped only when neither the scene nor the controller points to the tutorial,
    // so a tutorial whose scene is not the active one yet is still played.
    if (mScreen.ActiveScene() != "GuideCombat" && !MyGuideCombat::instance()) {
        Skip("tutorial", "the player has finished it already");
        return true;
    }
    if (!Reach("tutorial", "the tutorial's hero",
               [] { return MyGamePlayer::instance() && MyGamePlayer::instance()->hero(); })) {
        return false;
    }
    mScreen.Step(30);
    if (!Shot("tutorial")) {
        return false;
    }
    // The player does what the banner asks: moves, fires, closes in on the enemies and fires at them,
    // buys the rifle when the buy button comes, until the result.
    const std::string rifle = PerformWeapon::GetWeaponName(WeaponType::Rifle);
    // Lives outside the lambda because the wait calls the lambda again for each frame and the
    // count has to carry over.
    int frame = 0;
    const bool ended = Reach(
        "tutorial", "the tutorial's result",
        [&] {
            // The window object can exist before it is shown, so the result counts only once its
            // root is active. The scripted player is released here because Drive() is not called
            // again after this wait.
            const auto over = UIGuideCombatGameOver::instance();
            if (over && over->界面 && over->界面->IsActiveInHierarchy()) {
                mPlayer.Release();
                return true;
            }
            mPlayer.Drive();
            // Buying takes two rounds. While the rifle's cell is not drawn, the buy button is
            // tapped; on a later 20th frame the cell is found and tapped instead. The gap gives
            // the shop frames to appear between the taps.
            if (++frame % 20 == 0) {
                if (!TapCellNamed(kShop, rifle)) {
                    mScreen.Tap(kBuyButton);
                }
            }
            return false;
        },
        60 * 180);
    if (!ended) {
        return false;
    }
    if (!Reach("tutorial result", "the result's leave button",
               [&] { return mScreen.Find(kGuideLeave).has_value(); }) ||
        !Shot("tutorial-result")) {
        return false;
    }
    mScreen.Step(60 * 4);
    mScreen.Tap(kGuideLeave);
    // The scene's name alone is not enough: the next step taps inside UIMain, so that window must
    // be shown as well.
    return Reach(
        "tutorial result", "\"Main\" after the tutorial",
        [&] { return mScreen.ActiveScene() == "Main" && mScreen.IsShown("UIMain"); }, 0, true);
}

bool Road::MainTabs() {
    struct Tab {
        const char* button;
        const char* page;
        const char* name;
    };
    // One row per tab: the button's name below the menu, the path of the page it opens, and the
    // name used for the step and its screenshot.
    static constexpr Tab kTabs[] = {
        {"游戏", "UIMain/游戏界面", "main-game"},    {"英雄", "UIMain/英雄界面", "main-heroes"},
        {"武器", "UIMain/武器界面", "main-weapons"}, {"商店", "UIMain/商店界面", "main-store"},
        {"任务", "UIMain/任务界面", "main-tasks"},   {"玩家", "UIMain/玩家界面", "main-player"},
    };
    mScreen.Step(30);
    for (const Tab& tab : kTabs) {
        const std::string button = std::string("UIMain/菜单/") + tab.button;
        if (!Reach(tab.name, "its tab button", [&] { return mScreen.Find(button).has_value(); })) {
            return false;
        }
        // The lock object below the button tells that the tab is closed to this player. Its page
        // will not open, so the toast is what is waited for, and the picture is named accordingly,
        // as in "main-tasks-locked".
        if (mScreen.IsShown(button + "/解锁等级Obj")) {
            // A tab below its level: the tap gives the toast that says so.
            mScreen.Tap(button);
            if (!Reach(tab.name, "the locked tab's toast", [&] { return mScreen.IsShown("UIMessageTip"); }) ||
                !Shot(std::string(tab.name) + "-locked")) {
                return false;
            }
            continue;
        }
        mScreen.Tap(button);
        if (!Reach(tab.name, tab.page, [&] { return mScreen.IsShown(tab.page); })) {
            return false;
        }
        mScreen.Step(40);
        if (!Shot(tab.name)) {
            return false;
        }
    }
    if (!mScreen.Tap("UIMain/顶栏/邮件") ||
        !Reach("mail", "the mail window", [&] { return mScreen.IsShown("UIMainMail/界面"); })) {
        return Fail("mail", "the mail window did not open");
    }
    mScreen.Step(30);
    if (!Shot("mail")) {
        return false;
    }
    // The tap's answer is not needed: if the window stays open, the wait that follows reports it.
    TapUnder("UIMainMail", "关闭");
    return Reach("mail", "the mail window's close", [&] { return !mScreen.IsShown("UIMainMail/界面"); });
}

// Runs from the game-over event, so the hash, the frames and the counts are those at the result
// and not those after later frames. A mode that is not a GVG leaves the report's online result
// empty.
void Road::RecordOnlineMatch() {
    const auto mode = MyGVG::instance() ? MyGVG::instance()->gameMode() : CSRef<GameMode>();
    const CSRef<GVG> match = CSDynamicCast<GVG>(mode);
    if (!match) {
        return;
    }
    MatchResult r = MatchResultOf(*match, *mDeaths);
    // Copied before `r` is moved into the report below.
    mReport.onlineHashAtResult = r.stateHash;
    mReport.onlineFrames = match->frameList().frames;
    mReport.online = std::move(r);
}

bool Road::PlayMatch(std::string_view step, bool online) {
    const std::string name(step);
    if (!Reach(
            name, "the match",
            [] {
                // All three are needed by the play loop: the player object, its entry into the
                // match, and the input that the scripted player works through.
                return MyGamePlayer::instance() && MyGamePlayer::instance()->isMeEntered() &&
                       CombatInput::instance();
            },
            0, true)) {
        return false;
    }
    const auto mode = MyGVG::instance() ? MyGVG::instance()->gameMode() : CSRef<GameMode>();
    if (!mode) {
        return Fail(name, "no match controller");
    }
    // Drops the counts of a match played before, so that they do not add up.
    mDeaths->clear();
    if (online) {
        const auto deaths = mDeaths;
        // The listener takes the shared map by value and not the Road, so it stays valid for as
        // long as the combat keeps it. It counts by the same rule as HeadlessMatch::OnUnitDead.
        mode->combat()->onCombatUnitDead.Add([deaths](const CSRef<CombatUnit>& unit) {
            const CSRef<Hero> hero = CSDynamicCast<Hero>(unit);
            const CSRef<CombatPlayer> cp = hero ? hero->combatPlayer() : CSRef<CombatPlayer>();
            if (const CSRef<GamePlayer> player = cp ? CSDynamicCast<GamePlayer>(cp->gamePlayer()) : nullptr) {
                ++(*deaths)[player->playerAccount()];
            }
        });
        // This listener does use the Road, so the Road has to outlive the match; RunHeadlessRoad
        // shuts the client down before it destroys the Road.
        mode->onGameOver.Add([this] { RecordOnlineMatch(); });
    }
    bool shot = false;
    int choiceFrames = 0;
    // The match is long: the software renderer draws one frame in ten (each is still recorded).
    mScreen.DrawEvery(10);
    // An offline match is bounded by 36000 fixed frames, an online one runs in real time because
    // the server sets its pace. The options' match limit holds for both.
    const bool decided = Reach(
        name, "the match's result screen",
        [&] {
            const UIGVGGameOver* over = UIGVGGameOver::instance();
            if (over && over->界面 && over->界面->IsActiveInHierarchy()) {
                mPlayer.Release();
                return true;
            }
            // The hero picker and the starting weapon's choice: their first cells.
            if (++choiceFrames % 15 == 0 && !mScreen.Tap(kFirstHero)) {
                // Reached when the first hero's cell could not be tapped, so each 15th frame tries
                // the hero first and the weapon second.
                mScreen.Tap(kFirstWeapon);
            }
            mPlayer.Drive();
            // The picture of the running match is taken after frame 1200 and only with a hero
            // present, so that it shows play and not the hero picker.
            if (!shot && MyGamePlayer::instance() && MyGamePlayer::instance()->hero() &&
                mode->currentFrameIndex() > 60 * 20) {
                shot = Shot(name);
            }
            return false;
        },
        60 * 60 * 10, online, mOptions.matchLimit);
    // Drawing each frame again must come before the result's screenshots, and before the failing
    // return as well.
    mScreen.DrawEvery(1);
    if (!decided) {
        return false;
    }
    // A match decided before frame 1200 has no picture yet; it gets one here, with the result
    // screen already up.
    if (!shot && !Shot(name)) {
        return false;
    }
    if (online) {
        // Kept now for CardFlyAndBox, which runs after the match has been left. The number counts
        // only while the flag beside it is set.
        mCardsEarned = UIPasswordCard::sIsAdd ? UIPasswordCard::sAddNumber : 0;
    }
    // The reveal of the result, then its screenshot and the leave.
    Reach(
        name + " result", "the end of the result's reveal",
        [] { return UIGVGGameOver::instance() && !UIGVGGameOver::instance()->isRevealing(); }, 60 * 20);
    mScreen.Step(30);
    if (!Shot(name + "-result")) {
        return false;
    }
    if (!TapUnder("UIGVGGameOver", "/离开")) {
        return Fail(name + " result", "no leave button on the result screen");
    }
    // Leaving loads a scene, so this wait runs in real time; the steps that follow need UIMain.
    return Reach(
        name + " result", "\"Main\" after the match",
        [&] { return mScreen.ActiveScene() == "Main" && mScreen.IsShown("UIMain"); }, 0, true);
}

bool Road::OnlineMatch() {
    mScreen.Tap("UIMain/菜单/游戏");
    if (!Reach("online match", "the online button",
               [&] { return mScreen.Find("UIMain/游戏界面/在线游戏").has_value(); })) {
        return false;
    }
    mScreen.Tap("UIMain/游戏界面/在线游戏");
    // A message box may or may not come up. Ten frames give it time to show, and the answer of the
    // dismissal is not used because having no box is normal too.
    mScreen.Step(10);
    DismissMessageBox(); // full password cards ask first
    return PlayMatch("online-match", true);
}

bool Road::CardFlyAndBox() {
    // Each link is tested first, as the counter belongs to "Main" and may not exist yet when the
    // wait begins.
    const auto flying = [] {
        const auto counter = UIPasswordCard::instance();
        return counter && counter->获取密码卡 && counter->获取密码卡->正在进行中;
    };
    if (mCardsEarned <= 0) {
        Skip("card fly", "the online match earned no password cards");
    } else {
        if (!Reach("card fly", "the password cards' fly", flying, 60 * 10)) {
            return false;
        }
        mScreen.Step(20);
        if (!Shot("card-fly")) {
            return false;
        }
        Reach(
            "card fly", "the end of the fly", [&] { return !flying(); }, 60 * 10);
    }
    // The box: the first slot's, unlocked (started, then finished for diamonds) and opened.
    mScreen.Tap("UIMain/菜单/玩家");
    constexpr const char* kSlot = "UIMain/玩家界面/宝箱槽/宝箱槽1";
    if (!Reach("box", "the box slots", [&] { return mScreen.Find(kSlot).has_value(); })) {
        return false;
    }
    // The slot's state is read from which of its child objects is shown, as a player would see it,
    // and not from the player record.
    const auto look = [&](const char* state) {
        return mScreen.IsShown(std::string(kSlot) + "/" + state);
    };
    // The slot shows its look once the page has laid it out; an open slot without a box shows none.
    const bool anyLook = mScreen.WaitFrames(
        [&] { return look("未解锁槽") || look("待解锁") || look("正在解锁") || look("解锁完毕"); }, 60,
        std::chrono::seconds(10));
    if (!anyLook || look("未解锁槽")) {
        Skip("box opening", "the first slot holds no box");
        return true;
    }
    // These are separate ifs and not an else chain: a box that starts as 待解锁 passes through both.
    // If the first tap already leads to 解锁完毕, the second block is passed over and nothing is paid.
    if (look("待解锁")) {
        mScreen.Tap(kSlot);
        if (!Reach(
                "box", "the unlock's start", [&] { return look("正在解锁") || look("解锁完毕"); }, 0, true)) {
            return false;
        }
    }
    if (look("正在解锁")) {
        mScreen.Tap(kSlot);
        if (!Reach("box", "the unlock's price",
                   [&] { return mScreen.IsShown("UIMessageBox/消息框/面板/是"); })) {
            return false;
        }
        mScreen.Step(10);
        // Confirms the price in diamonds; the change of the slot's look is then awaited in real
        // time.
        mScreen.Tap("UIMessageBox/消息框/面板/是");
        if (!Reach(
                "box", "the unlocked box", [&] { return look("解锁完毕"); }, 0, true)) {
            return false;
        }
    }
    // Opening costs a password card, so a player without one ends the step as skipped and not as
    // failed.
    if (!MyPlayer::instance() || MyPlayer::instance()->passwordCard() <= 0) {
        Skip("box opening", "the box is unlocked, but the player holds no password card to open it with");
        return true;
    }
    mScreen.Step(10);
    // The tap on the ready box asks the server to open it; a tap that finds the slot between two
    // looks is tried again a second later.
    int frames = 0;
    // WaitRealTime is called directly and not through Reach, because a box that stays shut is to
    // be skipped, while Reach would note a failure.
    const bool opened = mScreen.WaitRealTime(
        [&] {
            if (mScreen.IsShown("UIOpenBox/界面")) {
                return true;
            }
            // The count is raised after the test, so the first call taps at once and the next tap
            // comes 60 calls later.
            if (frames++ % 60 == 0) {
                mScreen.Tap(kSlot);
            }
            return false;
        },
        std::chrono::seconds(20));
    if (!opened) {
        Skip("box opening", "the unlocked box did not open within 20 s");
        return true;
    }
    Reach(
        "box", "the box's contents",
        [] { return UIOpenBox::instance() && UIOpenBox::instance()->是否显示完毕; }, 60 * 10);
    mScreen.Step(10);
    if (!Shot("box-opening")) {
        return false;
    }
    mScreen.Tap("UIOpenBox/界面/面板/关闭");
    return Reach("box", "the box window's close", [&] { return !mScreen.IsShown("UIOpenBox/界面"); });
}

bool Road::OfflineMatch() {
    mScreen.Tap("UIMain/菜单/游戏");
    if (!Reach("offline match", "the offline button",
               [&] { return mScreen.Find("UIMain/游戏界面/离线游戏").has_value(); })) {
        return false;
    }
    mScreen.Tap("UIMain/游戏界面/离线游戏");
    // With `false`, no deaths are counted and no result is recorded, so the report's online result
    // stays that of the online match.
    return PlayMatch("offline-match", false);
}

bool Road::StorePurchase() {
    // The daily shelf's game-currency pack (free) or else its first fragment, through its dialog.
    constexpr const char* kShelf = "UIMain/商店界面/商店滚动/内容/日常商店/商店列表/";
    mScreen.Tap("UIMain/菜单/商店");
    // Either kind of goods is enough to show that the shelf has been filled; which one can be
    // bought is decided below.
    if (!Reach("store purchase", "the store's daily shelf", [&] {
            return mScreen.IsShown(std::string(kShelf) + "游戏币模板(Clone)") ||
                   mScreen.IsShown(std::string(kShelf) + "碎片模板(Clone)");
        })) {
        return false;
    }
    mScreen.Step(30);
    // A fragment through its dialog; or, when it cannot be bought, the free game-currency pack, which is
    // taken at the tap.
    std::string dialog;
    // The fragment is tried first. The short wait does not go through Reach: if no dialog opens,
    // `dialog` stays empty and the free pack is tried without a failure being noted.
    if (mScreen.Tap(std::string(kShelf) + "碎片模板(Clone)/背景") &&
        mScreen.WaitFrames([&] { return mScreen.Find("UIBuyFragment/界面/面板/购买按钮").has_value(); }, 30,
                           std::chrono::seconds(5))) {
        dialog = "UIBuyFragment";
    }
    if (dialog.empty()) {
        const std::string pack = std::string(kShelf) + "游戏币模板(Clone)";
        // The pack is tapped only while its free mark shows, so this step does not pay for game
        // currency.
        if (!mScreen.IsShown(pack + "/免费") || !mScreen.Tap(pack + "/图标")) {
            Skip("store purchase", "the daily shelf has nothing the player can buy");
            return true;
        }
        if (!Reach(
                "store purchase", "the free pack taken", [&] { return mScreen.IsShown(pack + "/已获得"); }, 0,
                true)) {
            return false;
        }
        mScreen.Step(20);
        return Shot("store-purchase");
    }
    mScreen.Step(20);
    if (!Shot("store-dialog")) {
        return false;
    }
    mScreen.Tap(dialog + "/界面/面板/购买按钮");
    // The dialog's closing is taken as the end of the purchase; the reply itself is not looked at.
    if (!Reach(
            "store purchase", "the purchase's end (the dialog closing)",
            [&] { return !mScreen.IsShown(dialog + "/界面"); }, 0, true)) {
        return false;
    }
    mScreen.Step(20);
    return Shot("store-purchase");
}

bool Road::CollectMail() {
    constexpr const char* kCollect = "UIMainMail/界面/面板/邮件内容/可领取";
    constexpr const char* kCollected = "UIMainMail/界面/面板/邮件内容/已领取";
    if (!mScreen.Tap("UIMain/顶栏/邮件") ||
        !Reach("mail", "the mail window", [&] { return mScreen.IsShown("UIMainMail/界面"); })) {
        return Fail("mail", "the mail window did not open");
    }
    mScreen.Step(30);
    // The window opens on the newest mail; else the first row whose mail still holds items.
    for (int row = 1; row <= kMailRowsLooked && !mScreen.IsShown(kCollect); ++row) {
        // A row that cannot be tapped ends the search, which covers a list shorter than
        // kMailRowsLooked.
        if (!mScreen.Tap("UIMainMail/界面/面板/邮件滚动/列表/邮件" + std::to_string(row))) {
            break;
        }
        mScreen.Step(4);
    }
    // The loop can end on a find, on a missing row or after the last row, so the button is looked
    // for once more. The skip does not return here, because the window still has to be closed
    // below.
    if (!mScreen.IsShown(kCollect)) {
        Skip("mail", "no mail holds items to collect");
    } else {
        mScreen.Tap(kCollect);
        if (!Reach(
                "mail", "the mail's items collected", [&] { return mScreen.IsShown(kCollected); }, 0, true)) {
            return false;
        }
        mScreen.Step(30); // the collected items fly into their counters
        if (!Shot("mail-collected")) {
            return false;
        }
    }
    TapUnder("UIMainMail", "关闭");
    return Reach("mail", "the mail window's close", [&] { return !mScreen.IsShown("UIMainMail/界面"); });
}

bool Road::TaskReward() {
    const std::string button = "UIMain/菜单/任务";
    // The same lock object that MainTabs looks for; here it ends the step before the tab is
    // tapped.
    if (mScreen.IsShown(button + "/解锁等级Obj")) {
        Skip("daily task", "the daily tasks open at a higher level than the player's");
        return true;
    }
    mScreen.Tap(button);
    if (!Reach("daily task", "the daily tasks' page", [&] { return mScreen.IsShown("UIMain/任务界面"); })) {
        return false;
    }
    mScreen.Step(30);
    // The first task whose reward waits to be taken.
    std::string fetch;
    for (int slot = 1; slot <= kTaskSlots && fetch.empty(); ++slot) {
        // The button's path is built anew for each slot; the loop stops at the first one shown,
        // since `fetch` is then no longer empty.
        const std::string path =
            "UIMain/任务界面/任务/任务槽" + std::to_string(slot) + "/有任务界面/领取奖励";
        if (mScreen.IsShown(path)) {
            fetch = path;
        }
    }
    // Even without a reward to take, the page is saved, so the tour has a picture of the tasks at
    // this point.
    if (fetch.empty()) {
        Skip("daily task", "no task is finished");
        return Shot("main-tasks");
    }
    mScreen.Tap(fetch);
    // The button's disappearance is the sign that the reward was taken, awaited in real time.
    if (!Reach(
            "daily task", "the task's reward taken", [&] { return !mScreen.IsShown(fetch); }, 0, true)) {
        return false;
    }
    mScreen.Step(30);
    return Shot("task-reward");
}

// Ends the tour on the game tab, whichever tab the step before left open.
bool Road::BackToMain() {
    mScreen.Tap("UIMain/菜单/游戏");
    if (!Reach("main", "\"Main\" on the game tab", [&] { return mScreen.IsShown("UIMain/游戏界面"); })) {
        return false;
    }
    mScreen.Step(30);
    return Shot("main");
}

// The && chain stops at the first false, so later steps do not run on a screen they do not expect.
// The order matters: CardFlyAndBox reads the cards that OnlineMatch noted.
bool Road::Play() {
    return SignIn() && Tutorial() && MainTabs() && OnlineMatch() && CardFlyAndBox() && OfflineMatch() &&
           StorePurchase() && CollectMail() && TaskReward() && BackToMain();
}

} // namespace

int RunHeadlessRoad(const HeadlessRoadOptions& options, std::ostream& out, HeadlessRoadReport* report) {
    HeadlessRoadReport own;
    // Without a report from the caller, a local one takes the values, so the code below can write
    // to `r` without testing for null.
    HeadlessRoadReport& r = report ? *report : own;
    const auto start = Clock::now();
    std::error_code ec;
    std::filesystem::create_directories(options.screenshots, ec);
    // The folder is tested and not the error code, so a folder that was there before is fine too.
    if (!std::filesystem::is_directory(options.screenshots, ec)) {
        out << "csclient: cannot make the screenshot folder " << options.screenshots.string() << "\n";
        return 1;
    }
    Resource::Init(options.resources.string(), std::make_unique<FileSystemResourceLoader>());
    bool played = false;
    {
        // The block ends the Road's life before the figures below are taken, so the time includes
        // the shutdown.
        std::unique_ptr<Road> road;
        try {
            // The Road comes before the wiring because its screen owns the engine, and
            // WireClientStartupHooks registers scenes only with a running one.
            road = std::make_unique<Road>(options, out, r);
        } catch (const std::runtime_error& error) {
            out << "csclient: the offscreen renderer did not start: " << error.what() << "\n";
            return 1;
        }
        // The simulation's slots have to be filled before the start-up sequence on the next line
        // goes through them.
        WireCombatStartupHooks();
        InitGameResources::Init();
        WireServicesStartupHooks();
        WireClientStartupHooks();
        bool started = true;
        try {
            Entrance::Init();
        } catch (const std::exception& error) {
            engine::Console::Error(std::string("csclient: the client could not start: ") + error.what());
            // Not a return: a client that started only in part still has to go through
            // ShutDownClient below.
            started = false;
        }
        if (started) {
            if (options.afterStartUp) {
                options.afterStartUp();
            }
            // Set before Play, whose first step signs in; ShutDownClient clears it again, so it
            // does not reach a later run in the same process.
            Login::sConfigUrlOverride = options.server;
            played = road->Play();
        }
        // Has to come before road.reset(): the shutdown leaves the match and closes the links
        // while the screen's engine still exists.
        ShutDownClient();
        road.reset();
    }
    r.peakResidentKiB = PeakResidentKiB();
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Present only when the online match reached its result. No speed was measured, so a default
    // MatchSpeed is passed.
    if (r.online) {
        MatchSpeed speed;
        out << "\nonline match:\n" << FormatMatchReport(*r.online, speed);
    }
    // Adding 512 rounds to the nearest MiB: 1536 KiB prints as 2, 1535 KiB as 1.
    out << "road: " << r.screens.size() << " screens in " << options.screenshots.string() << ", "
        << static_cast<int>(r.wallSeconds) << " s, peak resident memory " << (r.peakResidentKiB + 512) / 1024
        << " MiB\n";
    // Skipped steps still give 0; a road that stopped or a client that did not start gives 1.
    return played ? 0 : 1;
}
