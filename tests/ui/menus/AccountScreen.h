#pragma once

// AccountScreen: the scene "Main" signed in against the loopback main server's account (mail, daily
// tasks, rename and bindings answered as a server would), with the mailbox and task holders as a fresh
// process has them, a manual UTC clock, and the log recorded.

#include "foundation/LogCapture.h"
#include "platform/Clock.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "ui/menus/MenuTestSupport.h"

#include <memory>
#include <optional>
#include <string>

class AccountScreen {
public:
    AccountScreen();
    ~AccountScreen();

    // Signs in with the account's balances and `level`, brings the client up to date (balances,
    // inventory, daily tasks) and loads "Main".
    bool Start(int level = 10, const std::string& name = "玩家一");

    MenuScreen screen;
    testpeers::MainServerPlayer player;
    std::shared_ptr<platform::ManualClock> clock;
    LogCapture log;

private:
    platform::ScopedClock mClock;
};
