#pragma once

// PhyWorld: the physics engine world (Box2D) of one scene, stepped once per logic tick.
//
// Step(deltaTime):
//   1. every live scene object, in the scene's order, gets OnBeforPhysicStep (only kinds that
//      declare the hook are visited: the default does nothing);
//   2. the engine steps once by deltaTime as a float; every contact report of the tick (and so every
//      hit of flying ammunition) happens inside this call;
//   3. every live scene object, in order: a body that is not static and is awake is copied back
//      (OnPhyPositionChangedSync), then OnAfterPhysicStep.
// A failure in any hook, the copy-back included, is logged and the walk goes on. Objects that join
// the scene during a walk are left for the next tick and objects that leave it are skipped; both are
// logged, because hooks are not meant to change the scene.
//
// The engine must not be changed while it steps or while it reports contacts: it stops the process
// on a body destroyed, retyped or moved then. Every change of a body made through PhyBody goes
// through Change(): it runs at once when the engine is idle, and otherwise right after the engine
// call that is running, in the order the changes were asked for. Destroying the world itself during
// a step is deferred the same way, to the end of the step.

#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"

#include <box2d/b2_world.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Scene;
class SceneObject;

class PhyWorld : public CSObject {
public:
    // Made by the Scene constructor: an empty world without gravity.
    explicit PhyWorld(Scene* scene);
    ~PhyWorld() override;

    CSRef<Scene> scene() const;
    // The engine world: for making bodies and casting rays. It stays valid (empty once destroyed)
    // as long as this object.
    b2World* world() const { return mWorld.get(); }

    void Step(Fix64 deltaTime);
    // Removes every body and stops the contact reports (at the end of the step when stepping).
    void Destroy() override;

    // The engine's contact reports; nothing else calls them.
    bool BeginContact(b2Contact* contact);
    void EndContact(b2Contact* contact);

    // The PhyWorld whose engine world this is; nullptr for a world made elsewhere.
    static PhyWorld* Of(const b2World* world);

    // True while the engine steps or runs a change that may report contacts.
    bool isBusy() const { return mBusy > 0; }
    // Runs `change` now, or queues it until the running engine call has returned.
    template <typename F>
    void Change(F&& change);

private:
    class ContactListener;
    void Flush();
    void ClearWorld();
    void Walk(Scene& scene, bool afterStep);

    CSWeakRef<Scene> mScene;
    // Declared before the world, so the world (which may still point at it) goes first.
    std::unique_ptr<ContactListener> mListener;
    std::unique_ptr<b2World> mWorld;
    bool mHandlersOn = true;
    int mBusy = 0;
    bool mClearRequested = false;
    std::vector<std::function<void()>> mPending;
    std::vector<std::function<void()>> mPendingSpare;
    std::vector<CSRef<SceneObject>> mWalkBuffer;
};

template <typename F>
void PhyWorld::Change(F&& change) {
    if (mBusy > 0) {
        mPending.emplace_back(std::forward<F>(change));
        return;
    }
    ++mBusy;
    struct Leave {
        PhyWorld* world;
        ~Leave() { --world->mBusy; }
    };
    {
        const Leave leave{this};
        change();
    }
    Flush();
}
