// The same frames give the same match: run to run, seed to seed, through a recorded frame list, and
// build to build (a pinned final state).

#include "AppTestSupport.h"
#include "app/HeadlessMatch.h"
#include "combat/Combat.h"
#include "combat/CombatUnit.h"
#include "combat/match/FrameList.h"
#include "combat/match/MatchStateHash.h"
#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

MatchOptions Options(int seed) {
    MatchOptions o;
    o.seed = seed;
    return o;
}

std::unique_ptr<HeadlessMatch> NewMatch(int seed) {
    app_test::LoadRepositoryContent();
    std::unique_ptr<HeadlessMatch> m = HeadlessMatch::Create(Options(seed));
    EXPECT_TRUE(m);
    return m;
}

// The state after every tick, to the end of the match.
std::vector<std::uint64_t> HashesOfAWholeMatch(HeadlessMatch& m) {
    std::vector<std::uint64_t> hashes;
    while (m.Step() && m.ticks() < m.tickLimit()) {
        hashes.push_back(MatchStateHash(m.match()));
    }
    hashes.push_back(MatchStateHash(m.match()));
    return hashes;
}

TEST(Determinism, TwoRunsOfOneSeedAgreeOnEveryTick) {
    const auto first = NewMatch(7);
    const auto second = NewMatch(7);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(MatchStateHash(first->match()), MatchStateHash(second->match()));
    bool more = true;
    while (more) {
        const bool a = first->Step();
        const bool b = second->Step();
        ASSERT_EQ(a, b) << "one run ended on tick " << first->ticks();
        ASSERT_EQ(MatchStateHash(first->match()), MatchStateHash(second->match()))
            << "the runs part on tick " << first->ticks();
        more = a && first->ticks() < first->tickLimit();
    }
    EXPECT_TRUE(first->finished());
}

TEST(Determinism, AnotherSeedPlaysAnotherMatch) {
    const auto first = NewMatch(1);
    const auto second = NewMatch(2);
    ASSERT_TRUE(first && second);
    // The robots' choices draw on the seeded generator from their first tick on: the units stand
    // elsewhere within seconds. Compare positions, not only the generator's words.
    for (int i = 0; i < 600; ++i) {
        first->Step();
        second->Step();
    }
    const MatchResult a = first->Result();
    const MatchResult b = second->Result();
    EXPECT_NE(a.stateHash, b.stateHash);
    bool unitsDiffer = false;
    const auto& ua = first->match().combat()->combatUnits();
    const auto& ub = second->match().combat()->combatUnits();
    auto ia = ua.begin();
    auto ib = ub.begin();
    for (; ia != ua.end() && ib != ub.end(); ++ia, ++ib) {
        unitsDiffer = unitsDiffer || (*ia)->position() != (*ib)->position();
    }
    EXPECT_TRUE(unitsDiffer);
}

TEST(Determinism, TheRecordedFramesReplayIntoTheSameMatch) {
    const auto recorded = NewMatch(3);
    ASSERT_TRUE(recorded);
    const std::vector<std::uint64_t> hashes = HashesOfAWholeMatch(*recorded);
    ASSERT_TRUE(recorded->finished());

    MemoryStream bytes;
    FrameList::Serialize(bytes, recorded->match().frameList());
    bytes.SetPosition(0);
    const std::shared_ptr<FrameList> decoded = FrameList::Deserialize(bytes);
    ASSERT_EQ(decoded->frameCount(), recorded->match().currentFrameIndex());

    app_test::LoadRepositoryContent();
    const CSRef<GVG> replay = GVG::CreateGVGByName("GVGMap01", 2, true);
    ASSERT_TRUE(replay);
    replay->Init(3);
    for (int i = 0; i < decoded->frameCount(); ++i) {
        replay->DriveFrame(decoded->frames[static_cast<std::size_t>(i)]);
        ASSERT_EQ(MatchStateHash(*replay), hashes[static_cast<std::size_t>(i)])
            << "the replay parts on tick " << i + 1;
    }
    EXPECT_TRUE(replay->combat()->hasResult());
    replay->Destroy();
}

// The final state of the sample match, seed 1: the optimised and the sanitizer builds both check it,
// so a build whose arithmetic differs (a compiler flag, a library) fails here.
TEST(Determinism, TheSampleMatchEndsInItsPinnedState) {
    const auto m = NewMatch(1);
    ASSERT_TRUE(m);
    const std::vector<std::uint64_t> hashes = HashesOfAWholeMatch(*m);
    EXPECT_EQ(hashes.size(), 18073u);
    EXPECT_EQ(hashes.back(), 0xe87fa21fedae0564ull) << std::hex << hashes.back();
}

} // namespace
