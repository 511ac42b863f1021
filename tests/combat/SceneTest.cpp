#include "Fix64Printers.h"
#include "PhysicsFixtures.h"
#include "foundation/LogCapture.h"
#include "math/Fix64Quaternion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using Level = Util::LogLevel;

namespace {

std::vector<std::string> Names(const Scene& scene) {
    std::vector<std::string> names;
    for (const CSRef<SceneObject>& sobj : scene.sceneObjects()) {
        names.push_back(sobj->name());
    }
    return names;
}

CSRef<SceneObject> Named(const CSRef<Scene>& scene, const std::string& name) {
    CSRef<SceneObject> sobj = SceneObject::Create<SceneObject>(scene);
    sobj->name(name);
    return sobj;
}

void ExpectNear(const Fix64Vector3& actual, const Fix64Vector3& expected) {
    // Within the error of the table-driven trigonometry.
    EXPECT_NEAR(actual.x.AsDouble(), expected.x.AsDouble(), 1e-5);
    EXPECT_NEAR(actual.y.AsDouble(), expected.y.AsDouble(), 1e-5);
    EXPECT_NEAR(actual.z.AsDouble(), expected.z.AsDouble(), 1e-5);
}

// A scene-file kind for the copy tests.
class Marker : public SceneObject {
public:
    using SceneObject::SceneObject;
    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override {
        CSRef<Marker> copy = SceneObject::Create<Marker>(scene);
        CloneTo(*copy);
        return copy;
    }
};

// --- the object set ------------------------------------------------------------------------------

TEST(SceneTest, FreedSlotsAreReusedLastFreedFirst) {
    CSRef<Scene> scene = CSNew<Scene>();
    Named(scene, "A");
    CSRef<SceneObject> b = Named(scene, "B");
    Named(scene, "C");
    b->Destroy();
    Named(scene, "D");
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"A", "D", "C"}));

    CSRef<Scene> other = CSNew<Scene>();
    Named(other, "A");
    CSRef<SceneObject> b2 = Named(other, "B");
    CSRef<SceneObject> c2 = Named(other, "C");
    b2->Destroy();
    c2->Destroy();
    Named(other, "D");
    Named(other, "E");
    EXPECT_EQ(Names(*other), (std::vector<std::string>{"A", "E", "D"}));

    // The members by slot follow the set through frees and reuse, and forget everything with the
    // scene: a walk over them meets the same objects in the same order and nothing that left.
    const auto slotNames = [](const Scene& s) {
        std::vector<std::string> names;
        for (const SceneObject* sobj : s.sceneObjectSlots()) {
            names.push_back(sobj != nullptr ? sobj->name() : "-");
        }
        return names;
    };
    EXPECT_EQ(slotNames(*other), (std::vector<std::string>{"A", "E", "D"}));
    Named(other, "F");
    CSRef<SceneObject> g = Named(other, "G");
    g->Destroy();
    EXPECT_EQ(slotNames(*other), (std::vector<std::string>{"A", "E", "D", "F", "-"}));
    other->Destroy();
    EXPECT_TRUE(other->sceneObjectSlots().empty());
}

TEST(SceneTest, TheSceneOwnsItsObjects) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSWeakRef<SceneObject> weak;
    {
        CSRef<SceneObject> sobj = Named(scene, "kept");
        weak = sobj;
    }
    EXPECT_TRUE(weak);
    scene->Destroy();
    EXPECT_FALSE(weak);
    EXPECT_EQ(scene->sceneObjects().Count(), 0);
}

TEST(SceneTest, AddingTwiceAndRemovingAStrangerAreLogged) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> a = Named(scene, "A");
    LogCapture capture;
    scene->_AddSceneObject(a);
    EXPECT_EQ(capture.Count(Level::错误, "已经在场景中"), 1);
    EXPECT_EQ(scene->sceneObjects().Count(), 1);

    CSRef<SceneObject> stranger = CSNew<SceneObject>();
    stranger->name("stranger");
    scene->_RemoveSceneObject(stranger.get());
    EXPECT_EQ(capture.Count(Level::错误, "移除不存在的SceneObject stranger"), 1);
}

TEST(SceneTest, FindsWalkInSetOrder) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> a = Named(scene, "x");
    CSRef<Marker> m1 = SceneObject::Create<Marker>(scene);
    CSRef<SceneObject> b = Named(scene, "x");
    CSRef<Marker> m2 = SceneObject::Create<Marker>(scene);
    EXPECT_TRUE(scene->FindSceneObjectByName("x") == a);
    EXPECT_EQ(scene->FindSceneObjectsByName("x").size(), 2u);
    EXPECT_TRUE(scene->FindSceneObjectsByName("x")[1] == b);
    EXPECT_FALSE(scene->FindSceneObjectByName("X"));
    EXPECT_TRUE(scene->FindSceneObjectByType<Marker>() == m1);
    const std::vector<CSRef<Marker>> markers = scene->FindSceneObjectsByType<Marker>();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0] == m1 && markers[1] == m2);
}

TEST(SceneTest, FactoriesAreLookedUpByTypeAndRegisteredOnce) {
    Scene::ClearCreateSceneObjectFunc();
    CSRef<Scene> scene = CSNew<Scene>();
    std::string seen;
    Scene::RegisterCreateResourceByResName("Marker", [&](const CSRef<Scene>& s, std::string_view resName) {
        seen = resName;
        return CSRef<SceneObject>(SceneObject::Create<Marker>(s));
    });
    EXPECT_THROW(Scene::RegisterCreateResourceByResName(
                     "Marker", [](const CSRef<Scene>&, std::string_view) { return CSRef<SceneObject>(); }),
                 std::invalid_argument);
    CSRef<SceneObject> made = scene->CreateSceneObjectByResName("Marker", "m");
    EXPECT_TRUE(made && made->scene() == scene);
    EXPECT_EQ(seen, "m");
    EXPECT_FALSE(scene->CreateSceneObjectByResName("Nothing", "m"));
    Scene::ClearCreateSceneObjectFunc();
    EXPECT_FALSE(scene->CreateSceneObjectByResName("Marker", "m"));
}

// --- transforms -----------------------------------------------------------------------------------

TEST(SceneObjectTransformTest, RootKeepsItsPlacementInTheWorldFields) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> root = Named(scene, "root");
    root->position(V3(1, 0, 2));
    EXPECT_EQ(root->position(), V3(1, 0, 2));
    EXPECT_EQ(root->localPosition(), Fix64Vector3::zero);

    root->rotation(Fix64Quaternion::AngleAxis(Fix64(30), Fix64Vector3::up));
    root->localPosition(V3(5, 0, 5));
    EXPECT_EQ(root->position(), V3(5, 0, 5));
    EXPECT_TRUE(root->rotation().Equals(std::any(Fix64Quaternion::identity)));
}

TEST(SceneObjectTransformTest, ChildFollowsParentRotationAndScale) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> parent = Named(scene, "parent");
    CSRef<SceneObject> child = Named(scene, "child");
    parent->position(V3(10, 0, 0));
    const Fix64Quaternion turn = Fix64Quaternion::AngleAxis(Fix64(90), Fix64Vector3::up);
    parent->rotation(turn);
    parent->scale(V3(2, 2, 2));

    child->parent(parent);
    EXPECT_EQ(child->position(), parent->position()); // snaps onto the parent's origin
    child->localPosition(V3(1, 0, 0));
    const Fix64Vector3 expected = parent->position() + turn * V3(2, 0, 0);
    EXPECT_EQ(child->position(), expected);
    ExpectNear(child->position(), V3(10, 0, -2));
    EXPECT_EQ(child->scale(), V3(2, 2, 2));

    // Setting the world position derives the local one back.
    child->position(V3(10, 0, -4));
    ExpectNear(child->localPosition(), V3(2, 0, 0));

    // Detaching keeps the local values as world values.
    child->parent(nullptr);
    EXPECT_EQ(child->position(), child->localPosition());
}

TEST(SceneObjectTransformTest, ChildOfAMovingParentFollowsEveryTurnScaleAndLocalChange) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> parent = Named(scene, "parent");
    CSRef<SceneObject> child = Named(scene, "child");
    child->parent(parent);
    child->localPosition(V3(1, 0, 2));
    const auto turn = [](double degrees) {
        return Fix64Quaternion::AngleAxis(Fix64(degrees), Fix64Vector3::up);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"move",
         [&] {
             parent->position(V3(3, 0, 4));
         }},
        {"turn",
         [&] {
             parent->rotation(turn(90));
         }},
        {"move after the turn",
         [&] {
             parent->position(V3(5, 0, 4));
         }},
        // Close enough for the quaternion's own == to call the two turns equal.
        {"tiny turn",
         [&] {
             parent->rotation(turn(90.001));
         }},
        {"move after the tiny turn",
         [&] {
             parent->position(V3(6, 0, 4));
         }},
        {"scale",
         [&] {
             parent->scale(V3(2, 2, 2));
         }},
        {"move after the scale",
         [&] {
             parent->position(V3(7, 0, 4));
         }},
        {"new local position",
         [&] {
             child->localPosition(V3(-1, 0, 3));
         }},
        {"move after the local change",
         [&] {
             parent->position(V3(8, 0, 1));
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(child->position(),
                  parent->position() + parent->rotation() * (parent->scale() * child->localPosition()))
            << c.what;
    }
}

// A child's world values are worked out when read: a chain read after every change and one read
// only now and then must hold the same bits at every level, also where a grandchild's own world
// setter or its detaching needs the values of a parent that was not read since it moved.
TEST(SceneObjectTransformTest, ReadingLateGivesTheSameBitsAsReadingAfterEveryChange) {
    CSRef<Scene> scene = CSNew<Scene>();
    struct Chain {
        CSRef<SceneObject> root, middle, leaf;
    };
    const auto makeChain = [&scene] {
        Chain c{Named(scene, "root"), Named(scene, "middle"), Named(scene, "leaf")};
        c.middle->parent(c.root);
        c.middle->localPosition(V3(1, 0, 2));
        c.leaf->parent(c.middle);
        c.leaf->localPosition(V3(0, 1, 3));
        return c;
    };
    Chain eager = makeChain();
    Chain late = makeChain();
    const auto turn = [](double degrees) {
        return Fix64Quaternion::AngleAxis(Fix64(degrees), Fix64Vector3::up);
    };
    const std::function<void(Chain&)> changes[] = {
        [](Chain& c) { c.root->position(V3(3, 0, 4)); },
        [&](Chain& c) { c.root->rotation(turn(37)); },
        [](Chain& c) { c.root->scale(V3(2, 1, 2)); },
        [&](Chain& c) { c.middle->localRotation(turn(-80)); },
        [](Chain& c) { c.root->position(V3(-5, 0, 9)); },
        [](Chain& c) { c.leaf->position(V3(7, 1, 7)); }, // needs the unread middle's world values
        [&](Chain& c) { c.root->rotation(turn(200)); },
        [](Chain& c) { c.leaf->parent(nullptr); }, // a root again: its local values become its world ones
        [](Chain& c) { c.root->position(V3(1, 0, 1)); },
    };
    const auto readAll = [](const Chain& c) {
        for (const CSRef<SceneObject>& o : {c.root, c.middle, c.leaf}) {
            static_cast<void>(o->position());
            static_cast<void>(o->rotation());
            static_cast<void>(o->scale());
        }
    };
    for (const auto& change : changes) {
        change(eager);
        readAll(eager);
        change(late);
    }
    const auto sameQuaternion = [](const Fix64Quaternion& a, const Fix64Quaternion& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    const std::pair<CSRef<SceneObject>, CSRef<SceneObject>> levels[] = {
        {eager.root, late.root}, {eager.middle, late.middle}, {eager.leaf, late.leaf}};
    for (const auto& [e, l] : levels) {
        EXPECT_EQ(l->position(), e->position()) << e->name();
        EXPECT_TRUE(sameQuaternion(l->rotation(), e->rotation())) << e->name();
        EXPECT_EQ(l->scale(), e->scale()) << e->name();
        EXPECT_EQ(l->localPosition(), e->localPosition()) << e->name();
        EXPECT_TRUE(sameQuaternion(l->localRotation(), e->localRotation())) << e->name();
        EXPECT_EQ(l->localScale(), e->localScale()) << e->name();
    }
    EXPECT_EQ(late.leaf->position(), late.leaf->localPosition());
}

TEST(SceneObjectTransformTest, ChildrenHearTheirEventsBeforeTheParent) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> parent = Named(scene, "parent");
    CSRef<SceneObject> child = Named(scene, "child");
    CSRef<SceneObject> grandchild = Named(scene, "grandchild");
    child->parent(parent);
    grandchild->parent(child);
    child->localPosition(V3(1, 0, 0));
    grandchild->localPosition(V3(0, 0, 1));

    std::vector<std::string> events;
    for (const CSRef<SceneObject>& o : {parent, child, grandchild}) {
        SceneObject* raw = o.get();
        o->onPositionChanged.Add([&events, raw] { events.push_back(raw->name() + ":position"); });
        o->onRotationChanged.Add([&events, raw] { events.push_back(raw->name() + ":rotation"); });
        o->onScaleChanged.Add([&events, raw] { events.push_back(raw->name() + ":scale"); });
    }
    parent->rotation(Fix64Quaternion::AngleAxis(Fix64(45), Fix64Vector3::up));
    EXPECT_EQ(events, (std::vector<std::string>{"grandchild:position", "grandchild:rotation",
                                                "child:position", "child:rotation", "parent:rotation"}));

    events.clear();
    parent->scale(V3(3, 3, 3));
    EXPECT_EQ(events, (std::vector<std::string>{"grandchild:position", "grandchild:scale", "child:position",
                                                "child:scale", "parent:scale"}));
}

TEST(SceneObjectTransformTest, EqualValuesFireNothingAndTouchNoBody) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<Probe> p = SceneObject::Create<Probe>(scene, "p");
    GiveCircle(*p, 0.5f, Layer::CampA);
    p->position(V3(1, 0, 1));
    p->phyBody()->body()->SetTransform(b2Vec2(9.0f, 9.0f), 0.0f); // moved behind the object's back
    int fired = 0;
    p->onPositionChanged.Add([&] { ++fired; });
    p->onRotationChanged.Add([&] { ++fired; });
    p->onLayerChanged.Add([&] { ++fired; });
    p->position(V3(1, 0, 1));
    p->rotation(Fix64Quaternion::identity);
    p->localScale(Fix64Vector3::one);
    p->layer(Layer::CampA);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(p->phyBody()->body()->GetPosition(), b2Vec2(9.0f, 9.0f));
}

TEST(SceneObjectTransformTest, LayerOfABodilessObjectIsStoredAndAnnounced) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> sobj = Named(scene, "o");
    EXPECT_EQ(sobj->layer(), Layer::All);
    int fired = 0;
    sobj->onLayerChanged.Add([&] { ++fired; });
    sobj->layer(Layer::CampB_Base);
    EXPECT_EQ(sobj->layer(), Layer::CampB_Base);
    EXPECT_EQ(fired, 1);
}

TEST(SceneObjectTransformTest, ParentsOfOtherScenesAndCyclesAreRefused) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<Scene> other = CSNew<Scene>();
    CSRef<SceneObject> a = Named(scene, "a");
    CSRef<SceneObject> b = Named(scene, "b");
    CSRef<SceneObject> stranger = Named(other, "stranger");
    LogCapture capture;
    a->parent(stranger);
    EXPECT_EQ(capture.Count(Level::错误, "不同场景的物体不允许挂接"), 1);
    EXPECT_FALSE(a->parent());

    b->parent(a);
    a->parent(b);
    a->parent(a);
    EXPECT_EQ(capture.Count(Level::错误, "under itself"), 2);
    EXPECT_FALSE(a->parent());
    EXPECT_TRUE(b->parent() == a);
}

TEST(SceneObjectTransformTest, ParentChangeFiresOnlyTheParentEventOnTheObject) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> parent = Named(scene, "parent");
    CSRef<SceneObject> child = Named(scene, "child");
    parent->position(V3(3, 0, 0));
    int moved = 0;
    int parented = 0;
    child->onPositionChanged.Add([&] { ++moved; });
    child->onParentChanged.Add([&] { ++parented; });
    child->parent(parent);
    EXPECT_EQ(parented, 1);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(child->position(), V3(3, 0, 0));
}

// --- life -------------------------------------------------------------------------------------------

TEST(SceneObjectLifeTest, DestroyTakesTheChildrenAndTheBodyAlong) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> parent = Named(scene, "parent");
    CSRef<Probe> child = SceneObject::Create<Probe>(scene, "child");
    GiveCircle(*child, 0.5f, Layer::CampA);
    CSRef<SceneObject> holder = Named(scene, "holder");
    parent->parent(holder);
    child->parent(parent);
    parent->Destroy();
    EXPECT_TRUE(child->isDestroyed());
    EXPECT_TRUE(child->phyBody()->isDestroyed());
    EXPECT_EQ(scene->phyWorld()->world()->GetBodyCount(), 0);
    EXPECT_TRUE(holder->children().empty());
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"holder"}));
}

TEST(SceneObjectLifeTest, InstantiateMakesARootCopyWithTheWorldPlacement) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<Marker> parent = SceneObject::Create<Marker>(scene);
    CSRef<Marker> m = SceneObject::Create<Marker>(scene);
    m->name("mark");
    m->layer(Layer::CampA_Base);
    parent->position(V3(2, 0, 2));
    m->parent(parent);
    m->localPosition(V3(1, 0, 0));

    CSRef<Scene> target = CSNew<Scene>();
    scene->CloneTo(target);
    const std::vector<CSRef<Marker>> copies = target->FindSceneObjectsByType<Marker>();
    ASSERT_EQ(copies.size(), 2u);
    const CSRef<Marker>& copy = copies[1];
    EXPECT_EQ(copy->name(), "mark(Clone)");
    EXPECT_EQ(copy->layer(), Layer::CampA_Base);
    EXPECT_EQ(copy->position(), V3(3, 0, 2));
    EXPECT_EQ(copy->localPosition(), Fix64Vector3::zero);
    EXPECT_FALSE(copy->parent());
}

TEST(SceneObjectLifeTest, InstantiateOfAPlainObjectThrowsNamingTheKind) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> sobj = Named(scene, "o");
    EXPECT_THROW(scene->CloneTo(CSNew<Scene>()), std::logic_error); // a scene holding one cannot be copied
    try {
        sobj->Instantiate(scene);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("SceneObject"), std::string::npos);
    }
}

} // namespace
