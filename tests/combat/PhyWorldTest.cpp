/*
 * Exercises the layer that ties scene objects to a Box2D world, by stepping small scenes and
 * checking what the objects are told and where they end up. A typical test gives a Probe a body,
 * places and launches it, then steps the world; reports and hooks land in the Probe's own lists or
 * in the fixture's shared journal, and LogCapture counts what was logged. Positions are pushed
 * into the body when set, scene x and z becoming the engine's x and y, and are copied back after a
 * step, rounded to the 0.001 grid. RunWalk and RunRoom boil a long simulation down to a list of
 * integers, so that two runs can be compared bit for bit.
 */
#include "Fix64Printers.h"
#include "PhysicsFixtures.h"
#include "combat/physics/PhyUtil.h"
#include "foundation/LogCapture.h"
#include "math/Fix64Math.h"
#include "math/Fix64Quaternion.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>

using Level = Util::LogLevel;

namespace {

// Values that came back through the 0.001 grid are whole multiples of Fix64::EN3.
bool OnGrid(Fix64 v) {
    // Works on raw integers, so no tolerance is involved; a negative multiple also leaves
    // remainder 0.
    return v.RawValue() % Fix64::EN3.RawValue() == 0;
}

// Steps until `done` holds, at most `ticks` times; the number of steps taken.
template <typename F>
int StepUntil(PhyWorld& world, F done, int ticks = 120) {
    for (int i = 1; i <= ticks; ++i) {
        world.Step(kTick);
        if (done()) {
            return i;
        }
    }
    return -1;
}

void Launch(SceneObject& sobj, float vx, float vy) {
    // The type has to change first: Box2D ignores a velocity set on a static body.
    sobj.phyBody()->SetBodyType(b2_dynamicBody);
    sobj.phyBody()->SetLinearVelocity(b2Vec2(vx, vy));
}

// Each test gets a fresh scene with its own physics world. Probes made through NewProbe share one
// journal, so the order of events across several objects can be checked, not just what each one
// saw.
class PhyWorldTest : public ::testing::Test {
protected:
    CSRef<Scene> scene = CSNew<Scene>();
    std::vector<std::string> journal;

    CSRef<Probe> NewProbe(const std::string& name) {
        return SceneObject::Create<Probe>(scene, name, &journal);
    }
    PhyWorld& world() { return *scene->phyWorld(); }

    // A moving circle launched at a resting one, in layers that report their contact.
    struct Collision {
        CSRef<Probe> mover;
        CSRef<Probe> target;
    };
    // The circles have radius 0.5 each, so with the default target position their centres are 1.5
    // apart and the gap is 0.5. The target is placed after it has its body, which relies on the
    // position being pushed into the engine at once. The target is never launched and stays
    // static.
    Collision AboutToCollide(Layer moverLayer = Layer::CampA, Layer targetLayer = Layer::CampB_Attack,
                             Fix64Vector3 targetAt = V3(1.5, 0, 0)) {
        Collision c{NewProbe("mover"), NewProbe("target")};
        GiveCircle(*c.mover, 0.5f, moverLayer);
        GiveCircle(*c.target, 0.5f, targetLayer);
        c.target->position(targetAt);
        Launch(*c.mover, 6.0f, 0.0f);
        return c;
    }
};

// --- contacts -------------------------------------------------------------------------------------

TEST_F(PhyWorldTest, ContactNormalPointsFromFixtureAToFixtureBOnBothSides) {
    // The offset of 0.25 in z makes the hit oblique, so the normal has two non-zero components and
    // the grid check below is not satisfied by plain zeros and ones.
    const Collision pair = AboutToCollide(Layer::CampA, Layer::CampB_Attack, V3(2, 0, 0.25));
    const CSRef<Probe>& mover = pair.mover;
    const CSRef<Probe>& target = pair.target;

    // The step that produces the report is the last one taken, so both sides hold exactly the one
    // enter record.
    ASSERT_GT(StepUntil(world(), [&] { return !mover->entered.empty(); }), 0);
    ASSERT_EQ(mover->entered.size(), 1u);
    ASSERT_EQ(target->entered.size(), 1u);
    const PhyContact& m = mover->entered[0];
    const PhyContact& t = target->entered[0];
    EXPECT_TRUE(m.thisOne == mover->phyBody());
    EXPECT_TRUE(m.otherOne == target->phyBody());
    EXPECT_TRUE(t.thisOne == target->phyBody());
    EXPECT_TRUE(t.otherOne == mover->phyBody());
    // One normal for both records, not turned round for side B.
    EXPECT_EQ(m.normal, t.normal);
    ASSERT_TRUE(m.points.has_value());
    ASSERT_EQ(m.points->size(), 1u);
    EXPECT_TRUE(OnGrid(m.normal.x) && OnGrid(m.normal.y));
    EXPECT_TRUE(OnGrid((*m.points)[0].x) && OnGrid((*m.points)[0].y));

    // Side A is reported first: the normal points from its body towards the other.
    const bool moverIsA =
        journal[std::distance(journal.begin(),
                              std::find_if(journal.begin(), journal.end(), [](const std::string& e) {
                                  return e.ends_with(":enter");
                              }))] == "mover:enter";
    const Fix64Vector3 aToB =
        moverIsA ? target->position() - mover->position() : mover->position() - target->position();
    // A positive dot product means that the normal and the line from A to B are less than 90
    // degrees apart. The normal's y is paired with z because the engine's plane is the scene's x
    // and z.
    EXPECT_GT((m.normal.x * aToB.x + m.normal.y * aToB.z).AsDouble(), 0.0);
}

TEST_F(PhyWorldTest, AGrazingHitIsReportedWhetherOrNotAnotherBodyMoves) {
    // A projectile (made dynamic before each step and static after it, as ammunition is) passes a
    // unit so close that they overlap by less than the engine's time-of-impact margin.
    struct Case {
        const char* what;
        bool otherTurns; // another body, far away, is turned every tick
    };
    std::vector<int> hitTicks;
    for (const Case& c : {Case{"nothing else moves", false}, Case{"another body turns", true}}) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps the contacts and the broad-phase state of the first run
        // out of the second.
        const CSRef<Scene> s = CSNew<Scene>();
        const CSRef<Probe> shot = SceneObject::Create<Probe>(s, "shot");
        const CSRef<Probe> unit = SceneObject::Create<Probe>(s, "unit");
        const CSRef<Probe> other = SceneObject::Create<Probe>(s, "other");
        GiveCircle(*shot, 0.1f, Layer::CampA);
        GiveCircle(*unit, 0.5f, Layer::CampB_Attack);
        GiveCircle(*other, 0.5f, Layer::CampB);
        // The radii add up to 0.6 and the shot flies past at 0.59, so the overlap is at most 0.01.
        // It lasts for about 0.22 units of travel around x = 2, since sqrt(0.6² - 0.59²) is about
        // 0.11 on either side.
        shot->position(V3(0, 0, 0.59));
        unit->position(V3(2, 0, 0));
        other->position(V3(-30, 0, -30));
        shot->makeStaticAfterStep = true;
        // The bullet flag makes Box2D use continuous collision against moving bodies as well as
        // static ones.
        shot->phyBody()->body()->SetBullet(true);
        int hitAt = -1;
        for (int tick = 1; tick <= 40 && hitAt < 0; ++tick) {
            // Launched anew on each tick, because turning static after the step also clears the
            // velocity in Box2D.
            Launch(*shot, 6.0f, 0.0f);
            if (c.otherTurns) {
                // The turned body sits at (-30, -30), far out of reach, so it can influence the
                // hit only through the engine's bookkeeping. The angle differs on each tick, so
                // there is a real change to push every time.
                other->rotation(Fix64Quaternion::Euler(Fix64::Zero, Fix64(tick * 7), Fix64::Zero));
            }
            s->phyWorld()->Step(kTick);
            if (!shot->entered.empty()) {
                hitAt = tick;
            }
        }
        EXPECT_GT(hitAt, 0);
        hitTicks.push_back(hitAt);
        s->Destroy();
    }
    // Being reported is not enough: the hit has to come on the same tick in both cases.
    EXPECT_EQ(hitTicks[0], hitTicks[1]);
}

TEST_F(PhyWorldTest, EndRecordsHaveNoPointsAndAZeroNormal) {
    // Uses the opposite pairing to the default one, CampB against CampA_Attack, so the layers are
    // covered from the other camp too.
    const Collision pair = AboutToCollide(Layer::CampB, Layer::CampA_Attack);
    const CSRef<Probe>& mover = pair.mover;
    const CSRef<Probe>& target = pair.target;
    ASSERT_GT(StepUntil(world(), [&] { return !mover->entered.empty(); }), 0);

    mover->position(V3(-20, 0, 0)); // teleported away: the pair stops touching at the next step
    world().Step(kTick);
    ASSERT_EQ(mover->left.size(), 1u);
    ASSERT_EQ(target->left.size(), 1u);
    EXPECT_FALSE(mover->left[0].points.has_value());
    EXPECT_EQ(mover->left[0].normal, Fix64Vector2::zero());
    // The other side is still resolved in an end record, although points and normal are gone.
    EXPECT_TRUE(mover->left[0].otherOne == target->phyBody());
}

TEST_F(PhyWorldTest, LayersDecideWhichBodiesMeet) {
    struct Case {
        Layer mover;
        Layer target;
        bool meet;
    };
    // Each row holds the moving layer, the resting layer and whether an enter report is expected.
    // The pairs that must not meet matter as much as those that must.
    const Case cases[] = {
        {Layer::CampA, Layer::CampB_Attack, true},
        {Layer::CampA, Layer::CampA_Attack, false},
        {Layer::CampA_Attack, Layer::SceneObstacleNotBlockBullet, false},
        {Layer::CampA_Attack, Layer::SceneObstacle, true},
        {Layer::None, Layer::SceneObstacle, false},
        {Layer::All, Layer::CampB, true},
    };
    for (const Case& c : cases) {
        CSRef<Scene> s = CSNew<Scene>();
        CSRef<Probe> mover = SceneObject::Create<Probe>(s, "mover");
        CSRef<Probe> target = SceneObject::Create<Probe>(s, "target");
        GiveCircle(*mover, 0.5f, c.mover);
        GiveCircle(*target, 0.5f, c.target);
        target->position(V3(1.5, 0, 0));
        Launch(*mover, 6.0f, 0.0f);
        // A fixed number of steps instead of StepUntil, because the pairs that must not meet have
        // no event to wait for.
        for (int i = 0; i < 30; ++i) {
            s->phyWorld()->Step(kTick);
        }
        EXPECT_EQ(!mover->entered.empty(), c.meet) << c.mover.layer() << " / " << c.target.layer();
        s->Destroy();
    }
}

// Both circles are left at the same default place and overlap completely, in layers that would
// otherwise report. Box2D makes no contact unless at least one of the two bodies is dynamic, and
// neither is launched here.
TEST_F(PhyWorldTest, TwoStaticBodiesNeverTouch) {
    CSRef<Probe> a = NewProbe("a");
    CSRef<Probe> b = NewProbe("b");
    GiveCircle(*a, 0.5f, Layer::CampA);
    GiveCircle(*b, 0.5f, Layer::CampB_Attack);
    world().Step(kTick);
    EXPECT_TRUE(a->entered.empty());
}

// --- destruction inside a report -----------------------------------------------------------------

TEST_F(PhyWorldTest, ObjectDestroyedInsideAReportLeavesOnlyTheOtherSides) {
    CSRef<Probe> shot = NewProbe("shot");
    CSRef<Probe> first = NewProbe("first");
    CSRef<Probe> second = NewProbe("second");
    GiveCircle(*shot, 0.2f, Layer::CampA_Attack);
    GiveCircle(*first, 0.5f, Layer::CampB);
    GiveCircle(*second, 0.5f, Layer::CampB);
    // Both targets stand at the same spot, so the shot reaches them in the same step: 0.2 + 0.5 =
    // 0.7 against a distance of 1.2. That leaves a second contact to be reported after the handler
    // for the first has destroyed the shot.
    first->position(V3(1.2, 0, 0));
    second->position(V3(1.2, 0, 0));
    shot->onEnter = [&](const PhyContact&) {
        shot->Destroy();
    };
    Launch(*shot, 10.0f, 0.0f);
    // Counted before stepping, with the shot and both targets in the world, so the check below can
    // tell one removed body from none or several.
    const int bodiesBefore = world().world()->GetBodyCount();

    LogCapture capture;
    ASSERT_GT(StepUntil(world(), [&] { return !first->entered.empty() || !second->entered.empty(); }), 0);

    // One record, not two: the destroyed shot is told nothing about its second hit.
    EXPECT_EQ(shot->entered.size(), 1u);
    ASSERT_EQ(first->entered.size(), 1u);
    ASSERT_EQ(second->entered.size(), 1u);
    // The shot's body resolves to no scene object once it is destroyed: at least one target heard
    // of the hit after that, with no other side.
    const int withoutOther = (first->entered[0].otherOne ? 0 : 1) + (second->entered[0].otherOne ? 0 : 1);
    EXPECT_GE(withoutOther, 1);
    // Disposed at the end of the step.
    EXPECT_EQ(shot->phyBody()->body(), nullptr);
    EXPECT_EQ(world().world()->GetBodyCount(), bodiesBefore - 1);
    EXPECT_EQ(capture.Count(Level::错误), 0);
    EXPECT_EQ(capture.Count(Level::异常), 0);
}

TEST_F(PhyWorldTest, SceneDestroyedInsideAReportIsClearedAfterTheStep) {
    const Collision pair = AboutToCollide();
    const CSRef<Probe>& mover = pair.mover;
    const CSRef<Probe>& target = pair.target;
    target->onEnter = [&](const PhyContact&) {
        scene->Destroy();
    };
    // The test holds its own reference, so stepping and the checks afterwards do not have to go
    // through the destroyed scene.
    const CSRef<PhyWorld> phyWorld = scene->phyWorld();

    ASSERT_GT(StepUntil(*phyWorld, [&] { return scene->isDestroyed(); }), 0);
    EXPECT_TRUE(mover->isDestroyed());
    // Destroying the scene takes the bodies of its objects along, and the removal has finished
    // when the step that ran the handler returns.
    EXPECT_EQ(phyWorld->world()->GetBodyCount(), 0);
    // Stepping a destroyed world is harmless.
    phyWorld->Step(kTick);
}

TEST_F(PhyWorldTest, ExceptionsInReportsAreLoggedAndTheStepGoesOn) {
    const Collision pair = AboutToCollide();
    const CSRef<Probe>& mover = pair.mover;
    const CSRef<Probe>& target = pair.target;
    mover->onEnter = [](const PhyContact&) {
        throw std::runtime_error("hit failed");
    };

    LogCapture capture;
    // The wait works because the Probe has its contact recorded even though the handler throws.
    ASSERT_GT(StepUntil(world(), [&] { return !mover->entered.empty(); }), 0);
    EXPECT_EQ(capture.Count(Level::异常, "hit failed"), 1);
    EXPECT_EQ(target->entered.size(), 1u); // the other side still hears of it
}

// --- the step's walks -------------------------------------------------------------------------------

TEST_F(PhyWorldTest, EveryObjectGetsBothHooksInSetOrderWithOrWithoutABody) {
    CSRef<Probe> a = NewProbe("a");
    CSRef<Probe> b = NewProbe("b");
    GiveCircle(*b, 0.5f, Layer::CampA);
    world().Step(kTick);
    // The before-step hooks of the whole set run first and the after-step hooks follow, both in
    // order of creation. The object without a body is not left out, and the first step is enough
    // to show it.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:before", "b:before", "a:after", "b:after"}));
}

TEST_F(PhyWorldTest, KindsWithoutHooksAreVisitedOnlyToCopyBackAMovedBody) {
    // A plain SceneObject writes nothing to the journal, so its visit shows only in its changed
    // position.
    CSRef<SceneObject> plain = SceneObject::Create<SceneObject>(scene);
    GiveCircle(*plain, 0.5f, Layer::CampA);
    Launch(*plain, 3.0f, 0.0f);
    // The only member with hooks leaves: no member of the scene has a before-step hook any more.
    NewProbe("gone")->Destroy();
    world().Step(kTick);
    // The copy-back must not depend on some object having hooks: the journal stays empty while the
    // launched body still moves its object.
    EXPECT_TRUE(journal.empty());
    EXPECT_GT(plain->position().x, Fix64::Zero);

    // A kind with hooks that joins later is walked again, before and after the step.
    CSRef<Probe> late = NewProbe("late");
    const Fix64 x = plain->position().x;
    world().Step(kTick);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:before", "late:after"}));
    EXPECT_GT(plain->position().x, x);
}

TEST_F(PhyWorldTest, FailingHooksAndCopyBackAreLoggedAndTheWalkGoesOn) {
    // Fails at the point where a moved body's position reaches its object. The body therefore has
    // to move for the error to occur, which is why it is launched below.
    class FailingCopy : public Probe {
    public:
        using Probe::Probe;
        void OnPhyPositionChangedSync() override { throw std::runtime_error("copy-back failed"); }
    };
    CSRef<Probe> a = NewProbe("a");
    CSRef<FailingCopy> b = SceneObject::Create<FailingCopy>(scene, "b", &journal);
    CSRef<Probe> c = NewProbe("c");
    a->onBeforeStep = [] {
        throw std::runtime_error("before failed");
    };
    GiveCircle(*b, 0.5f, Layer::CampA);
    Launch(*b, 1.0f, 0.0f);

    LogCapture capture;
    world().Step(kTick);
    EXPECT_EQ(capture.Count(Level::异常, "before failed"), 1);
    EXPECT_EQ(capture.Count(Level::异常, "copy-back failed"), 1);
    // The journal is the same as in a run without failures: neither the throwing hook of `a` nor
    // the failed copy-back of `b` costs an object its after-step hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:before", "b:before", "c:before", "a:after", "b:after",
                                                 "c:after"}));
}

TEST_F(PhyWorldTest, ObjectsMadeOrDestroyedDuringAWalkAreLoggedAndSkipped) {
    CSRef<Probe> a = NewProbe("a");
    CSRef<Probe> b = NewProbe("b");
    CSRef<Probe> late;
    a->onBeforeStep = [&] {
        // The guard makes the changes happen once, should the hook run again.
        if (!late) {
            late = NewProbe("late");
            b->Destroy();
        }
    };
    LogCapture capture;
    world().Step(kTick);
    // One object is made and one destroyed in the same walk, yet a single error is expected.
    EXPECT_EQ(capture.Count(Level::错误, "during the before-step walk"), 1);
    // The newcomer misses the walk it was made in but takes part in the after-step walk of the
    // same step. The destroyed object appears in neither.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:before", "a:after", "late:after"}));
}

TEST_F(PhyWorldTest, MovedBodyIsCopiedBackOnceThenLeftAlone) {
    CSRef<Probe> hero = NewProbe("hero");
    hero->makeStaticAfterStep = true;
    GiveCircle(*hero, 0.5f, Layer::CampA);
    hero->position(V3(1, 2.5, 1));
    int moves = 0;
    // Subscribed after the initial placement, so that the setup move is not counted.
    hero->onPositionChanged.Add([&] { ++moves; });
    Launch(*hero, 3.0f, -2.0f);

    world().Step(kTick);
    const b2Vec2 bodyPos = hero->phyBody()->body()->GetPosition();
    EXPECT_EQ(moves, 1);
    // The expected value goes the same way as the copy-back: the body's float is converted to
    // Fix64 and then put on the grid. The body's y ends up in z.
    EXPECT_EQ(hero->position().x, Util::FixAccuracy(PhyUtil::ToFix64(bodyPos.x)));
    EXPECT_EQ(hero->position().z, Util::FixAccuracy(PhyUtil::ToFix64(bodyPos.y)));
    // The height passes the grid too: 2.5 comes out one raw step of the grid lower.
    EXPECT_EQ(hero->position().y, Fix64::FromRaw(2500 * Fix64::EN3.RawValue()));
    // The switch to static happens within the same step as the copy-back, so the object still
    // receives the movement made while it was dynamic.
    EXPECT_TRUE(hero->phyBody()->IsStatic());
    // The body keeps its own float position.
    EXPECT_EQ(hero->phyBody()->body()->GetPosition().x, bodyPos.x);

    // The body is static now, so a further step moves nothing and must neither raise the event nor
    // round the position again to a different value.
    const Fix64Vector3 before = hero->position();
    world().Step(kTick);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(hero->position(), before);
}

TEST_F(PhyWorldTest, HeightZeroStaysZero) {
    CSRef<Probe> hero = NewProbe("hero");
    GiveCircle(*hero, 0.5f, Layer::CampA);
    Launch(*hero, 1.0f, 0.0f);
    world().Step(kTick);
    EXPECT_EQ(hero->position().y, Fix64::Zero);
    // The change in x proves that the copy-back ran, so the zero height is a result of it and not
    // merely an untouched value.
    EXPECT_GT(hero->position().x, Fix64::Zero);
}

// --- pushing the transform into the body ------------------------------------------------------------

TEST_F(PhyWorldTest, HeadingBecomesBodyRotation) {
    // Turning by +90 about the vertical axis takes +z to +x. In the engine's plane, where z is the
    // y axis, that is clockwise and so comes out as -90 degrees.
    const float minusQuarter = (Fix64(-90) * Fix64Math::Deg2Rad).AsFloat();
    struct Case {
        const char* what;
        Fix64Quaternion rotation;
        float angle;
        bool warns;
    };
    const Case cases[] = {
        {"facing +z", Fix64Quaternion::identity, 0.0f, false},
        {"facing +x", Fix64Quaternion::AngleAxis(Fix64(90), Fix64Vector3::up), minusQuarter, false},
        {"facing up", Fix64Quaternion::AngleAxis(Fix64(-90), Fix64Vector3::right), minusQuarter, true},
    };
    for (const Case& c : cases) {
        CSRef<Probe> p = NewProbe(c.what);
        GiveCircle(*p, 0.5f, Layer::CampA);
        // Made anew for each case, so a warning from one rotation is not counted for the next.
        LogCapture capture;
        p->rotation(c.rotation);
        // Same heading: the pushed angle may come out a whole turn away.
        const double turn = 2 * std::numbers::pi;
        // The remainder removes whole turns: 3π/2 against an expected -π/2 differs by 2π, which
        // leaves 0.
        EXPECT_NEAR(std::remainder(p->phyBody()->body()->GetAngle() - c.angle, turn), 0.0, 1e-3) << c.what;
        EXPECT_EQ(capture.Count(Level::警告, "非法参数") > 0, c.warns) << c.what;
    }
    // Checks the expected angle itself against π, since it comes from the same fixed-point
    // constants as the code under test could use.
    EXPECT_NEAR(minusQuarter, -std::numbers::pi / 2, 1e-6);
}

TEST_F(PhyWorldTest, EachBodyGetsTheHeadingOfItsOwnRotationWhateverWasPushedBefore) {
    CSRef<Probe> a = NewProbe("a");
    CSRef<Probe> b = NewProbe("b");
    GiveCircle(*a, 0.5f, Layer::CampA);
    GiveCircle(*b, 0.5f, Layer::CampA);
    const auto turn = [](int degrees) {
        return Fix64Quaternion::AngleAxis(Fix64(degrees), Fix64Vector3::up);
    };
    const auto heading = [](const CSRef<Probe>& p) {
        return p->phyBody()->body()->GetAngle();
    };
    // The angle a turn about the vertical axis gives: -degrees, in radians, a whole turn aside.
    const auto expectTurned = [&](const CSRef<Probe>& p, int degrees) {
        const double want = -degrees * std::numbers::pi / 180.0;
        EXPECT_NEAR(std::remainder(heading(p) - want, 2 * std::numbers::pi), 0.0, 1e-3)
            << p->name() << degrees;
    };
    // The order is chosen to expose an angle carried over between bodies: `b` gets the rotation
    // just pushed for `a`, later each returns to 90 after the other was given something else.
    const struct {
        CSRef<Probe> who;
        int degrees;
    } steps[] = {{a, 90}, {b, 90}, {b, 45}, {a, 30}, {b, 90}, {a, 90}};
    for (const auto& s : steps) {
        s.who->rotation(turn(s.degrees));
        expectTurned(s.who, s.degrees);
    }
    // Both are read again at the end, because a push for one body must not have disturbed the
    // other.
    expectTurned(a, 90);
    expectTurned(b, 90);
}

TEST_F(PhyWorldTest, PositionIsPushedOnlyWhileSyncIsOn) {
    CSRef<Probe> p = NewProbe("p");
    GiveCircle(*p, 0.5f, Layer::CampA);
    // The height of 7 has no place in the engine and is dropped. The numbers are exact in binary,
    // so the float vectors can be compared without a tolerance.
    p->position(V3(1.5, 7, -2));
    EXPECT_EQ(p->phyBody()->body()->GetPosition(), b2Vec2(1.5f, -2.0f));

    p->phyBody()->syncTransFromScene(false);
    // The scene object moves while its body stays, so the two now disagree until sync is switched
    // on again.
    p->position(V3(3, 0, 3));
    EXPECT_EQ(p->phyBody()->body()->GetPosition(), b2Vec2(1.5f, -2.0f));
    p->phyBody()->syncTransFromScene(true); // catches up at once
    EXPECT_EQ(p->phyBody()->body()->GetPosition(), b2Vec2(3.0f, 3.0f));
}

TEST_F(PhyWorldTest, SetBodyPlacesTheBodyAndReplacesTheOldOne) {
    CSRef<Probe> p = NewProbe("p");
    p->position(V3(4, 0, 5));
    p->layer(Layer::CampB);
    GiveCircle(*p, 0.5f, Layer::CampB);
    // The world owns this body and frees it when GiveCircle replaces it below, so the pointer must
    // not be used past that point.
    b2Body* first = p->phyBody()->body();
    EXPECT_EQ(first->GetPosition(), b2Vec2(4.0f, 5.0f));
    EXPECT_TRUE(first->IsFixedRotation());
    EXPECT_EQ(first->GetFixtureList()->GetFilterData().categoryBits, 32);
    EXPECT_EQ(first->GetFixtureList()->GetFilterData().maskBits, 27);
    // The engine body leads back to its PhyBody, which is how an engine object can be traced to
    // its scene object.
    EXPECT_EQ(PhyBody::FromBody(first), p->phyBody().get());

    GiveCircle(*p, 0.7f, Layer::CampB);
    // Still one body: setting a new one removed the old one from the world instead of leaving it
    // behind.
    EXPECT_EQ(world().world()->GetBodyCount(), 1);
    p->Destroy();
    EXPECT_EQ(world().world()->GetBodyCount(), 0);
}

TEST_F(PhyWorldTest, BodiesOfForeignWorldsAreRefused) {
    // A bare Box2D world that no PhyWorld wraps. It keeps ownership of the body, which goes away
    // with it at the end of the test.
    b2World foreign(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    b2Body* body = foreign.CreateBody(&def);
    CSRef<Probe> p = NewProbe("p");
    LogCapture capture;
    p->phyBody()->SetBody(body);
    EXPECT_EQ(p->phyBody()->body(), nullptr);
    EXPECT_EQ(capture.Count(Level::错误, "no PhyWorld made"), 1);
}

TEST_F(PhyWorldTest, CloneToRebuildsTheBodyInTheTargetWorld) {
    CSRef<Probe> source = NewProbe("source");
    // Four corners in one part and three in the other, so the order of the fixtures can be read
    // from their vertex counts.
    const std::vector<std::vector<b2Vec2>> parts{{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                 {{2, 0}, {3, 0}, {2.5f, 1}}};
    source->layer(Layer::SceneObstacle);
    source->phyBody()->SetBody(PhyBodyFactory::CreateCompoundPolygon(*world().world(), parts, 1.0f));
    source->position(V3(10, 0, 10));

    CSRef<Scene> other = CSNew<Scene>();
    CSRef<Probe> target = SceneObject::Create<Probe>(other, "target");
    target->layer(Layer::SceneObstacle);
    target->position(V3(-3, 0, 4));
    source->phyBody()->CloneTo(*target->phyBody());

    const b2Body* copy = target->phyBody()->body();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWorld(), other->phyWorld()->world());
    EXPECT_EQ(copy->GetPosition(), b2Vec2(-3.0f, 4.0f)); // placed from the target, not the source
    // Box2D puts a new fixture at the head of a body's list. Cloning in plain list order would
    // therefore turn the order round and give 4, 3 here.
    std::vector<int> counts;
    for (const b2Fixture* f = copy->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        counts.push_back(static_cast<const b2PolygonShape*>(f->GetShape())->m_count);
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 4})); // newest first, as in the source
    EXPECT_EQ(copy->GetFixtureList()->GetFilterData().categoryBits, 1);
}

// --- engine changes wait for the step ----------------------------------------------------------------

TEST_F(PhyWorldTest, ChangesAskedForDuringAStepRunAfterItInOrder) {
    // Only the target's reference is kept. The mover must go on living in the scene, or there
    // would be no collision to wait for.
    const CSRef<Probe> target = AboutToCollide().target;
    target->onEnter = [&](const PhyContact&) {
        EXPECT_TRUE(world().isBusy());
        // The requests are made while Box2D is locked and have to be held back until the step is
        // over. Their order counts: the velocity would be lost if it were applied while the body
        // was still static.
        target->position(V3(30, 0, 30));
        target->phyBody()->SetBodyType(b2_dynamicBody);
        target->phyBody()->SetLinearVelocity(b2Vec2(0.0f, 1.0f));
    };
    ASSERT_GT(StepUntil(world(), [&] { return !target->entered.empty(); }), 0);
    const b2Body* body = target->phyBody()->body();
    // Exactly the requested place, although the body now has a velocity: the requests were applied
    // after the integration, so the velocity has not moved it yet.
    EXPECT_EQ(body->GetPosition(), b2Vec2(30.0f, 30.0f));
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0.0f, 1.0f));
    EXPECT_FALSE(world().isBusy());
}

TEST_F(PhyWorldTest, BodiesCannotBeMadeWhileTheWorldSteps) {
    const CSRef<Probe> target = AboutToCollide().target;
    target->onEnter = [&](const PhyContact&) {
        // The factory throws here, and the exception surfaces as a log entry because it leaves a
        // contact handler.
        PhyBodyFactory::CreateCircle(*world().world(), 1.0f, 1.0f);
    };
    LogCapture capture;
    ASSERT_GT(StepUntil(world(), [&] { return !target->entered.empty(); }), 0);
    EXPECT_EQ(capture.Count(Level::异常, "while its world steps"), 1);
    // Just the mover and the target: the failed call left no body behind.
    EXPECT_EQ(world().world()->GetBodyCount(), 2);
}

// --- the body's own XML form -------------------------------------------------------------------------

TEST_F(PhyWorldTest, BodyXmlRoundTripsBitForBit) {
    CSRef<Probe> p = NewProbe("p");
    // Numbers such as 1.1 and 1.3 have no exact binary form, so a writer that cut off digits would
    // change their bits.
    const std::vector<std::vector<b2Vec2>> parts{{{0, 0}, {1.1f, 0}, {1, 1.3f}},
                                                 {{-1, -1}, {-0.3f, -1}, {-0.5f, 0.2f}}};
    p->layer(Layer::SceneObstacleNotBlockBullet);
    p->phyBody()->SetBody(PhyBodyFactory::CreateCompoundPolygon(*world().world(), parts, 0.5f));
    p->position(V3(0.1, 0, -7.3));
    platform::XmlWriter writer;
    writer.WriteStartElement("root");
    p->phyBody()->WriteXml(writer);
    writer.WriteEndElement();
    const std::string text = writer.ToString();

    CSRef<Probe> q = NewProbe("q");
    platform::XmlReader reader(text);
    reader.ReadStartElement("root");
    q->phyBody()->ReadXml(reader);
    reader.ReadEndElement();
    ASSERT_NE(q->phyBody()->body(), nullptr);
    // `q` was never given a position, so the one found here came from the XML.
    EXPECT_EQ(q->phyBody()->body()->GetPosition(), p->phyBody()->body()->GetPosition());

    platform::XmlWriter again;
    again.WriteStartElement("root");
    q->phyBody()->WriteXml(again);
    again.WriteEndElement();
    // Writing the restored body again and comparing the text covers everything the format holds,
    // including fixtures and layer, without naming each field.
    EXPECT_EQ(again.ToString(), text);

    platform::XmlWriter empty;
    empty.WriteStartElement("root");
    NewProbe("bodiless")->phyBody()->WriteXml(empty);
    empty.WriteEndElement();
    EXPECT_EQ(empty.ToString().find("Body"), std::string::npos);
}

// --- moving and turning at once -------------------------------------------------------------------

// A unit walked through a crowd in a walled room, a step and a turn per tick (with steps that stay in
// place and turns that keep the rotation), either as one change (when unseen) or by position then rotation:
// the trace of everything the engine and the scene hold of it, bit for bit.
struct WalkVariant {
    const char* what;
    bool box = false;       // a box body, whose bounds turn with it
    bool child = false;     // a child with a child of its own, both following the unit
    bool listener = false;  // something listens to the unit's moves
    bool bodyBelow = false; // the child's child has a body
    // Half-way (tick 120) the child's child starts listening to its moves, gets a body, or (with its
    // body) is detached.
    enum class Late { Nothing, Listens, GetsABody, Leaves } late = Late::Nothing;
    // Out of 240 ticks: 240 when nothing ever watches, 0 when something does from start to end,
    // 120 when that changes at tick 120.
    int unseenMoves = 240; // the moves that can be one change
};

// Runs the walk once and returns its trace. With `atOnce` each tick first tries MoveAndTurnUnseen
// and falls back to position then rotation when that returns false. The counters are added to,
// never reset, so the caller must start them at 0; the listeners keep the pointer `heard`, which
// has to stay valid for the whole run.
std::vector<std::int64_t> RunWalk(const WalkVariant& variant, bool atOnce, int* heard, int* unseen) {
    CSRef<Scene> room = CSNew<Scene>();
    MakeWall(room, 0, 5, 12, 1, Layer::SceneObstacle);
    MakeWall(room, 0, -5, 12, 1, Layer::SceneObstacle);
    std::vector<CSRef<Probe>> crowd;
    for (int i = 0; i < 5; ++i) {
        CSRef<Probe> u = SceneObject::Create<Probe>(room, "c" + std::to_string(i));
        GiveCircle(*u, 0.4f, Layer::CampB, b2_dynamicBody);
        // Spreads the crowd in a zigzag across the unit's path: x runs from -3 to 2.6 in steps of
        // 1.4, while z repeats -0.5, 0, 0.5.
        u->position(V3(-3 + 1.4 * i, 0, 0.5 * (i % 3) - 0.5));
        crowd.push_back(u);
    }
    CSRef<Probe> unit = SceneObject::Create<Probe>(room, "unit");
    unit->layer(Layer::CampA);
    if (variant.box) {
        unit->phyBody()->SetBody(
            PhyBodyFactory::CreateRectangle(*room->phyWorld()->world(), 0.8f, 0.4f, 1.0f));
    } else {
        GiveCircle(*unit, 0.4f, Layer::CampA);
    }
    unit->position(V3(-4.5, 0, 0));
    CSRef<SceneObject> child;
    CSRef<SceneObject> grandchild;
    if (variant.child) {
        child = SceneObject::Create<SceneObject>(room);
        child->parent(unit);
        child->localPosition(V3(0.3, 1, 0.2));
        grandchild = SceneObject::Create<SceneObject>(room);
        grandchild->parent(child);
        grandchild->localPosition(V3(0, 0, 0.5));
        if (variant.bodyBelow) {
            GiveCircle(*grandchild, 0.1f, Layer::CampA);
        }
    }
    if (variant.listener) {
        unit->onPositionChanged.Add([heard] { ++*heard; });
    }
    std::vector<std::int64_t> trace;
    // Stores the bit pattern instead of the value, so even 0.0 and -0.0 count as different.
    const auto bits = [&trace](float v) {
        trace.push_back(std::bit_cast<std::uint32_t>(v));
    };
    for (int tick = 0; tick < 240; ++tick) {
        // Done before this tick's move, so ticks 0 to 119 see the old state and 120 to 239 the new
        // one, 120 moves each.
        if (tick == 120) {
            switch (variant.late) {
            case WalkVariant::Late::Listens:
                grandchild->onRotationChanged.Add([heard] { ++*heard; });
                break;
            case WalkVariant::Late::GetsABody:
                GiveCircle(*grandchild, 0.1f, Layer::CampA);
                break;
            case WalkVariant::Late::Leaves:
                grandchild->parent(nullptr);
                break;
            case WalkVariant::Late::Nothing:
                break;
            }
        }
        const double a = 0.05 * tick;
        // Staying and keeping the rotation follow different periods, so the walk contains ticks
        // with only a turn, ticks with only a move, and one with neither: tick 124, where 124 % 17
        // is 5 and 124 % 13 is 7.
        const bool stay = tick % 17 == 5;
        const Fix64Vector3 at = stay ? unit->position() : V3(-4.5 + 0.04 * tick, 0, 2.5 * std::sin(a));
        const bool keep = tick % 13 == 7;
        // The angle climbs by 7 degrees a tick up to 343 and drops back to 0 every 50 ticks, so
        // small and large turns both occur.
        const Fix64Quaternion turn =
            keep ? unit->rotation() : Fix64Quaternion::AngleAxis(Fix64(7 * (tick % 50)), Fix64Vector3::up);
        if (atOnce) {
            // False means that the change was not made, so the caller still has to do it in two
            // parts.
            if (unit->MoveAndTurnUnseen(at, turn)) {
                ++*unseen;
            } else {
                unit->position(at);
                unit->rotation(turn);
            }
        } else {
            unit->position(at);
            unit->rotation(turn);
        }
        room->phyWorld()->Step(kTick);
        const b2Body* body = unit->phyBody()->body();
        bits(body->GetPosition().x);
        bits(body->GetPosition().y);
        bits(body->GetTransform().q.s);
        bits(body->GetTransform().q.c);
        const b2AABB box = body->GetFixtureList()->GetAABB(0);
        bits(box.lowerBound.x);
        bits(box.upperBound.y);
        const b2World& engine = *room->phyWorld()->world();
        // The shape of the broad-phase tree depends on how and in which order boxes were updated.
        // It can differ even when the body ends up in the same place, and such a difference could
        // later change the order of contacts.
        trace.push_back(engine.GetTreeHeight());
        trace.push_back(engine.GetTreeBalance());
        bits(engine.GetTreeQuality());
        trace.push_back(engine.GetContactCount());
        // Contacts are recorded in list order, so a changed order shows up as well as a changed
        // touching state.
        for (const b2Contact* c = engine.GetContactList(); c != nullptr; c = c->GetNext()) {
            trace.push_back(c->IsTouching() ? 1 : 0);
        }
        for (const CSRef<Probe>& u : crowd) {
            trace.push_back(u->position().x.RawValue());
            trace.push_back(u->position().z.RawValue());
        }
        trace.push_back(unit->position().z.RawValue());
        trace.push_back(unit->rotation().y.RawValue());
        if (child) {
            trace.push_back(child->position().x.RawValue());
            trace.push_back(child->rotation().w.RawValue());
            trace.push_back(grandchild->position().z.RawValue());
            // The grandchild may have no body, or get one half-way. The trace then grows by these
            // two entries a tick, equally in both runs being compared.
            if (const b2Body* below = grandchild->phyBody()->body()) {
                bits(below->GetPosition().x);
                bits(below->GetFixtureList()->GetAABB(0).upperBound.y);
            }
        }
    }
    room->Destroy();
    return trace;
}

TEST(MoveAndTurnTest, LeavesTheEngineAndTheSceneAsPositionThenRotation) {
    using Late = WalkVariant::Late;
    const WalkVariant variants[] = {
        {"circle"},
        {"box", true},
        {"circle with children", false, true},
        {"circle with a body below", false, true, false, true, Late::Nothing, 0},
        {"circle heard", false, false, true, false, Late::Nothing, 0},
        {"box with a child, heard", true, true, true, false, Late::Nothing, 0},
        {"a child's child starts listening", false, true, false, false, Late::Listens, 120},
        {"a child's child gets a body", false, true, false, false, Late::GetsABody, 120},
        {"a child's child with a body leaves", false, true, false, true, Late::Leaves, 120},
    };
    for (const WalkVariant& variant : variants) {
        // `unseen` can be shared by both runs, because the run with position then rotation never
        // touches it.
        int heardApart = 0;
        int heardAtOnce = 0;
        int unseen = 0;
        const std::vector<std::int64_t> apart = RunWalk(variant, false, &heardApart, &unseen);
        const std::vector<std::int64_t> atOnce = RunWalk(variant, true, &heardAtOnce, &unseen);
        EXPECT_EQ(atOnce, apart) << variant.what;
        EXPECT_EQ(heardAtOnce, heardApart) << variant.what;
        // Makes sure the equal counts above are not just zeros where something was listening, and
        // that nothing was heard where nobody was.
        EXPECT_EQ(heardApart > 0, variant.listener || variant.late == Late::Listens) << variant.what;
        // A move is one change exactly when nothing can see the unit.
        EXPECT_EQ(unseen, variant.unseenMoves) << variant.what;
    }
}

// --- determinism --------------------------------------------------------------------------------------

// Six units pushed around inside a walled room for 1,000 ticks, turned static after each step as
// heroes are: the trace of raw positions.
std::vector<std::int64_t> RunRoom() {
    CSRef<Scene> room = CSNew<Scene>();
    MakeWall(room, 0, 6, 14, 1, Layer::SceneObstacle);
    MakeWall(room, 0, -6, 14, 1, Layer::SceneObstacle);
    MakeWall(room, 6, 0, 1, 14, Layer::SceneObstacleNotBlockBullet);
    MakeWall(room, -6, 0, 1, 14, Layer::SceneObstacle);
    MakeWall(room, 1, 1, 2, 0.5f, Layer::SceneObstacle);
    std::vector<CSRef<Probe>> units;
    for (int i = 0; i < 6; ++i) {
        CSRef<Probe> u = SceneObject::Create<Probe>(room, "u" + std::to_string(i));
        GiveCircle(*u, 0.4f, i % 2 == 0 ? Layer::CampA : Layer::CampB);
        u->position(V3(-4 + 1.5 * i, 0, 0.3 * i - 1));
        u->makeStaticAfterStep = true;
        units.push_back(u);
    }
    std::vector<std::int64_t> trace;
    for (int tick = 0; tick < 1000; ++tick) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            // The integer division holds a direction for 40 ticks, and neighbouring units head
            // 1.11 radians apart. For tick 85 and unit 2 it gives 0.37 * (2 + 6) = 2.96.
            const float a = 0.37f * static_cast<float>(tick / 40 + static_cast<int>(i) * 3);
            // Set again on each tick, since the units turned static after the step before; the
            // speed is 4 in whatever direction.
            Launch(*units[i], 4.0f * std::cos(a), 4.0f * std::sin(a));
        }
        room->phyWorld()->Step(kTick);
        for (const CSRef<Probe>& u : units) {
            trace.push_back(u->position().x.RawValue());
            trace.push_back(u->position().z.RawValue());
        }
    }
    room->Destroy();
    return trace;
}

TEST(PhysicsDeterminismTest, TwoRunsOfTheSameSceneGiveTheSameBits) {
    const std::vector<std::int64_t> first = RunRoom();
    const std::vector<std::int64_t> second = RunRoom();
    // 1,000 ticks times 6 units times 2 coordinates. The check also keeps two empty traces from
    // passing as equal.
    ASSERT_EQ(first.size(), 12000u);
    EXPECT_EQ(first, second);
    // The units did move, and the walls held them.
    for (std::size_t i = first.size() - 12; i < first.size(); ++i) {
        EXPECT_LT(std::abs(Fix64::FromRaw(first[i]).AsDouble()), 6.0);
    }
}

} // namespace
