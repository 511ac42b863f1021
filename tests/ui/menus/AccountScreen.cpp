/*
 * Brings a client to the loaded "Main" scene against a scripted server account, with static state
 * cleared on both sides of a test. The constructor resets the holders, binds the message handlers
 * and lets the account serve the screen's server. Start then signs in with the account's own
 * balances, pushes its state and daily tasks, and loads the scene once they have arrived. It
 * returns false at the first stage that fails.
 */
#include "ui/menus/AccountScreen.h"

#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMailData.h"
#include "services/PlayerPackageData.h"
#include "ui/menus/MenuHandlers.h"
#include "ui/menus/UIMainMail.h"

namespace {

testpeers::MainServerPlayer::Account MakeAccount() {
    testpeers::MainServerPlayer::Account account;
    account.gameCurrency = 500;
    account.diamond = 40;
    return account;
}

std::shared_ptr<platform::ManualClock> MakeClock() {
    // 2026-12-27 12:00:00 UTC, read locally without an offset.
    return std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 27, 12, 0, 0).Ticks());
}

} // namespace

AccountScreen::AccountScreen()
    : player(MakeAccount())
    , clock(MakeClock())
    , mClock(clock) {
    // These holders are static and outlive a test, so they are cleared before their handlers are
    // bound.
    PlayerMailData::ResetForTests();
    PlayerDailyTaskData::ResetForTests();
    PlayerPackageData::ResetForTests();
    UIMainMail::sIsAddEvent = false;
    PlayerMailData::BindHandlers();
    PlayerDailyTaskData::BindHandlers();
    PlayerPackageData::BindHandlers();
    MenuHandlers::Bind();
    player.Serve(screen.GetServer());
}

AccountScreen::~AccountScreen() {
    PlayerMailData::ResetForTests();
    PlayerDailyTaskData::ResetForTests();
    PlayerPackageData::ResetForTests();
    UIMainMail::sIsAddEvent = false;
}

bool AccountScreen::Start(int level, const std::string& name) {
    auto data = std::make_shared<PlayerData>();
    data->mGameCurrency = player.gameCurrency();
    data->mDiamond = player.diamond();
    data->mLevel = level;
    if (!screen.SignIn(name, data)) {
        return false;
    }
    for (const auto& msg : player.StateMessages()) {
        screen.GetServer().Push(msg);
    }
    screen.GetServer().Push(player.DailyTaskMessage());
    const std::size_t tasks = player.GetDailyTasks().tasks.size();
    // Pushed messages are handled on later steps, so the scene waits for them; otherwise it could
    // open on old data.
    if (!screen.WaitUntil(
            [tasks] { return PlayerDailyTaskData::tasks().size() == tasks && MyPlayer::instance(); })) {
        return false;
    }
    if (!screen.Load("Main")) {
        return false;
    }
    screen.Step(2);
    return true;
}
