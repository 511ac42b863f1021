#pragma once
// Shared fixture of the lockstep tests: the catalogue and the lockstep's handlers, the main thread's
// scheduler and a standing-still UTC clock advanced together pass by pass, a hub with its in-process
// loopback, and matches of the repository's sample map.
#include "app/AppTestSupport.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GVG.h"
#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/ClientConnection.h"
#include "net/FakeClientConnection.h"
#include "net/lockstep/LocalServices.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/messages/Msg.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace lockstep_test {

// A player's entry command: one hero kind and one weapon kind at level 1.
inline std::shared_ptr<CCEnter> EntryOf(const std::string& account, CampId camp) {
    HeroDatas heroes;
    heroes.Set(HeroType::FireWaterfall, 1);
    WeaponDatas weapons;
    weapons.Set(WeaponType::Revolver, 1);
    return std::make_shared<CCEnter>(account, account, camp, heroes, weapons);
}

class LockstepTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        ASSERT_TRUE(BindLockstepHandlers());
        CSThreadCoroutine::Init();
        clock = std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 1, 12).Ticks());
        scopedClock.emplace(clock);
        mTime = 100.0;
        CSThreadCoroutine::Drive(mTime, 0.0f);
    }
    void TearDown() override {
        if (hub) {
            hub->Destroy();
        }
        CSThreadCoroutine::StopAllCoroutines();
        scopedClock.reset();
        Msg::ResetRegistry();
    }

    // One rendered frame `seconds` after the last, on the scheduler and the UTC clock alike.
    void Pass(double seconds = 1.0 / 60.0) {
        mTime += seconds;
        clock->Advance(platform::TimeSpan::FromSeconds(seconds));
        CSThreadCoroutine::Drive(mTime, static_cast<float>(seconds));
    }
    double now() const { return mTime; }

    // A hub with a started loopback link.
    std::shared_ptr<Connection> Loopback() {
        if (!hub) {
            hub = CSNew<ClientConnection>();
        }
        hub->ConnectFake();
        return std::shared_ptr<Connection>(hub->fakeConnection());
    }

    // A match of the sample map, initialised with the seed unless told not to be (the holder makes its
    // prediction copy before the match is initialised).
    static CSRef<GameMode> NewMatch(bool isRealDrive, int seed = 5, bool init = true) {
        CSRef<GVG> m = GVG::CreateGVGByName("GVGMap01", 1, isRealDrive);
        EXPECT_TRUE(m);
        if (m && init) {
            m->Init(seed);
        }
        return m;
    }

    static std::shared_ptr<Frame> FrameOf(std::shared_ptr<CombatCommand> cc) {
        auto f = std::make_shared<Frame>();
        f->AddCommand(std::move(cc));
        return f;
    }

    static std::shared_ptr<CCEnter> Entry(const std::string& account, CampId camp) {
        return EntryOf(account, camp);
    }

    std::shared_ptr<platform::ManualClock> clock;
    std::optional<platform::ScopedClock> scopedClock;
    CSRef<ClientConnection> hub;

private:
    double mTime = 0.0;
};

} // namespace lockstep_test
