// The unit presentation over a real team match: the white hit flash and its timing, the death
// sequence and its sound, footsteps only while moving, the movement blend seen from the unit's aim,
// preloading of the sound pools by the template's sounds, and a pooled object that starts from its
// template's state when it is bound again. Units are shown by a plain unit template built around the
// hero body, since heroes have their own presentation.

#include "PresentationTestSupport.h"
#include "client/AudioCacher.h"
#include "client/ChangeColor.h"
#include "client/CombatObjectCacher.h"
#include "client/FollowTransform.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatUnit.h"
#include "client/PerformHPBag.h"
#include "client/UnitPresentationTemplates.h"
#include "combat/Combat.h"
#include "combat/Hero.h"
#include "combat/match/MatchStateHash.h"
#include "engine/AnimationController.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SoundSource.h"
#include "foundation/LogCapture.h"
#include "foundation/OrbUtil.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using presentation_test::MatchFixture;
namespace A = UnitPresentationAssets;

// SetUp() registers the plain unit prefab under this path and UnitTemplate() loads it from there,
// so factory, pre-cache action and tests all reach the same template and with it the same pool.
constexpr std::string_view kUnitTemplate = "Test/Unit";
// One step is 1/60 s. The tests below state their times as frame counts of this length, so six
// frames are 0.1 s.
constexpr float kFrame = engine::TestHost::kFrameTime;

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

engine::Handle<PerformCombatUnit> UnitTemplate() {
    const auto root = Res().LoadPrefab(kUnitTemplate);
    return root ? root->GetComponent<PerformCombatUnit>() : nullptr;
}

// The pools are looked up by the SoundSource component, not by the path, so the path is resolved
// to the prefab's component first. An unknown path gives null.
engine::Handle<engine::SoundSource> Sound(std::string_view path) {
    const auto root = Res().LoadPrefab(path);
    return root ? root->GetComponent<engine::SoundSource>() : nullptr;
}

// Brings up the presentation over the match of the base fixture. StartMatch() drives the match for
// a single frame; after that the tests fire the heroes' events by hand, and host.Step() only runs
// engine frames, so the simulation stands still while the presentation plays. That keeps hits,
// moves and sounds exactly countable.
class UnitPresentationTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        RegisterUnitPresentationTemplates(Res());
        Res().RegisterPrefab(std::string(kUnitTemplate), [](const engine::Handle<engine::GameObject>& root) {
            BuildUnitBody(root, *root->AddComponent<PerformCombatUnit>());
        });
        // Both lists are emptied before this fixture adds its own entries, so that units are shown
        // by the factory below and the pools are planned by one action only.
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        // The factory answers false for anything that is not a CombatUnit, and true for a unit
        // even if the binding was refused.
        PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
            const CSRef<CombatUnit> unit = CSDynamicCast<CombatUnit>(cobj);
            if (!unit) {
                return false;
            }
            const auto copy = engine::HandleCast<PerformCombatUnit>(
                CombatObjectCacher::GetCacher(UnitTemplate())->GetFromCache());
            // SetCombatUnit() refuses a unit that already has a presentation. The copy just taken
            // must then go back, or the pool would count it as used although it shows nothing.
            if (copy && !copy->SetCombatUnit(unit)) {
                copy->SetToCache();
            }
            return true;
        });
        PerformCombat::RegisterCreateCache([] { PerformCombat::PreCacheTemplate(UnitTemplate(), kCopies); });
        PerformHPBag::InitResources();
        // The lambda reads the fixture's field at each call, so a test can move the listener by
        // assigning to it. It holds `this`, which is why TearDown() has to replace it before the
        // fixture is gone.
        AudioCacher::listenerPoint([this]() -> std::optional<engine::Vector3> { return listener; });
    }
    void TearDown() override {
        // Shown objects go back to their pools first, while the engine of the fixture is still up.
        // The base class is torn down last, in the reverse order of SetUp().
        PerformCombat::CacheAll();
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        AudioCacher::listenerPoint(nullptr);
        FollowTransform::Clear();
        MatchFixture::TearDown();
    }

    // Runs the loading routine to its end. Each pause of the routine gets one engine frame, as it
    // would in a running game.
    void Preload() {
        auto routine = PerformCombat::PreLoading();
        while (routine.MoveNext()) {
            host.Step();
        }
    }

    // A match with two robot heroes, both shown; the sounds are heard from the first.
    void StartMatch() {
        // The order matters: pools are filled before any unit asks for a copy, and the
        // presentation is initialised on the new match before the first frame creates the heroes.
        Preload();
        NewMatch();
        perform->Init();
        match->Init(5);
        match->DriveFrame(RobotsFrame(2));
        heroes = match->combat()->FindSceneObjectsByType<Hero>();
        ASSERT_EQ(heroes.size(), 2u);
        // A copy of the position at the start; it does not follow the hero afterwards.
        listener = OrbUtil::Convert(heroes[0]->position());
        // Throws away what was recorded while the match started, so the first StartedSounds() of a
        // test holds only the sounds the test caused.
        host.GetRecord().TakeSoundEvents();
    }

    static engine::Handle<PerformCombatUnit> Shown(const CSRef<Hero>& hero) {
        return PerformOf<PerformCombatUnit>(*hero);
    }
    // The clips of the sounds started since the last call.
    std::vector<std::string> StartedSounds() {
        std::vector<std::string> clips;
        // Taking the events empties the record, so a call also serves to discard everything heard
        // up to that point.
        for (const auto& event : host.GetRecord().TakeSoundEvents()) {
            if (event.kind == engine::SoundEvent::Kind::Start) {
                clips.push_back(event.clip);
            }
        }
        return clips;
    }
    // Fires the event that a real hit raises, without an attacker and with a direction along +z.
    // The helper itself takes no health away, so a hero can be hit as often as a test likes.
    static void Hit(const CSRef<Hero>& hero) {
        hero->onBeAttacked.Fire(nullptr, Fix64(10), Fix64(10), hero->position(), Fix64Vector3(0, 0, 1));
    }

    // Copies of the unit template planned by the pre-cache action. The expected sizes of the sound
    // pools are multiples of this number.
    static constexpr int kCopies = 4;
    engine::Handle<PerformCombat> perform;
    std::vector<CSRef<Hero>> heroes;
    engine::Vector3 listener;
};

TEST_F(UnitPresentationTest, PreloadingRaisesTheSoundPoolsOfTheTemplatesOwnSounds) {
    Preload();
    // Each planned unit asks for a fixed number of copies of each of its sounds, so a pool holds 4
    // times the constant of that sound. The sounds are free, since no unit has been shown yet.
    EXPECT_EQ(AudioCacher::GetCacher(Sound(A::kBeAttackedSound))->freeCount(),
              std::size_t{kCopies * PerformCombatUnit::kBeAttackedAudioAdd});
    EXPECT_EQ(AudioCacher::GetCacher(Sound(A::kDeadSound))->freeCount(),
              std::size_t{kCopies * PerformCombatUnit::kDeadAudioAdd});
    EXPECT_EQ(AudioCacher::GetCacher(Sound(A::kWalkSound))->freeCount(),
              std::size_t{kCopies * PerformCombatUnit::kWalkAudioAdd});
}

TEST_F(UnitPresentationTest, AHitFlashesWhiteForATenthAndASecondHitRestartsTheFlash) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    ASSERT_TRUE(unit);
    const auto renderer = unit->body()->GetComponent<engine::Renderer>();
    // The flash swaps the shared material instead of recolouring it, so comparing handles with the
    // unit's own material tells whether the flash is on.
    const auto own = renderer->GetSharedMaterial();
    const auto white = [&] {
        return renderer->GetSharedMaterial() != own;
    };

    Hit(heroes[0]);
    EXPECT_TRUE(white());
    EXPECT_EQ(renderer->GetSharedMaterial()->GetColor(), engine::Color::White());
    // No engine frame has run since the hit, so the animator has not yet consumed the trigger.
    EXPECT_TRUE(unit->animator()->IsTriggerSet(PerformCombatUnit::kDamage));
    host.Step(3, kFrame); // 0.05 s
    EXPECT_TRUE(white());
    Hit(heroes[0]);
    host.Step(4, kFrame); // 0.117 s after the first, 0.067 s after the second
    // This is the check for the restart: seven frames after the first hit its tenth of a second is
    // over, and only the second hit can still keep the unit white.
    EXPECT_TRUE(white());
    host.Step(3, kFrame); // 0.117 s after the second
    EXPECT_FALSE(white());
    EXPECT_EQ(renderer->GetSharedMaterial(), own);
    // The unit's own material must come back unchanged in colour, not merely be the same object.
    EXPECT_EQ(own->GetColor(), unit->changeColor()->originColor());
    // Both hits are heard although they are only three frames apart; unlike footsteps, they are
    // not thinned out at this distance.
    EXPECT_THAT(StartedSounds(), testing::ElementsAre("BeAttacked", "BeAttacked"));
}

TEST_F(UnitPresentationTest, DeathPlaysTheDeathClipAndSoundAndTheUnitStaysDown) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    // The test sets both parts of a death itself: the health goes to zero first, then the event
    // fires, so a listener of the event already finds the hero without health.
    heroes[0]->SetHP(Fix64::Zero);
    heroes[0]->onDead.Fire(nullptr, Fix64(100), Fix64(100), heroes[0]->position(), Fix64Vector3(0, 0, 1));
    EXPECT_NE(unit->body()->GetComponent<engine::Renderer>()->GetSharedMaterial()->GetName().find(
                  "ChangedColorWhite"),
              std::string::npos);
    // One second is far longer than the white flash. The clip must still be the death clip, so
    // nothing led the animator back to standing, and the sound must have started exactly once.
    host.Step(60, kFrame);
    EXPECT_EQ(unit->animator()->GetCurrentClip(), "Dead");
    EXPECT_THAT(StartedSounds(), testing::ElementsAre("Dead"));
}

TEST_F(UnitPresentationTest, FootstepsSoundOnlyWhileTheUnitMoves) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    // Without a target the unit aims where it moves. The move along +x below therefore shows as
    // straight ahead, which is (0, 1) in the blend.
    heroes[0]->target(nullptr);
    const int frames = 90;
    for (int i = 0; i < frames; ++i) {
        // The event has to fire before every step, because a frame without a move counts as
        // standing.
        heroes[0]->onMove.Fire(Fix64Vector2(1, 0), Fix64(kFrame));
        host.Step();
    }
    EXPECT_EQ(unit->animator()->GetFloat(PerformCombatUnit::kDirY), 1.0f);
    const auto walking = StartedSounds();
    EXPECT_GE(std::count(walking.begin(), walking.end(), "Walk"), 3);
    // Standing: the blend returns to (0, 0) within 0.1 s and the last walk cycle ends.
    host.Step(30, kFrame);
    EXPECT_EQ(unit->currentFaceDir(), engine::Vector2(0.0f, 0.0f));
    // Drops the steps of the walk cycle that was still running out, so the next second is measured
    // from silence.
    StartedSounds();
    host.Step(60, kFrame);
    EXPECT_THAT(StartedSounds(), testing::IsEmpty());
    EXPECT_EQ(unit->animator()->GetCurrentClip(), "Idle");

    // Two step events 0.1 s apart play one sound.
    unit->animatorEvents()->WalkOnGround();
    host.Step(6, kFrame);
    unit->animatorEvents()->WalkOnGround();
    // Six frames are 0.1 s, which is within the least time between two footsteps, so the second
    // event stays silent.
    EXPECT_THAT(StartedSounds(), testing::ElementsAre("Walk"));
}

TEST_F(UnitPresentationTest, TheMovementIsShownInTheFrameOfTheUnitsAim) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    heroes[0]->position(Fix64Vector3(0, 0, 0));
    heroes[1]->position(Fix64Vector3(0, 0, 10)); // the target lies along +y of the ground
    // One direction of movement on the ground and the blend values it must produce: `shown.x` goes
    // to the animator as kDirX, `shown.y` as kDirY. `what` names the case in a failure message.
    struct Case {
        const char* what;
        bool withTarget;
        Fix64Vector2 move;
        engine::Vector2 shown;
    };
    // With the target along +y of the ground, aim and ground axes coincide and the move shows
    // unchanged. In the last case there is no target, so even a move along -x is straight ahead
    // and shows as (0, 1).
    const Case cases[] = {
        {"straight at the target", true, Fix64Vector2(0, 1), {0.0f, 1.0f}},
        {"directly away", true, Fix64Vector2(0, -1), {0.0f, -1.0f}},
        {"to the target's right", true, Fix64Vector2(1, 0), {1.0f, 0.0f}},
        {"without a target", false, Fix64Vector2(-1, 0), {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        heroes[0]->target(c.withTarget ? CSRef<CombatUnit>(heroes[1]) : nullptr);
        // Twenty frames are a third of a second. The longest blend between two cases is the full
        // reversal from the first to the second, which takes 0.2 s, so each case has settled
        // before it is read.
        for (int i = 0; i < 20; ++i) {
            heroes[0]->onMove.Fire(c.move, Fix64(kFrame));
            host.Step();
        }
        EXPECT_NEAR(unit->animator()->GetFloat(PerformCombatUnit::kDirX), c.shown.x, 1e-3f) << c.what;
        EXPECT_NEAR(unit->animator()->GetFloat(PerformCombatUnit::kDirY), c.shown.y, 1e-3f) << c.what;
    }
}

TEST_F(UnitPresentationTest, AFullReversalOfTheMovementBlendsOverAFifthOfASecond) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    heroes[0]->position(Fix64Vector3(0, 0, 0));
    heroes[1]->position(Fix64Vector3(0, 0, 10));
    heroes[0]->target(heroes[1]);
    // Fires the move ahead of each step, as the simulation does while a unit walks.
    const auto moveFor = [&](Fix64Vector2 move, int frames) {
        for (int i = 0; i < frames; ++i) {
            heroes[0]->onMove.Fire(move, Fix64(kFrame));
            host.Step();
        }
    };
    moveFor(Fix64Vector2(0, 1), 20);
    ASSERT_EQ(unit->currentFaceDir(), engine::Vector2(0.0f, 1.0f));
    // The first step runs at once: after five more frames six frame times have passed, 0.1 s.
    moveFor(Fix64Vector2(0, -1), 5);
    // The way from 1 to -1 is 2 long and takes twelve frames, so each frame moves the blend by
    // 1/6. Six frame times give 1 - 6/6 = 0. The tolerance is far below 1/6, so a blend one frame
    // early or late fails.
    EXPECT_NEAR(unit->currentFaceDir().y, 0.0f, 0.02f);
    moveFor(Fix64Vector2(0, -1), 7);
    // Thirteen frame times have passed and twelve are enough, so the blend must have stopped at
    // its goal without overshooting. x stays 0: the reversal runs straight through the middle, not
    // round the side.
    EXPECT_NEAR(unit->currentFaceDir().x, 0.0f, 1e-4f);
    EXPECT_NEAR(unit->currentFaceDir().y, -1.0f, 1e-4f);
    // No move in a frame: back to standing, and a goal that moves by 0.001 or less restarts nothing.
    host.Step(8, kFrame);
    EXPECT_EQ(unit->currentFaceDir(), engine::Vector2(0.0f, 0.0f));
}

TEST_F(UnitPresentationTest, ASecondPresentationOfABoundUnitIsRefusedAndGoesBackToItsPool) {
    StartMatch();
    const auto pool = CombatObjectCacher::GetCacher(UnitTemplate());
    // Read before the extra copy is taken. Taking raises the count by one and SetToCache() lowers
    // it again, so the count at the end must equal this one.
    const std::size_t used = pool->usedCount();
    const auto first = Shown(heroes[0]);
    LogCapture log;
    const auto second = engine::HandleCast<PerformCombatUnit>(pool->GetFromCache());
    EXPECT_FALSE(second->SetCombatUnit(heroes[0]));
    second->SetToCache();
    // The refusal is reported as one error, and the first presentation stays bound as if nothing
    // had happened.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经被关联"), 1);
    EXPECT_EQ(Shown(heroes[0]), first);
    EXPECT_EQ(pool->usedCount(), used);
    EXPECT_EQ(second->GetGameObject()->GetParent(), pool->cacheTransform());
}

TEST_F(UnitPresentationTest, APooledObjectBoundAgainStartsFromItsTemplatesState) {
    StartMatch();
    const auto unit = Shown(heroes[0]);
    const auto renderer = unit->body()->GetComponent<engine::Renderer>();
    const auto own = renderer->GetSharedMaterial();
    const engine::Color origin = own->GetColor();
    const int standBy = unit->animator()->GetLayerIndex("StandBy");
    const int aim = unit->animator()->GetLayerIndex("PrepareAttack");
    // Everything the first unit leaves on its presentation.
    Hit(heroes[0]);
    // The template has StandBy at 1 and PrepareAttack at 0, so both weights are driven away from
    // their start, the second one by a blend that is meant to be still running when the unit goes.
    unit->AnimatorSetLayerWeight("StandBy", 0.0f);
    unit->AnimatorSmoothSetLayerWeight("PrepareAttack", 1.0f, 1.0f);
    unit->animator()->SetTrigger("Attack");
    unit->animator()->SetFloat(PerformCombatUnit::kDirX, 0.7f);
    unit->changeColor()->FadeTo(0.2f, 0.05f);
    // Five frames are 0.083 s, less than the tenth of a second of the flash, so the copy goes back
    // to the pool while it is still white.
    host.Step(5, kFrame);
    const auto arrow = engine::GameObject::Create("StuckArrow", unit->body());
    unit->body()->SetActive(false);

    // Only this copy in the pool: the next unit gets it.
    const auto pool = CombatObjectCacher::GetCacher(UnitTemplate());
    const std::size_t spare = pool->freeCount();
    std::vector<engine::Handle<PerformCombatObject>> others;
    // Takes every free copy out, so that the one released by the destroyed hero is the only one
    // the pool can hand out next.
    for (std::size_t i = 0; i < spare; ++i) {
        others.push_back(pool->GetFromCache());
    }
    heroes[0]->Destroy();
    // What was hung on the body must have left it before the copy is used again, or the next unit
    // would appear with the old arrow.
    EXPECT_FALSE(arrow->GetParent() == unit->body());
    const CSRef<Hero> next = heroes[1];
    const auto rebound = engine::HandleCast<PerformCombatUnit>(pool->GetFromCache());
    ASSERT_EQ(rebound, unit);
    others.push_back(Shown(next));
    // The second hero is already shown by a copy of its own and would refuse another. That copy
    // has to let go of the hero before the old one can be bound to it.
    Shown(next)->SetToCache();
    ASSERT_TRUE(rebound->SetCombatUnit(next));

    EXPECT_TRUE(rebound->body()->IsActiveSelf());
    EXPECT_EQ(rebound->body()->GetChildCount(), 0u);
    EXPECT_EQ(renderer->GetSharedMaterial(), own);
    EXPECT_EQ(own->GetColor(), origin);
    EXPECT_EQ(rebound->animator()->GetLayerWeight(standBy), 1.0f);
    EXPECT_EQ(rebound->animator()->GetLayerWeight(aim), 0.0f);
    EXPECT_FALSE(rebound->animator()->IsTriggerSet("Attack"));
    EXPECT_FALSE(rebound->animator()->IsTriggerSet(PerformCombatUnit::kDamage));
    EXPECT_EQ(rebound->animator()->GetFloat(PerformCombatUnit::kDirX), 0.0f);
    EXPECT_EQ(rebound->currentFaceDir(), engine::Vector2(0.0f, 0.0f));
    // One second of frames gives a blend left over from the first binding the time to show itself
    // in the weight.
    host.Step(60, kFrame);
    // No blend of the first binding runs on.
    EXPECT_EQ(rebound->animator()->GetLayerWeight(aim), 0.0f);
    // The copy follows the unit it is bound to now, not the place where the first one stood.
    EXPECT_EQ(rebound->GetTransform().GetPosition(), OrbUtil::Convert(next->position()));
    for (const auto& other : others) {
        if (other) {
            other->SetToCache();
        }
    }
}

} // namespace

namespace {

TEST_F(UnitPresentationTest, AMatchShownByUnitsAndPacksReplaysToTheSameStatesWithoutPresentation) {
    // Plays one match and returns the state hash after each frame. Both runs use the same
    // arguments and frames, so the presentation is the only difference between them.
    const auto play = [&](bool withPresentation) {
        std::vector<std::uint64_t> hashes;
        NewMatch();
        if (withPresentation) {
            perform->Init();
        }
        match->Init(7);
        match->DriveFrame(RobotsFrame(10));
        // Sounds are heard from the first hero, who fights with the others.
        const CSRef<Hero> first = match->combat()->FindSceneObjectsByType<Hero>().front();
        // The lambda keeps its own reference to the hero and reads the position at each call, so
        // here the listener moves along with the fight.
        AudioCacher::listenerPoint(
            [first]() -> std::optional<engine::Vector3> { return OrbUtil::Convert(first->position()); });
        auto empty = std::make_shared<Frame>();
        for (int i = 0; i < 3600; ++i) {
            match->DriveFrame(empty);
            if (withPresentation) {
                host.Step();
            }
            // Hashed after the engine frame, so a presentation that wrote into the simulation
            // during host.Step() would show in this very entry or a later one.
            hashes.push_back(MatchStateHash(*match));
        }
        // The finished match is removed before the function returns, so the second run starts from
        // a new one.
        holder->Destroy();
        holder.reset();
        return hashes;
    };
    Preload();
    host.GetRecord().TakeSoundEvents();
    const std::vector<std::uint64_t> shown = play(true);
    // The robots fought: units were hit on screen.
    int hits = 0;
    // Guards the comparison below against proving nothing: without hits on screen, equal hashes
    // would say little about the presentation of a fight.
    for (const auto& event : host.GetRecord().TakeSoundEvents()) {
        hits += event.kind == engine::SoundEvent::Kind::Start && event.clip == "BeAttacked" ? 1 : 0;
    }
    EXPECT_GT(hits, 0);
    PerformCombat::CacheAll();
    // After everything has been sent back, no pool may still count a copy as used; otherwise a
    // presentation was lost during the match.
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    const std::vector<std::uint64_t> plain = play(false);
    EXPECT_EQ(shown, plain);
}

} // namespace
