#include "combat/physics/PhyWorld.h"

#include "combat/Scene.h"
#include "combat/SceneObject.h"
#include "combat/physics/Box2DHooks.h"
#include "combat/physics/PhyBody.h"
#include "foundation/Util.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

#include <cassert>
#include <exception>

namespace {

// The engine's default solver settings.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

void LogCurrentException() {
    Util::LogException(std::current_exception());
}

// The live PhyBody of a fixture's body, held for the time of a report.
CSRef<PhyBody> LivePhyBody(const b2Fixture* fixture) {
    if (fixture == nullptr) {
        return nullptr;
    }
    PhyBody* pb = PhyBody::FromBody(fixture->GetBody());
    if (pb == nullptr || pb->isDestroyed()) {
        return nullptr;
    }
    return CSWeakRef<PhyBody>(pb).lock();
}

} // namespace

// Hands the engine's reports to the PhyWorld; nothing thrown passes back into the engine.
class PhyWorld::ContactListener final : public b2ContactListener {
public:
    explicit ContactListener(PhyWorld* owner)
        : mOwner(owner) {}
    PhyWorld* owner() const { return mOwner; }

    void BeginContact(b2Contact* contact) override {
        try {
            mOwner->BeginContact(contact);
        } catch (...) {
            LogCurrentException();
        }
    }
    void EndContact(b2Contact* contact) override {
        try {
            mOwner->EndContact(contact);
        } catch (...) {
            LogCurrentException();
        }
    }

private:
    PhyWorld* mOwner;
};

PhyWorld::PhyWorld(Scene* scene)
    : mScene(scene)
    , mListener(std::make_unique<ContactListener>(this))
    , mWorld(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
    Box2DHooks::Prepare();
    mWorld->SetContactListener(mListener.get());
    // Nothing here gives a body a force or a torque (bodies are placed and given velocities), so
    // every body's force stays zero and the engine's clearing of all of them after each step is
    // skipped. Whatever comes to apply forces clears them itself (b2World::ClearForces).
    mWorld->SetAutoClearForces(false);
    // Room for a busy tick's deferred changes and walked objects, taken once with the world.
    constexpr std::size_t kRoom = 64;
    mPending.reserve(kRoom);
    mPendingSpare.reserve(kRoom);
    mWalkBuffer.reserve(kRoom);
}

PhyWorld::~PhyWorld() {
    // The engine frees its bodies with the world: the PhyBodys that still hold one let go of it.
    for (b2Body* b = mWorld->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (PhyBody* pb = PhyBody::FromBody(b)) {
            pb->ForgetBody();
        }
    }
}

CSRef<Scene> PhyWorld::scene() const {
    return mScene.lock();
}

PhyWorld* PhyWorld::Of(const b2World* world) {
    if (world == nullptr) {
        return nullptr;
    }
    const auto* listener = dynamic_cast<const ContactListener*>(world->GetContactManager().m_contactListener);
    return listener != nullptr ? listener->owner() : nullptr;
}

void PhyWorld::Step(Fix64 deltaTime) {
    // A hook or a report may drop the last owners of the scene and of this world.
    const CSRef<PhyWorld> keepAlive = CSRefTo(this);
    const CSRef<Scene> scene = mScene.lock();
    if (scene && scene->beforStepHookCount() > 0) {
        Walk(*scene, false);
    }
    ++mBusy;
    try {
        // A body whose type changed since the last step (movers and ammunition turn dynamic before
        // it and static after it, which ends their contacts) is only marked for the pair search. The
        // engine runs that search before the collision pass only when some body was placed or made;
        // running it every step makes the pairs that touch at the step's start, and so their begin
        // reports, independent of what else moved in the tick.
        const_cast<b2ContactManager&>(mWorld->GetContactManager()).FindNewContacts();
        mWorld->Step(deltaTime.AsFloat(), kVelocityIterations, kPositionIterations);
    } catch (...) {
        LogCurrentException();
    }
    --mBusy;
    Flush();
    if (scene && !scene->isDestroyed()) {
        Walk(*scene, true);
    }
}

void PhyWorld::Walk(Scene& scene, bool afterStep) {
    // Only the objects with something to do are held for the walk: before the step the kinds with a
    // hook, after it also every object whose body the engine may have moved. An object skipped
    // here would have done nothing: its body is missing or static, and it has no hook.
    // The tests read the members in place (by slot, so in set order); only a visited one is held.
    // The scene's byte per slot says which objects take part, so the others are not even read.
    std::vector<CSRef<SceneObject>> objects = std::exchange(mWalkBuffer, {});
    objects.clear();
    const std::vector<SceneObject*>& slots = scene.sceneObjectSlots();
    const std::vector<std::uint8_t>& walks = scene.slotWalks();
    const std::uint8_t wanted = afterStep ? Scene::kWalksAfterStep : Scene::kWalksBeforeStep;
    for (std::size_t i = 0; i < slots.size(); ++i) {
#ifndef NDEBUG
        // The flags the body component keeps say what the body itself says, and the scene's bytes
        // what the objects say.
        if (const SceneObject* s = slots[i]; s != nullptr) {
            assert(s->hasBody() == (s->phyBody() != nullptr && s->phyBody()->body() != nullptr));
            assert(s->hasMovableBody() == (s->hasBody() && !s->phyBody()->IsStatic()));
            assert(walks[i] == Scene::WalksOf(*s));
        }
#endif
        if ((walks[i] & wanted) == 0) {
            continue;
        }
        SceneObject* sobj = slots[i];
        if (sobj == nullptr || sobj->isDestroyed()) {
            continue;
        }
        if (CSRef<SceneObject> held = CSRefTo(sobj); held) {
            objects.push_back(std::move(held));
        }
    }
    const std::uint64_t version = scene.sceneObjectsVersion();
    for (const CSRef<SceneObject>& sobj : objects) {
        if (!sobj) {
            continue; // left the scene during this walk
        }
        const CSRef<PhyBody>& pb = sobj->phyBody();
        if (!pb) {
            continue;
        }
        if (afterStep) {
            pb->AfterWorldStep(*sobj);
        } else {
            pb->BeforWorldStep(*sobj);
        }
    }
    if (scene.sceneObjectsVersion() != version) {
        Util::LogError(std::string("scene objects joined or left the scene during the ") +
                       (afterStep ? "after" : "before") + "-step walk; new ones wait for the next tick");
    }
    objects.clear();
    mWalkBuffer = std::move(objects);
}

void PhyWorld::Flush() {
    while (mBusy == 0 && !mPending.empty()) {
        // The two lists trade places, so neither gives up its room: queuing stays allocation-free.
        std::vector<std::function<void()>> changes = std::exchange(mPending, std::move(mPendingSpare));
        mPending.clear();
        for (std::function<void()>& change : changes) {
            ++mBusy;
            try {
                change();
            } catch (...) {
                LogCurrentException();
            }
            --mBusy;
        }
        changes.clear();
        mPendingSpare = std::move(changes);
    }
    if (mBusy == 0 && mClearRequested) {
        mClearRequested = false;
        ClearWorld();
    }
}

void PhyWorld::ClearWorld() {
    ++mBusy;
    b2Body* b = mWorld->GetBodyList();
    while (b != nullptr) {
        b2Body* next = b->GetNext();
        if (PhyBody* pb = PhyBody::FromBody(b)) {
            pb->ForgetBody();
        }
        b->GetUserData().pointer = 0;
        mWorld->DestroyBody(b);
        b = next;
    }
    --mBusy;
    // Whatever the reports of the clearing asked for concerns bodies that are gone.
    mPending.clear();
}

void PhyWorld::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (mBusy > 0) {
        mClearRequested = true;
    } else {
        ClearWorld();
    }
    mHandlersOn = false;
    CSObject::Destroy();
}

bool PhyWorld::BeginContact(b2Contact* contact) {
    if (!mHandlersOn) {
        return true;
    }
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (const CSRef<PhyBody> pa = LivePhyBody(a)) {
        pa->_BeginContact(contact, b);
    }
    // Side B is looked up after side A's report, which may have destroyed it.
    if (const CSRef<PhyBody> pb = LivePhyBody(b)) {
        pb->_BeginContact(contact, a);
    }
    return true;
}

void PhyWorld::EndContact(b2Contact* contact) {
    if (!mHandlersOn) {
        return;
    }
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (const CSRef<PhyBody> pa = LivePhyBody(a)) {
        pa->_EndContact(contact, b);
    }
    if (const CSRef<PhyBody> pb = LivePhyBody(b)) {
        pb->_EndContact(contact, a);
    }
}
