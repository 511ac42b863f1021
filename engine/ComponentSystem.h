#pragma once

// Component systems: per-type sets of the components that are enabled and active. A component joins the
// systems its type names (Component::JoinsSystem) when the engine enables it and leaves them when the
// engine disables or destroys it; game code never calls the joins itself. A system may be walked while
// members join or leave: a member that leaves is skipped, one that joins is seen from the next walk on.
//
// The world makes one system of each type on first use (World::GetSystem).

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class SystemBase {
public:
    SystemBase() = default;
    virtual ~SystemBase();
    SystemBase(const SystemBase&) = delete;
    SystemBase& operator=(const SystemBase&) = delete;

    // Members now.
    std::size_t GetCount() const { return mCount; }

protected:
    // Called right after a component joins and right before it leaves.
    virtual void OnJoin(Component& member) { static_cast<void>(member); }
    virtual void OnLeave(Component& member) { static_cast<void>(member); }

    // Calls `visit(member)` for every member present at the start, skipping those that leave meanwhile.
    template <class F>
    void Walk(F&& visit) {
        ++mWalking;
        const std::size_t count = mMembers.size();
        try {
            for (std::size_t i = 0; i < count; ++i) {
                if (Component* member = mMembers[i]) {
                    visit(*member);
                }
            }
        } catch (...) {
            EndWalk();
            throw;
        }
        EndWalk();
    }

private:
    friend class Component;
    friend class World;

    void Add(Component& member);
    void Remove(Component& member);
    // Removes a member without OnLeave (it is being freed).
    void Forget(Component& member);
    // Forgets every member without calling OnLeave (the world is going away).
    void Abandon();
    void EndWalk();
    void Compact();

    std::vector<Component*> mMembers; // join order; null where a member left during a walk
    std::size_t mCount = 0;
    int mWalking = 0;
    bool mHoles = false;
};

// A system whose members are components of type T (or derived from it).
template <class T>
class ComponentSystem : public SystemBase {
public:
    template <class F>
    void ForEach(F&& visit) {
        Walk([&visit](Component& member) { visit(static_cast<T&>(member)); });
    }
};

// How the world makes and tells apart the systems of one type.
struct SystemType {
    const std::type_info& type;
    std::unique_ptr<SystemBase> (*make)();
};

template <class S>
const SystemType& SystemTypeOf() {
    static const SystemType kType{typeid(S), []() -> std::unique_ptr<SystemBase> {
                                      return std::make_unique<S>();
                                  }};
    return kType;
}

} // namespace engine
