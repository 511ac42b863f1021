#pragma once

// What the reward-box tests share: a manual UTC clock, a player signed in on the loopback main server
// whose account keeps the box row, balances and inventory, and "Main" loaded on the player tab.

#include "platform/Clock.h"
#include "platform/TimeSpan.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "ui/menus/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class BoxScreenTest : public testing::Test {
protected:
    // 2026-12-27 12:00 UTC.
    static constexpr std::int64_t kStartTicks = 639'339'696'000'000'000;

    BoxScreenTest();
    ~BoxScreenTest() override;

    // Signs in with the balances, level and box row of `boxes`, brings the client up to date (the
    // balances, the inventory and the row pushed as a server would), loads "Main" and opens the player
    // tab.
    void Start(int gameCurrency, int diamond, testpeers::MainServerPlayer::BoxAccount boxes);
    void Advance(int seconds) { clock->Advance(platform::TimeSpan::FromSeconds(seconds)); }
    // The first text drawn at `path` below the main screen.
    std::string Text(const std::string& path);
    // Steps `seconds` of frames.
    void StepSeconds(float seconds) { screen.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kStartTicks);
    platform::ScopedClock scopedClock{clock};
    MenuScreen screen;
    std::optional<testpeers::MainServerPlayer> player;
};
