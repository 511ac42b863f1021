// Presentation binding and preloading: the factory chain, Init over a combat that already holds
// objects, preloading that fills and warms every pool (sound sources in batches, the listener muted),
// and a match played with presentation that returns everything to the pools.

#include "client/PerformCombat.h"

#include "PresentationTestSupport.h"
#include "TestPresentation.h"
#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/FollowTransform.h"
#include "combat/Combat.h"
#include "combat/CombatObject.h"
#include "combat/CombatUnit.h"
#include "combat/match/MatchStateHash.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "foundation/LogCapture.h"
#include "foundation/ScriptLocalization.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using presentation_test::MatchFixture;
using Level = Util::LogLevel;

// Gives each test a PerformCombat component on a game object of its own, beside the host and match
// of MatchFixture. Factories, pre-cache actions and the sound listener are set through static
// calls and would outlive a test, so TearDown resets them. The tests register what they need, run
// the preloading routine by hand where pools matter, call Init on the component, and then drive
// the match and the rendered frames separately.
class PerformCombatTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // Init is left to the tests, because factories have to be registered before it offers them
        // the objects the combat already holds.
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
    }
    void TearDown() override {
        // The factories registered below capture locals of a test by reference; one left
        // registered would be called with dangling references in a later test.
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        FollowTransform::Clear();
        AudioCacher::listenerPoint(nullptr);
        MatchFixture::TearDown();
    }

    // Runs a routine to its end, one step per rendered frame; answers the number of frames it waited.
    int RunToEnd(CSRoutine routine, const std::function<void()>& afterEachPause = {}) {
        // Counts pauses, not MoveNext calls: the last call, which answers false, is not counted,
        // so a routine that never pauses gives 0.
        int pauses = 0;
        while (routine.MoveNext()) {
            ++pauses;
            // The callback runs before the host steps, so it sees the state exactly as the routine
            // left it at the pause.
            if (afterEachPause) {
                afterEachPause();
            }
            host.Step();
        }
        return pauses;
    }

    engine::Handle<PerformCombat> perform;
};

TEST_F(PerformCombatTest, TheFirstRegisteredFactoryThatClaimsBuildsAndInitOffersEveryObjectOnce) {
    NewMatch();
    std::map<const CombatObject*, int> offers;
    std::vector<std::string> claims;
    // The first claims nothing but counts; the second claims units; the third would claim all.
    PerformCombat::RegisterCreateCombatObject([&](const CSRef<CombatObject>& cobj) {
        // Counted by object identity, so an object offered both by Init and by the combat's later
        // notice would show a count of 2.
        ++offers[cobj.get()];
        return false;
    });
    PerformCombat::RegisterCreateCombatObject([&](const CSRef<CombatObject>& cobj) {
        if (dynamic_cast<CombatUnit*>(cobj.get()) == nullptr) {
            return false;
        }
        claims.push_back("unit");
        return true;
    });
    // Registered last, so it is reached only by objects that the unit factory refused; if the
    // chain ran on after a claim, a unit would add both "unit" and "any".
    PerformCombat::RegisterCreateCombatObject([&](const CSRef<CombatObject>&) {
        claims.push_back("any");
        return true;
    });
    // Taken before Init, to separate the objects that Init itself must offer from those the match
    // creates afterwards.
    const std::size_t before = static_cast<std::size_t>(match->combat()->combatObjects().Count());
    perform->Init();
    EXPECT_EQ(offers.size(), before);
    // From here on objects are created with the component already listening, so they must reach
    // the factories without another Init.
    match->Init(5);
    match->DriveFrame(RobotsFrame(4));
    // The two sizes agree only while no object has left the combat, since offers keeps an entry
    // for every object ever offered.
    EXPECT_EQ(offers.size(), static_cast<std::size_t>(match->combat()->combatObjects().Count()));
    for (const auto& [object, count] : offers) {
        EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(claims.size(), offers.size()); // every object claimed once, by the unit or the last factory
    // The frame brings in 4 robots, so at least 4 units must have gone to the second factory.
    EXPECT_GE(std::count(claims.begin(), claims.end(), "unit"), 4);
}

TEST_F(PerformCombatTest, AComponentThatGoesStopsListeningToTheCombat) {
    NewMatch();
    int offers = 0;
    PerformCombat::RegisterCreateCombatObject([&](const CSRef<CombatObject>&) {
        ++offers;
        return false;
    });
    perform->Init();
    perform->GetGameObject()->Destroy();
    host.Step();
    // Drops the offers made by Init. The factory stays registered, so a count of 0 at the end
    // shows that the component stopped listening and not that there was nobody to call.
    offers = 0;
    match->Init(5);
    match->DriveFrame(RobotsFrame(2));
    EXPECT_EQ(offers, 0);
}

TEST_F(PerformCombatTest, SoundSourcesAreWarmedInBatchesWithTheListenerMuted) {
    engine::Resources& res = host.GetEngine().GetResources();
    const std::vector<int> sizes{150, 30, 10};
    std::vector<engine::Handle<AudioCacher>> pools;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string path = "Test/Sound" + std::to_string(i);
        res.RegisterPrefab(path, [](const engine::Handle<engine::GameObject>& root) {
            root->AddComponent<engine::SoundSource>()->SetClip(
                std::make_shared<engine::SoundClip>("s", 1.0f));
        });
        pools.push_back(AudioCacher::GetCacher(res.LoadPrefab(path)->GetComponent<engine::SoundSource>()));
        pools.back()->AddCache(sizes[i], sizes[i]);
    }
    // A volume other than 0 and 1, so that the check at the end tells a restored value from one
    // merely set to full.
    host.GetEngine().GetAudio().SetVolume(0.7f);
    std::vector<std::vector<bool>> activeAtPauses;
    // Reads the active flag of each pool's parent transform, in the order of sizes; warming a pool
    // shows as that flag being true.
    const auto active = [&] {
        std::vector<bool> state;
        for (const auto& pool : pools) {
            state.push_back(pool->cacheTransform()->IsActiveSelf());
        }
        return state;
    };
    LogCapture log;
    const int pauses = RunToEnd(PerformCombat::PreLoading(), [&] {
        activeAtPauses.push_back(active());
        EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 0.0f);
    });
    EXPECT_EQ(pauses, 2);
    ASSERT_EQ(activeAtPauses.size(), 2u);
    // The second pool waits although 150 + 30 is only 180.
    EXPECT_EQ(activeAtPauses[0], (std::vector<bool>{true, false, false})); // 150 + 150 exceeds 200
    EXPECT_EQ(activeAtPauses[1], (std::vector<bool>{true, true, true}));   // nothing went down in between
    // The parents go inactive only once the routine has ended, all three together.
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 0.7f);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(pools[i]->freeCount(), static_cast<std::size_t>(sizes[i]));
    }
    EXPECT_EQ(log.Count(Level::日志, "开始缓存"), 1);
    EXPECT_EQ(log.Count(Level::日志, "正在预加载"), 1);
    EXPECT_EQ(log.Count(Level::日志, "结束缓存"), 1);
}

TEST_F(PerformCombatTest, PreloadingFillsThePoolsThatTemplatesLookUpThemselves) {
    TestPerform::Register();
    // The exception must be logged once and must not stop the routine: the pools checked below are
    // still filled.
    PerformCombat::RegisterCreateCache([] { throw std::runtime_error("a broken pre-cache action"); });
    LogCapture log;
    EXPECT_EQ(RunToEnd(PerformCombat::PreLoading()), 1); // one batch of 20 sources
    EXPECT_EQ(log.Count(Level::异常, "a broken pre-cache action"), 1);
    engine::Resources& res = host.GetEngine().GetResources();
    // Looks the pool up by the loaded template, as a user of the pool would, so a pool filled
    // under another key would show here as an empty one.
    const auto objects = CombatObjectCacher::GetCacher(
        res.LoadPrefab(TestPerform::kTemplatePath)->GetComponent<TestPerform>());
    EXPECT_EQ(objects->freeCount(), static_cast<std::size_t>(TestPerform::kCopies));
    // The template planned its effects and sounds once per planned copy.
    EXPECT_EQ(EffectCacher::GetCacher(res.LoadPrefab(TestPerform::kEffectPath), 0.0f)->freeCount(),
              static_cast<std::size_t>(TestPerform::kCopies));
    EXPECT_EQ(AudioCacher::cachers().front()->freeCount(), static_cast<std::size_t>(TestPerform::kCopies));
    for (const auto& pool : CombatObjectCacher::cachers()) {
        EXPECT_FALSE(pool->cacheTransform()->IsActiveSelf());
    }
}

TEST_F(PerformCombatTest, AMatchPlayedWithPresentationReturnsEverythingToThePools) {
    TestPerform::Register();
    RunToEnd(PerformCombat::PreLoading());
    NewMatch();
    perform->Init();
    match->Init(5);
    match->DriveFrame(RobotsFrame(10));
    const auto objects = CombatObjectCacher::cachers().front();
    const std::size_t bound = objects->usedCount();
    EXPECT_GE(bound, 10u);
    // Every bound object shows its simulation object's presentation.
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        // Objects shown by another kind, or by none, read as null here and are skipped.
        if (const auto shown = PerformOf<TestPerform>(*cobj)) {
            EXPECT_EQ(shown->bound(), cobj);
        }
    }
    // 300 ticks without commands, each followed by one rendered frame, let the fight and its
    // effects run before everything is called back.
    auto empty = std::make_shared<Frame>();
    for (int i = 0; i < 300; ++i) {
        match->DriveFrame(empty);
        host.Step();
    }
    // Calls back what is still in use; the match itself lives on, so the loop below can check that
    // its objects no longer hold a presentation.
    PerformCombat::CacheAll();
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(EffectCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(AudioCacher::UsedCountOfAll(), 0u);
    // Every free object must sit under the pool's own transform: one returned twice or left under
    // another parent would make the numbers differ.
    EXPECT_EQ(objects->freeCount(), objects->cacheTransform()->GetChildCount());
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        EXPECT_FALSE(PerformOf(*cobj)) << cobj->name();
    }
}

TEST_F(PerformCombatTest, PresentationChangesNothingInTheSimulation) {
    // Plays one match from the same seed and the same robots each time, so the presentation is the
    // only difference between two runs.
    const auto play = [&](bool withPresentation) {
        std::vector<std::uint64_t> hashes;
        NewMatch();
        if (withPresentation) {
            perform->Init();
        }
        match->Init(7);
        match->DriveFrame(RobotsFrame(10));
        auto empty = std::make_shared<Frame>();
        for (int i = 0; i < 600; ++i) {
            match->DriveFrame(empty);
            if (withPresentation) {
                host.Step();
            }
            // Hashed after the rendered frame, so a change that the presentation made to the match
            // during that frame is caught at the same tick.
            hashes.push_back(MatchStateHash(*match));
        }
        // Ends this match before the next run creates its own.
        holder->Destroy();
        holder.reset();
        return hashes;
    };
    TestPerform::Register();
    RunToEnd(PerformCombat::PreLoading());
    const std::vector<std::uint64_t> shown = play(true);
    EXPECT_GT(CombatObjectCacher::cachers().front()->freeCount(), 0u);
    const std::vector<std::uint64_t> plain = play(false);
    // Compares all 600 ticks in order, so a difference that later evens out still fails.
    EXPECT_EQ(shown, plain);
}

TEST_F(PerformCombatTest, RanksOutsideOneToFourWarnAndGiveNoText) {
    LogCapture log;
    EXPECT_EQ(PerformCombat::GetRank(0), "");
    EXPECT_EQ(PerformCombat::GetRank(5), "");
    EXPECT_EQ(log.Count(Level::警告, "没有排名 5"), 1);
    EXPECT_EQ(log.Count(Level::警告, "没有排名 0"), 1);
    for (int rank = 1; rank <= 4; ++rank) {
        const std::string text = PerformCombat::GetRank(rank);
        // For rank 1 the term is "战斗/第1名".
        EXPECT_EQ(text, ScriptLocalization::Get("战斗/第" + std::to_string(rank) + "名"));
        // Needed beside the comparison, which would also hold if the term were missing and both
        // sides were empty.
        EXPECT_FALSE(text.empty());
    }
    // Counts by the common beginning of the warning: still the 2 from ranks 0 and 5, so ranks 1 to
    // 4 added none.
    EXPECT_EQ(log.Count(Level::警告, "没有排名"), 2);
}

} // namespace
