#pragma once

// A fixture for presentation tests over a real team match: the repository's content, a test engine,
// the main thread's scheduler, and a match holder with a sample-map match whose presentation can be
// bound before it starts. Robots are added by the first frame, as the offline scripts do.

#include "app/AppTestSupport.h"
#include "combat/CampId.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GVG.h"
#include "engine/TestHost.h"
#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/lockstep/MyGameMode.h"

#include <gtest/gtest.h>

#include <memory>

namespace presentation_test {

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        CSThreadCoroutine::Init();
    }
    void TearDown() override {
        if (holder) {
            holder->Destroy();
        }
        CSThreadCoroutine::StopAllCoroutines();
    }

    // A holder with a match that is not initialised yet.
    void NewMatch() {
        holder = CSNew<MyGameMode>();
        match = GVG::CreateGVGByName("GVGMap01", 1, true);
        ASSERT_TRUE(match);
        holder->SetGameMode(match);
    }

    // `count` robots, alternately in camp A and camp B.
    static std::shared_ptr<Frame> RobotsFrame(int count) {
        auto frame = std::make_shared<Frame>();
        for (int i = 0; i < count; ++i) {
            frame->AddCommand(std::make_shared<CCAddRobot>(HeroRobotDifficulty::中等,
                                                           i % 2 == 0 ? CampId::CampA : CampId::CampB));
        }
        return frame;
    }

    engine::TestHost host;
    CSRef<MyGameMode> holder;
    CSRef<GVG> match;
};

} // namespace presentation_test
