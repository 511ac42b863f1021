#pragma once

// Component: behaviour attached to a GameObject. Game code derives from it and overrides the hooks it
// needs; the engine calls them in this order over a component's life:
//
//   Awake        once, when the component exists on an object that is active in the hierarchy (at once in
//                AddComponent or Instantiate, or later when the object first becomes active)
//   OnEnable     each time it becomes enabled and active in the hierarchy (right after Awake the first time)
//   Start        once, before its first Update: in the Start pass of the next frame (or of the running frame,
//                when it was enabled before that frame's Update pass)
//   Update       every frame, while enabled and active
//   (routines)   its routines, after every component's Update
//   LateUpdate   every frame, after all routines
//   OnDisable    each time it stops being enabled or active, and before OnDestroy
//   OnDestroy    once, at the end of the frame in which it or its object was destroyed (only if it awoke)
//
// After Destroy, a component gets no OnEnable, Start, Update, routine step or LateUpdate any more.
// An exception thrown by a hook is logged with the component's name and the frame goes on.
//
// The enabled flag belongs to the component; the active flag to its object. Disabling a component stops
// its hooks but not its routines; deactivating or destroying the object stops both.
//
// Components are copied when their object is cloned (GameObject::Instantiate), through their copy
// constructor. A component that holds handles to other engine objects shows them to the engine in
// VisitReferences: a clone then points at the cloned objects, and a destroyed component lets go of what it
// held. A component type that cannot be copied is left out of clones.
//
// Engine component types name the systems they belong to (JoinsSystem); the engine adds a component to
// them when it becomes enabled and active and removes it when that ends. A type may give its Update and
// LateUpdate a place before or after the others with `static constexpr int kExecutionOrder` (lower first,
// 0 by default; creation order among equals).

#include "engine/ComponentSystem.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    // The object this component is attached to; empty once the component is destroyed.
    Handle<GameObject> GetGameObject() const;
    // The object's transform. Throws std::logic_error on a destroyed component.
    Transform& GetTransform() const;
    // The object's name (empty once destroyed).
    const std::string& GetName() const;
    // "Type on 'object'", for log lines.
    std::string Describe() const;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // Removes this component at the end of the frame.
    void Destroy();

    // Shorthands for the same operations on the object.
    template <class T>
    Handle<T> GetComponent() const;
    template <class T>
    Handle<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Handle<T> GetComponentInParent() const;

    // Starts a routine on this component and runs its first step at once. Refused (logged, empty handle)
    // when the object is inactive or being destroyed. `name` serves StopCoroutine(name).
    std::shared_ptr<Coroutine> StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const std::shared_ptr<Coroutine>& coroutine);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

protected:
    Component();
    // Copies the enabled flag; the copy starts its own life (no hooks run, no routines).
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Shows every Handle this component holds to `visit`. Called on a fresh clone after the whole hierarchy
    // was copied and before any hook of the clone runs, and on a destroyed component after its OnDestroy.
    virtual void VisitReferences(ReferenceVisitor& visit) { static_cast<void>(visit); }

    // Names a system this component type belongs to; called from the type's constructor.
    // A copy constructor may name them again after the copied list: each system is joined once.
    template <class S>
    void JoinsSystem() {
        const SystemType* type = &SystemTypeOf<S>();
        for (const SystemType* joined : mSystemTypes) {
            if (joined == type) {
                return;
            }
        }
        mSystemTypes.push_back(type);
    }

private:
    friend class GameObject;
    friend class SystemBase;
    friend class World;
    using Cloner = std::shared_ptr<Component> (*)(const Component&);

    bool IsBeingDestroyed() const;
    GameObject* Owner() const;

    std::weak_ptr<GameObject> mGameObject; // the owner holds this component; cleared when destroyed
    Cloner mCloner = nullptr;              // set by AddComponent<T>
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnableCalled = false; // OnEnable ran and OnDisable has not since
    bool mStarted = false;
    bool mDestroyPending = false;
    int mExecutionOrder = 0;     // set by AddComponent<T> from T::kExecutionOrder
    std::uint64_t mSequence = 0; // when the world took it in; later arrivals skip the running pass
    std::vector<const SystemType*> mSystemTypes;
    struct Membership {
        SystemBase* system;
        std::size_t index;
    };
    std::vector<Membership> mMemberships;
    RoutineRunner mRoutines{*this};
};

} // namespace engine

#include "engine/GameObject.h" // the GetComponent shorthands need the complete GameObject
