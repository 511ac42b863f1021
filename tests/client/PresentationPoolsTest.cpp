// The presentation pools: planning and making copies, handing out and parking, a pool that runs empty,
// a pool whose template is gone, effects that return by themselves, sounds by distance, and returning
// everything at once.

#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/FollowTransform.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatObject.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/TestHost.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using Level = Util::LogLevel;

// Adds nothing to its base class, so everything the tests see comes from the base and the pool; it
// only gives the templates a concrete component to copy.
class Pooled final : public PerformCombatObject {};

// Each test gets its own host with the same three templates and a followed object, so pools start
// without copies. The callbacks for the followed object and the listening point are set through
// static calls, which is why they need clearing separately from the fixture's members.
class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources& res = host.GetEngine().GetResources();
        res.RegisterPrefab("Test/Pooled", [](const engine::Handle<engine::GameObject>& root) {
            root->AddComponent<Pooled>();
        });
        res.RegisterPrefab("Test/Spark", [](const engine::Handle<engine::GameObject>&) {});
        // The numbers of the sound tests rest on these values: a clip of half a second, volume
        // 0.8, and a fade between 10 and 20 units.
        res.RegisterPrefab("Test/Shot", [](const engine::Handle<engine::GameObject>& root) {
            const auto source = root->AddComponent<engine::SoundSource>();
            source->SetClip(std::make_shared<engine::SoundClip>("Shot", 0.5f));
            source->SetVolume(0.8f);
            source->SetMinDistance(10.0f);
            source->SetMaxDistance(20.0f);
        });
        follow = engine::GameObject::Create("Followed");
        // The callback reads the member whenever it is asked, so a test can move the followed
        // object at any time. It also holds a pointer to this fixture.
        FollowTransform::getFollowTransform([this] { return follow; });
    }
    // A callback left behind would reach into a destroyed fixture, or carry one test's listening
    // point into the next.
    void TearDown() override {
        FollowTransform::Clear();
        AudioCacher::listenerPoint(nullptr);
    }

    // Loads through the resources at every call. The tests count on repeated calls leading to the
    // same pool as long as the template is not registered again.
    engine::Handle<Pooled> Template() {
        return host.GetEngine().GetResources().LoadPrefab("Test/Pooled")->GetComponent<Pooled>();
    }
    engine::Handle<engine::GameObject> Spark() {
        return host.GetEngine().GetResources().LoadPrefab("Test/Spark");
    }
    engine::Handle<engine::SoundSource> Shot() {
        return host.GetEngine().GetResources().LoadPrefab("Test/Shot")->GetComponent<engine::SoundSource>();
    }

    // Declared before the handle below, so it is destroyed after it: members go in reverse order,
    // and the handle never outlives the engine.
    engine::TestHost host;
    engine::Handle<engine::GameObject> follow;
};

// The second argument of AddCache caps the running total. Two requests for 10 with a cap of 10
// stay at 10, while three requests for 5 with a cap of 20 add up to 15 and never meet the cap.
TEST_F(PoolsTest, PlannedCopiesAreCappedAndEachDoOnceCacheMakesOne) {
    const auto pool = CombatObjectCacher::GetCacher(Template());
    pool->AddCache(10, 10);
    pool->AddCache(10, 10);
    EXPECT_EQ(pool->addCount(), 10);
    const auto effects = EffectCacher::GetCacher(Spark(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        effects->AddCache(5, 20);
    }
    EXPECT_EQ(effects->addCount(), 15);

    int calls = 0;
    // Each call makes one copy and then tells whether more are planned, so the call that answers
    // false has still done work. Counting only the true answers gives one less than the copies
    // made.
    while (pool->DoOnceCache()) {
        ++calls;
    }
    EXPECT_EQ(calls, 9); // the tenth copy answers that nothing more is planned
    EXPECT_EQ(pool->freeCount(), 10u);
    // With the plan used up, a further call makes nothing and the free count stays at 10.
    EXPECT_FALSE(pool->DoOnceCache());
    EXPECT_EQ(pool->freeCount(), 10u);
    EXPECT_FALSE(pool->cacheTransform()->IsActiveSelf());  // parked copies are hidden
    EXPECT_EQ(pool->GetGameObject()->GetName(), "Pooled"); // named like the template
    EXPECT_EQ(pool->GetGameObject()->GetParent()->GetName(), "CombatObjectCacher");
}

TEST_F(PoolsTest, OnePoolPerTemplateAndNullForAMissingOne) {
    const auto pool = CombatObjectCacher::GetCacher(Template());
    EXPECT_EQ(CombatObjectCacher::GetCacher(Template()), pool);
    // A missing template still yields a pool object, so a caller can use the result without
    // checking it; asking that pool for a copy gives nothing.
    const auto none = CombatObjectCacher::GetCacher(nullptr);
    EXPECT_EQ(none->GetGameObject()->GetName(), "Null");
    EXPECT_FALSE(none->GetFromCache());
    EXPECT_FALSE(EffectCacher::GetCacher(nullptr, 1.0f)->Play({}, {}, nullptr));
    // The listening point is where the sound would play, so distance is no reason to refuse it and
    // the failure comes from the missing template.
    AudioCacher::listenerPoint([] { return engine::Vector3::Zero(); });
    EXPECT_FALSE(AudioCacher::GetCacher(nullptr)->Play({}));
    // An existing effect pool keeps its first play time.
    EXPECT_EQ(EffectCacher::GetCacher(Spark(), 2.0f)->playTime(), 2.0f);
    EXPECT_EQ(EffectCacher::GetCacher(Spark(), 5.0f)->playTime(), 2.0f);
}

TEST_F(PoolsTest, APoolThatRunsEmptyMakesOneMoreCopyAndWarnsEachTime) {
    LogCapture log;
    const auto pool = CombatObjectCacher::GetCacher(Template());
    // The single planned copy serves the first request without a warning. The next two find
    // nothing free, and each makes a copy and logs once, hence two warnings and three copies in
    // use.
    pool->AddCache(1, 1);
    pool->DoOnceCache();
    const auto first = pool->GetFromCache();
    ASSERT_TRUE(first);
    EXPECT_EQ(log.Count(Level::警告, "Cache 不足"), 0);
    const auto second = pool->GetFromCache();
    const auto third = pool->GetFromCache();
    ASSERT_TRUE(second && third);
    EXPECT_NE(second, third);
    EXPECT_EQ(log.Count(Level::警告, "Pooled Perform Cache 不足"), 2);
    EXPECT_EQ(pool->usedCount(), 3u);
    EXPECT_EQ(second->cacher(), pool);
    EXPECT_EQ(second->GetGameObject()->GetParent(), nullptr); // handed out at the top of the scene

    // Nothing was planned for these two pools, so their very first play already runs short.
    const auto effects = EffectCacher::GetCacher(Spark(), 1.0f);
    EXPECT_TRUE(effects->Play({}, {}, nullptr));
    EXPECT_EQ(log.Count(Level::警告, "Spark Effect Cache 不足"), 1);
    AudioCacher::listenerPoint([] { return engine::Vector3::Zero(); });
    EXPECT_TRUE(AudioCacher::GetCacher(Shot())->Play({}));
    EXPECT_EQ(log.Count(Level::警告, "Shot Audio Cache 不足"), 1);
}

TEST_F(PoolsTest, ACopyReturnedTwiceIsParkedOnce) {
    const auto pool = CombatObjectCacher::GetCacher(Template());
    const auto copy = pool->GetFromCache();
    copy->SetToCache();
    // The second return must change nothing. If the copy were parked twice, two later requests
    // could receive the same object.
    copy->SetToCache();
    EXPECT_EQ(pool->freeCount(), 1u);
    EXPECT_EQ(pool->usedCount(), 0u);
    EXPECT_EQ(copy->GetGameObject()->GetParent(), pool->cacheTransform());
    EXPECT_EQ(pool->GetFromCache(), copy); // and it serves again, without warning of a shortage
}

TEST_F(PoolsTest, ACopyWhosePoolWasRemovedDestroysItselfOnReturn) {
    const auto pool = CombatObjectCacher::GetCacher(Template());
    const auto copy = pool->GetFromCache();
    // The template goes: the next lookup of the kind removes its pool.
    host.GetEngine().GetResources().RegisterPrefab(
        "Test/Pooled", [](const engine::Handle<engine::GameObject>& root) { root->AddComponent<Pooled>(); });
    // The order matters: this step lets the old template disappear, the lookup with null then
    // notices the orphaned pool and removes it, and the next step completes that removal.
    host.Step();
    CombatObjectCacher::GetCacher(nullptr);
    host.Step();
    EXPECT_FALSE(pool);
    // The copy is still handed out but has no pool to go back to, so returning it destroys it,
    // which takes effect in the following step.
    copy->SetToCache();
    host.Step();
    EXPECT_FALSE(copy);
}

TEST_F(PoolsTest, AnEffectReturnsInTheFirstFrameAfterItsPlayTime) {
    const auto effects = EffectCacher::GetCacher(Spark(), 2.0f);
    effects->AddCache(1, 1);
    effects->DoOnceCache();
    // Moves the clock well past the play time first, so a return time that left out the moment of
    // the start would already be over and the copy would come back at once.
    while (host.GetEngine().GetTime().GetTime() < 10.0f) {
        host.Step(0.5f);
    }
    const float start = host.GetEngine().GetTime().GetTime();
    const auto parent = engine::GameObject::Create("Gun");
    const auto copy = effects->Play({1.0f, 2.0f, 3.0f}, engine::Quaternion::Identity(), parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_EQ(copy->GetTransform().GetPosition(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(copy->IsActiveInHierarchy());
    // The comparison includes the end itself: with a start at 10, the copy is still in use at 12.0
    // and is back in the pool at 12.25.
    while (host.GetEngine().GetTime().GetTime() <= start + 2.0f) {
        EXPECT_EQ(effects->usedCount(), 1u);
        host.Step(0.25f);
    }
    EXPECT_EQ(effects->usedCount(), 0u);
    EXPECT_EQ(copy->GetParent(), effects->cacheTransform());
}

TEST_F(PoolsTest, EffectsAndObjectsFarFromTheFollowedObjectAreNotHandedOut) {
    const auto effects = EffectCacher::GetCacher(Spark(), 1.0f);
    const auto objects = CombatObjectCacher::GetCacher(Template());
    // With the followed object at x = 10, a position at 45 is 35 away and refused, while 44 is 34
    // away and accepted: the distance must be strictly less than the limit.
    follow->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(effects->PlayWithCheck({45.0f, 0.0f, 0.0f}, {}, nullptr, 35.0f)); // exactly 35 away
    EXPECT_TRUE(effects->PlayWithCheck({44.0f, 0.0f, 0.0f}, {}, nullptr, 35.0f));
    EXPECT_FALSE(objects->GetFromCacheWithCheck({45.0f, 0.0f, 0.0f}, 35.0f));
    EXPECT_TRUE(objects->GetFromCacheWithCheck({44.0f, 0.0f, 0.0f}, 35.0f));
    FollowTransform::Clear();
    // Without a followed object there is nothing to measure from, so even the place where it stood
    // is refused.
    EXPECT_FALSE(effects->PlayWithCheck({10.0f, 0.0f, 0.0f}, {}, nullptr, 35.0f));
}

struct AttenuationCase {
    const char* what;
    float distance;
    float min;
    float max;
    // Empty when the sound should not be played at all, which is different from a factor of zero.
    std::optional<float> factor;
};

class AttenuationTest : public ::testing::TestWithParam<AttenuationCase> {};

TEST_P(AttenuationTest, FactorByDistance) {
    const AttenuationCase& c = GetParam();
    // The distance goes in squared, but the minimum and maximum do not.
    const std::optional<float> f = AudioCacher::Attenuation(c.distance * c.distance, c.min, c.max);
    // Must stop the test on a mismatch, because the comparison below reads both values.
    ASSERT_EQ(f.has_value(), c.factor.has_value()) << c.what;
    if (f) {
        EXPECT_NEAR(*f, *c.factor, 1e-5f) << c.what;
    }
}

// Between the two distances the factor falls in a straight line: at 19 it is 1 - 9/10 = 0.1. At
// 19.5 it would be 0.05, which counts as too quiet to play. Equal distances leave no room for a
// fade, so the sound is at full volume up to and including the edge and absent beyond it.
INSTANTIATE_TEST_SUITE_P(
    Sounds, AttenuationTest,
    ::testing::Values(AttenuationCase{"closer than the minimum", 3.0f, 10.0f, 20.0f, 1.0f},
                      AttenuationCase{"exactly at the minimum", 10.0f, 10.0f, 20.0f, 1.0f},
                      AttenuationCase{"90 % of the way out", 19.0f, 10.0f, 20.0f, 0.1f},
                      AttenuationCase{"95 % of the way out", 19.5f, 10.0f, 20.0f, std::nullopt},
                      AttenuationCase{"at the maximum", 20.0f, 10.0f, 20.0f, std::nullopt},
                      AttenuationCase{"beyond the maximum", 25.0f, 10.0f, 20.0f, std::nullopt},
                      AttenuationCase{"equal distances, inside", 5.0f, 10.0f, 10.0f, 1.0f},
                      AttenuationCase{"equal distances, on the edge", 10.0f, 10.0f, 10.0f, 1.0f},
                      AttenuationCase{"equal distances, outside", 10.5f, 10.0f, 10.0f, std::nullopt}),
    [](const ::testing::TestParamInfo<AttenuationCase>& param) { return std::to_string(param.index); });

TEST_F(PoolsTest, ASoundPlaysAtItsAttenuatedVolumeAndReturnsWhenItEnds) {
    const auto sounds = AudioCacher::GetCacher(Shot());
    sounds->AddCache(2, 2);
    while (sounds->DoOnceCache()) {
    }
    FollowTransform::Clear();
    EXPECT_FALSE(sounds->Play({19.0f, 0.0f, 0.0f})); // no listener point: nothing plays
    // By default sounds are heard from the followed object.
    FollowTransform::SetFollowTransform([this] { return follow; });
    // The sound plays where the followed object stands, so it keeps its full 0.8. Measured from
    // the origin it would be 19 away and much quieter.
    follow->GetTransform().SetPosition({19.0f, 0.0f, 0.0f});
    const auto atTheFollowed = sounds->Play({19.0f, 0.0f, 0.0f});
    ASSERT_TRUE(atTheFollowed);
    EXPECT_NEAR(atTheFollowed->GetVolume(), 0.8f, 1e-5f);
    // One second in all, enough for the half-second clip to end and its copy to return before the
    // counts below.
    host.Step(10, 0.1f);

    // A listening point set explicitly takes precedence over the followed object, which is still
    // at x = 19. The volume is now 0.8 times 0.1, or 0.08.
    AudioCacher::listenerPoint([] { return engine::Vector3::Zero(); });
    const auto near = sounds->Play({19.0f, 0.0f, 0.0f});
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->GetVolume(), 0.08f, 1e-5f);
    EXPECT_TRUE(near->IsPlaying());
    EXPECT_EQ(near->GetTransform().GetPosition(), engine::Vector3(19.0f, 0.0f, 0.0f));
    EXPECT_FALSE(sounds->Play({19.5f, 0.0f, 0.0f}));
    // The refused sound took no copy from the pool; only the audible one is in use.
    EXPECT_EQ(sounds->usedCount(), 1u);

    host.Step(10, 0.1f); // the half-second clip has ended
    EXPECT_EQ(sounds->usedCount(), 0u);
    EXPECT_EQ(sounds->freeCount(), 2u);
    EXPECT_EQ(near->GetGameObject()->GetParent(), sounds->cacheTransform());
}

TEST_F(PoolsTest, CacheAllReturnsEveryHandedOutCopyOfEveryKind) {
    PerformCombat::CacheAll(); // nothing handed out: nothing changes
    const auto objects = CombatObjectCacher::GetCacher(Template());
    // The long play time keeps the effects from returning by themselves during the frames below,
    // so CacheAll is what brings them back.
    const auto effects = EffectCacher::GetCacher(Spark(), 30.0f);
    const auto sounds = AudioCacher::GetCacher(Shot());
    AudioCacher::listenerPoint([] { return engine::Vector3::Zero(); });
    for (int i = 0; i < 3; ++i) {
        objects->GetFromCache();
        effects->Play({}, {}, nullptr);
        sounds->Play({});
    }
    // A fourth copy, destroyed while it is handed out. The pool has to forget it, or the count
    // would stay at 4 and CacheAll would try to park a dead object.
    const auto gone = objects->GetFromCache();
    gone->GetGameObject()->Destroy();
    host.Step(2); // destroyed at the end of one frame, dropped in the next
    ASSERT_EQ(CombatObjectCacher::UsedCountOfAll(), 3u); // the destroyed copy is dropped
    EXPECT_EQ(EffectCacher::UsedCountOfAll(), 3u);
    EXPECT_EQ(AudioCacher::UsedCountOfAll(), 3u);

    PerformCombat::CacheAll();
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(EffectCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(AudioCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(objects->freeCount(), 3u);
    EXPECT_EQ(effects->freeCount(), 3u);
    EXPECT_EQ(sounds->freeCount(), 3u);
    // Checks that the copies really moved back under their pools, not just that the counters
    // changed.
    for (const auto& copy :
         {objects->cacheTransform(), effects->cacheTransform(), sounds->cacheTransform()}) {
        EXPECT_EQ(copy->GetChildCount(), 3u);
    }
}

TEST_F(PoolsTest, PoolsLiveUnderPersistentRootsAcrossSceneLoads) {
    const auto objects = CombatObjectCacher::GetCacher(Template());
    // Pools of one kind share this parent, so its place in the persistent scene holds for the
    // pools beneath it too.
    const auto root = objects->GetGameObject()->GetParent();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetComponent<DestroyDontDestroy>());
    EXPECT_EQ(root->GetScene()->GetKind(), engine::Scene::Kind::Persistent);
    // Effects and sounds each have a root of their own, found here by name.
    EXPECT_EQ(EffectCacher::GetCacher(Spark(), 1.0f)->GetGameObject()->GetParent()->GetName(),
              "CombatEffectCacher");
    EXPECT_EQ(AudioCacher::GetCacher(Shot())->GetGameObject()->GetParent()->GetName(), "CombatAudioCacher");
}

} // namespace
