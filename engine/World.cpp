#include "engine/World.h"

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Hooks may create objects into a scene that is being emptied; after this many rounds the rest is
// destroyed without hooks.
constexpr int kMaxDestroyRounds = 16;

const char* HookName(int hook) {
    static constexpr const char* kNames[] = {"Awake",      "OnEnable",  "Start",    "Update",
                                             "LateUpdate", "OnDisable", "OnDestroy"};
    return kNames[hook];
}

// The object and its descendants, parents first.
void CollectSubtree(GameObject& root, std::vector<Handle<GameObject>>& out) {
    out.emplace_back(std::static_pointer_cast<GameObject>(root.shared_from_this()));
    for (const auto& child : root.GetChildren()) {
        CollectSubtree(*child, out);
    }
}

} // namespace

void World::Invoke(Component& component, Hook hook) {
    try {
        switch (hook) {
        case Hook::Awake:
            component.Awake();
            break;
        case Hook::OnEnable:
            component.OnEnable();
            break;
        case Hook::Start:
            component.Start();
            break;
        case Hook::Update:
            component.Update();
            break;
        case Hook::LateUpdate:
            component.LateUpdate();
            break;
        case Hook::OnDisable:
            component.OnDisable();
            break;
        case Hook::OnDestroy:
            component.OnDestroy();
            break;
        }
    } catch (const std::exception& e) {
        Console::Error(std::string(HookName(static_cast<int>(hook))) + " of " + component.Describe() +
                       " failed: " + e.what());
    } catch (...) {
        Console::Error(std::string(HookName(static_cast<int>(hook))) + " of " + component.Describe() +
                       " failed");
    }
}

World::World(const Time& time)
    : mTime(time) {}

World::~World() = default;

template <class F>
void World::ForEachComponent(std::uint64_t limit, F&& visit) {
    // Buckets are map nodes and stay put when others are added; a bucket may grow while it is walked.
    for (auto& [order, bucket] : mComponents) {
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const std::shared_ptr<Component> component = bucket[i];
            if (component->mSequence <= limit) {
                visit(*component);
            }
        }
    }
}

namespace {

// Marks a pass as running; refuses a pass entered from inside another.
class PassScope {
public:
    explicit PassScope(bool& running)
        : mRunning(running)
        , mEntered(!running) {
        if (!mEntered) {
            Console::Error("World: a hook pass was entered again from inside a pass");
        }
        mRunning = true;
    }
    ~PassScope() {
        if (mEntered) {
            mRunning = false;
        }
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
    bool Entered() const { return mEntered; }

private:
    bool& mRunning;
    bool mEntered;
};

} // namespace

bool World::CanUpdate(const Component& c) {
    return c.mStarted && c.mEnableCalled && !c.IsDestroyed() && !c.IsBeingDestroyed();
}

void World::RunStartPass() {
    const PassScope scope(mInPass);
    if (!scope.Entered()) {
        return;
    }
    ForEachComponent(UINT64_MAX, [](Component& c) {
        if (!c.mStarted && c.mEnableCalled && !c.IsDestroyed() && !c.IsBeingDestroyed()) {
            c.mStarted = true;
            Invoke(c, Hook::Start);
        }
    });
}

void World::RunUpdatePass() {
    const PassScope scope(mInPass);
    if (!scope.Entered()) {
        return;
    }
    ForEachComponent(mLastSequence, [](Component& c) {
        if (CanUpdate(c)) {
            Invoke(c, Hook::Update);
        }
    });
}

void World::RunRoutinePass() {
    const PassScope scope(mInPass);
    if (!scope.Entered()) {
        return;
    }
    ForEachComponent(mLastSequence, [this](Component& c) {
        if (!c.IsDestroyed()) {
            c.mRoutines.Step(mTime);
        }
    });
}

void World::RunLateUpdatePass() {
    const PassScope scope(mInPass);
    if (!scope.Entered()) {
        return;
    }
    ForEachComponent(mLastSequence, [](Component& c) {
        if (CanUpdate(c)) {
            Invoke(c, Hook::LateUpdate);
        }
    });
}

std::size_t World::GetComponentCount() const {
    std::size_t count = 0;
    for (const auto& [order, bucket] : mComponents) {
        count += bucket.size();
    }
    return count;
}

void World::Register(const std::shared_ptr<Component>& component) {
    component->mSequence = ++mLastSequence;
    mComponents[component->mExecutionOrder].push_back(component);
}

SystemBase& World::SystemFor(const SystemType& type) {
    for (const auto& [key, system] : mSystems) {
        if (key == &type) {
            return *system;
        }
    }
    mSystems.emplace_back(&type, type.make());
    return *mSystems.back().second;
}

void World::JoinSystems(Component& component) {
    for (const SystemType* type : component.mSystemTypes) {
        SystemFor(*type).Add(component);
    }
}

void World::LeaveSystems(Component& component) {
    while (!component.mMemberships.empty()) {
        component.mMemberships.back().system->Remove(component);
    }
}

void World::ClearReferences(Component& component) {
    class ClearAll final : public ReferenceVisitor {
    protected:
        Decision Decide(const Object&) override { return {Action::Clear, nullptr}; }
    } clear;
    try {
        component.VisitReferences(clear);
    } catch (const std::exception& e) {
        Console::Error("VisitReferences of " + component.Describe() + " failed: " + e.what());
    } catch (...) {
        Console::Error("VisitReferences of " + component.Describe() + " failed");
    }
}

void World::Activate(Component& component) {
    const GameObject* owner = component.Owner();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || component.IsDestroyed()) {
        return;
    }
    if (!component.mAwoken) {
        component.mAwoken = true;
        Invoke(component, Hook::Awake);
    }
    // Awake may have disabled, deactivated or destroyed what it belongs to.
    owner = component.Owner();
    if (component.mEnabled && !component.mEnableCalled && owner != nullptr && owner->IsActiveInHierarchy() &&
        !component.IsDestroyed() && !component.IsBeingDestroyed()) {
        component.mEnableCalled = true;
        JoinSystems(component);
        Invoke(component, Hook::OnEnable);
    }
}

void World::Deactivate(Component& component) {
    if (component.mEnableCalled) {
        component.mEnableCalled = false;
        Invoke(component, Hook::OnDisable);
        LeaveSystems(component);
    }
}

void World::RefreshActivity(GameObject& object) {
    const GameObject* parent = object.GetParentObject();
    const bool active = object.mActiveSelf && (parent == nullptr || parent->mActiveInHierarchy);
    if (active == object.mActiveInHierarchy) {
        return;
    }
    object.mActiveInHierarchy = active;
    if (object.IsLive()) {
        const auto components = object.mComponents; // hooks may add or remove components
        for (const auto& component : components) {
            if (active) {
                Activate(*component);
            } else {
                Deactivate(*component);
                component->mRoutines.StopAll();
            }
        }
    }
    for (const auto& child : object.GetChildren()) {
        RefreshActivity(*child);
    }
}

void World::QueueDestroy(std::shared_ptr<Object> object) {
    mDestroyQueue.push_back(std::move(object));
}

void World::ProcessDestroyed() {
    // Hooks that run here may destroy more; the queue grows while it is walked.
    for (std::size_t i = 0; i < mDestroyQueue.size(); ++i) {
        const std::shared_ptr<Object> object = mDestroyQueue[i];
        if (auto* gameObject = dynamic_cast<GameObject*>(object.get())) {
            DestroyNow(*gameObject, true);
        } else if (auto* component = dynamic_cast<Component*>(object.get())) {
            DestroyNow(*component);
        }
    }
    mDestroyQueue.clear();
    Sweep();
}

void World::DestroySceneContents(Scene& scene) {
    for (int round = 0; round < kMaxDestroyRounds && !scene.mRoots.empty(); ++round) {
        for (const auto& root : scene.GetRootObjects()) {
            root->Destroy();
        }
        ProcessDestroyed();
    }
    if (!scene.mRoots.empty()) {
        Console::Error("World: objects kept appearing in the scene '" + scene.GetName() +
                       "' while it was emptied; the rest is destroyed without hooks");
        for (const auto& root : scene.GetRootObjects()) {
            DestroyNow(*root, false);
        }
        Sweep();
    }
}

void World::DestroyNow(GameObject& root, bool runHooks) {
    if (root.IsDestroyed()) {
        return;
    }
    std::vector<Handle<GameObject>> subtree;
    CollectSubtree(root, subtree);
    if (runHooks && root.IsLive()) {
        for (const auto& object : subtree) {
            const auto components = object->mComponents;
            for (const auto& component : components) {
                Deactivate(*component);
            }
        }
        for (const auto& object : subtree) {
            const auto components = object->mComponents;
            for (const auto& component : components) {
                if (component->mAwoken && !component->IsDestroyed()) {
                    Invoke(*component, Hook::OnDestroy);
                }
            }
        }
    }

    if (root.IsDestroyed()) {
        return; // a hook of the subtree destroyed it for good meanwhile
    }
    if (GameObject* parent = root.GetParentObject()) {
        std::erase_if(parent->mChildren, [&root](const auto& child) { return child.get() == &root; });
    } else if (root.mScene != nullptr) {
        root.mScene->RemoveRoot(root);
    }
    subtree.clear();
    CollectSubtree(root, subtree); // hooks may have added children
    for (const auto& object : subtree) {
        for (const auto& component : object->mComponents) {
            TearDown(*component);
        }
        object->mComponents.clear();
        object->mChildren.clear();
        object->mParent.reset();
        object->mScene = nullptr;
        object->mActiveInHierarchy = false;
        object->MarkDestroyed();
    }
}

void World::DestroyNow(Component& component) {
    if (component.IsDestroyed()) {
        return;
    }
    GameObject* owner = component.Owner();
    if (owner != nullptr && owner->IsLive()) {
        Deactivate(component);
        if (component.mAwoken && !component.IsDestroyed()) {
            Invoke(component, Hook::OnDestroy);
        }
    }
    if (component.IsDestroyed()) {
        return;
    }
    owner = component.Owner();
    if (owner != nullptr) {
        std::erase_if(owner->mComponents, [&component](const auto& c) { return c.get() == &component; });
    }
    TearDown(component);
}

void World::TearDown(Component& component) {
    component.mRoutines.Clear();
    component.mEnableCalled = false;
    LeaveSystems(component);
    component.MarkDestroyed();
    // Two destroyed components that hold each other would otherwise keep each other alive for good.
    ClearReferences(component);
    component.mGameObject.reset();
}

void World::Sweep() {
    if (mInPass) {
        return;
    }
    for (auto it = mComponents.begin(); it != mComponents.end();) {
        std::erase_if(it->second, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
        it = it->second.empty() && it->first != 0 ? mComponents.erase(it) : std::next(it);
    }
}

} // namespace engine
