#pragma once

// World: the engine's bookkeeping of live components. It runs the per-frame hook passes, keeps the
// end-of-frame destruction queue, applies the lifecycle rules of Component (engine/Component.h) when
// objects are created, activated, deactivated and destroyed, and holds the component systems
// (engine/ComponentSystem.h). Game code reaches it only through GameObject and Component.
//
// The hook passes visit components by execution order (Component's kExecutionOrder), then creation order.
// Components that join while a pass runs are left out of that pass (Start excepted), and start in the
// next frame.

#include "engine/ComponentSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
class Time;

class World {
public:
    explicit World(const Time& time);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Time& GetTime() const { return mTime; }

    // The frame's hook passes, in the engine's phase order.
    // Start: components enabled before or during this pass start in it.
    void RunStartPass();
    void RunUpdatePass();
    // One step of every component's routines.
    void RunRoutinePass();
    void RunLateUpdatePass();
    // Runs the end-of-frame destruction of everything destroyed so far (including what the hooks destroy
    // meanwhile), then forgets destroyed components.
    void ProcessDestroyed();
    // Destroys every root of `scene` at once, repeating while hooks keep creating objects there.
    void DestroySceneContents(Scene& scene);

    // The one system of type S (made on first use).
    template <class S>
    S& GetSystem() {
        return static_cast<S&>(SystemFor(SystemTypeOf<S>()));
    }

    // Live components, for diagnostics and tests.
    std::size_t GetComponentCount() const;

private:
    friend class Component;
    friend class GameObject;

    enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy };
    static void Invoke(Component& component, Hook hook);
    static bool CanUpdate(const Component& component);

    // A component that joined an object of a live scene.
    void Register(const std::shared_ptr<Component>& component);
    // Awake (first time) and OnEnable for a component whose object is active in the hierarchy.
    void Activate(Component& component);
    void Deactivate(Component& component);
    // Recomputes the active-in-hierarchy flag of `object` and its subtree and runs the resulting hooks.
    void RefreshActivity(GameObject& object);

    SystemBase& SystemFor(const SystemType& type);
    void JoinSystems(Component& component);
    static void LeaveSystems(Component& component);
    // Lets go of every handle a destroyed component holds.
    static void ClearReferences(Component& component);

    void QueueDestroy(std::shared_ptr<Object> object);
    // The end-of-frame destruction of one subtree; without hooks only when a scene cannot be emptied.
    void DestroyNow(GameObject& root, bool runHooks);
    void DestroyNow(Component& component);
    static void TearDown(Component& component);
    void Sweep();

    // Calls `visit` for every component taken in up to `limit`, by execution order, then creation order.
    template <class F>
    void ForEachComponent(std::uint64_t limit, F&& visit);

    const Time& mTime;
    // Declared before the components, so that components freed with the world still find their systems.
    std::vector<std::pair<const SystemType*, std::unique_ptr<SystemBase>>> mSystems;
    std::map<int, std::vector<std::shared_ptr<Component>>> mComponents; // by execution order; creation order
    std::vector<std::shared_ptr<Object>> mDestroyQueue;
    std::uint64_t mLastSequence = 0;
    bool mInPass = false;
};

} // namespace engine
