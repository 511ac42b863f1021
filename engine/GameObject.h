#pragma once

// GameObject: a named node of a scene. It has a transform, a parent and ordered children, an active
// flag, a layer and a list of components.
//
// Every object lives in a scene: a loaded scene, the persistent scene of objects that survive scene
// loads (DontDestroyOnLoad), or the inert scene of prefab templates (engine/Resources.h), where no hook
// ever runs. A child is always in its root's scene.
//
// Destroy is deferred to the end of the frame, when OnDisable and OnDestroy run for the whole subtree
// and the object is detached; from then on every Handle to it tests as null.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    // A new root object in the scene that is being built, or else the active scene.
    static Handle<GameObject> Create(std::string name);
    // A new child of `parent` (in the parent's scene) at the parent's origin.
    static Handle<GameObject> Create(std::string name, const Handle<GameObject>& parent);
    // A copy of `original` and its whole subtree, components included. References that the copied
    // components hold into the original subtree are remapped to the copies (Component::VisitReferences);
    // references elsewhere are kept. The copy is named "<name>(Clone)". With a parent it keeps the
    // original's local pose under that parent; without one it becomes a root at the original's world pose
    // in the scene being built or the active scene. Awake and OnEnable run once the whole copy exists.
    static Handle<GameObject> Instantiate(const Handle<GameObject>& original,
                                          const Handle<GameObject>& parent = nullptr);
    // The first active object with this name in the loaded and persistent scenes. A name holding '/' is a
    // path from a root object ("Canvas/Panel/Button"; a leading '/' is allowed).
    static Handle<GameObject> Find(std::string_view nameOrPath);

    GameObject(PassKey, std::string name, Scene& scene);
    ~GameObject() override;

    const std::string& GetName() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    // The names from the root down to this object, joined with '/': "Canvas/Panel/Button".
    std::string GetPath() const;

    bool IsActiveSelf() const { return mActiveSelf; }
    // Active itself and under active parents.
    bool IsActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    // 0 to 31; anything else is refused with an error.
    int GetLayer() const { return mLayer; }
    void SetLayer(int layer);

    Transform& GetTransform() { return mTransform; }
    const Transform& GetTransform() const { return mTransform; }

    // The scene this object is in; null once destroyed.
    Scene* GetScene() const { return mScene; }

    Handle<GameObject> GetParent() const;
    GameObject* GetParentObject() const { return mParent.lock().get(); }
    // Moves this object under `parent` (a null parent makes it a root of its scene), as the last child.
    // With `worldPositionStays` the world pose is kept, otherwise the local pose. Refused with an error when
    // it would make a cycle, when either object is destroyed, or across prefab templates and live scenes.
    void SetParent(const Handle<GameObject>& parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const { return mChildren.size(); }
    // The place among the parent's children (or the scene's roots), which sets the drawing order of
    // objects on the same sorting keys: earlier siblings are drawn first.
    std::size_t GetSiblingIndex() const;
    // Moves this object to `index` among its siblings (past the end means last).
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Handle<GameObject> GetChild(std::size_t index) const;
    std::vector<Handle<GameObject>> GetChildren() const;
    // A descendant by a relative path of child names ("Panel/Button"), inactive ones included.
    Handle<GameObject> FindChild(std::string_view path) const;

    // Adds a component of type T constructed from `args`. On an active object of a loaded scene its Awake
    // and OnEnable run before this returns.
    template <class T, class... Args>
    Handle<T> AddComponent(Args&&... args);
    // The first component of type T (or derived from it), enabled or not.
    template <class T>
    Handle<T> GetComponent() const;
    template <class T>
    std::vector<Handle<T>> GetComponents() const;
    // Calls `visit` (with a T&) for each live component of type T (or derived from it), in order, without
    // gathering them (for passes over many objects a frame); `visit` adds and removes no component here.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const;
    // On this object or its descendants, depth first; inactive objects only when asked.
    template <class T>
    Handle<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // On this object or its ancestors, nearest first.
    template <class T>
    Handle<T> GetComponentInParent() const;

    // Destroys this object and its subtree at the end of the frame.
    void Destroy();
    // Keeps this root object (and its subtree) across single scene loads. Only root objects can be kept:
    // for a child a warning is logged and nothing changes.
    void DontDestroyOnLoad();
    // Destroy was called on this object or an ancestor and the end of the frame has not come yet.
    bool IsBeingDestroyed() const;

private:
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class World;

    Handle<GameObject> Self() {
        return Handle<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this()));
    }
    bool AttachComponent(const std::shared_ptr<Component>& component);
    void SetSceneOfSubtree(Scene* scene);
    bool IsLive() const;
    // Recomputes the pending-destroy flag of this subtree from its own Destroy calls and its parent's.
    void RefreshPendingDestroy();
    std::vector<std::shared_ptr<GameObject>>& Siblings();

    std::string mName;
    Scene* mScene;
    std::weak_ptr<GameObject> mParent;
    std::vector<std::shared_ptr<GameObject>> mChildren;
    std::vector<std::shared_ptr<Component>> mComponents;
    Transform mTransform{*this};
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyPending = false; // Destroy was called on this object
    bool mPendingDestroy = false; // on this object or an ancestor, until the end of the frame
};

template <class T, class... Args>
Handle<T> GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (requires { T::kExecutionOrder; }) {
        component->mExecutionOrder = T::kExecutionOrder;
    }
    if constexpr (std::is_copy_constructible_v<T>) {
        component->mCloner = [](const Component& original) -> std::shared_ptr<Component> {
            return std::make_shared<T>(static_cast<const T&>(original));
        };
    }
    if (!AttachComponent(component)) {
        return nullptr;
    }
    return Handle<T>(std::move(component));
}

template <class T>
Handle<T> GameObject::GetComponent() const {
    for (const auto& component : mComponents) {
        if (auto typed = std::dynamic_pointer_cast<T>(component); typed && !component->IsDestroyed()) {
            return Handle<T>(std::move(typed));
        }
    }
    return nullptr;
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponents() const {
    std::vector<Handle<T>> found;
    for (const auto& component : mComponents) {
        if (auto typed = std::dynamic_pointer_cast<T>(component); typed && !component->IsDestroyed()) {
            found.emplace_back(std::move(typed));
        }
    }
    return found;
}

template <class T, class Visit>
void GameObject::ForEachComponent(Visit&& visit) const {
    for (const auto& component : mComponents) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->IsDestroyed()) {
            visit(*typed);
        }
    }
}

template <class T>
Handle<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) {
        return nullptr;
    }
    if (auto own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : mChildren) {
        if (auto found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Handle<T>> found;
    if (!includeInactive && !mActiveInHierarchy) {
        return found;
    }
    found = GetComponents<T>();
    for (const auto& child : mChildren) {
        auto more = child->GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

template <class T>
Handle<T> GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object != nullptr; object = object->GetParentObject()) {
        if (auto found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
Handle<T> Component::GetComponent() const {
    const GameObject* owner = Owner();
    return owner != nullptr ? owner->GetComponent<T>() : nullptr;
}

template <class T>
Handle<T> Component::GetComponentInChildren(bool includeInactive) const {
    const GameObject* owner = Owner();
    return owner != nullptr ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}

template <class T>
Handle<T> Component::GetComponentInParent() const {
    const GameObject* owner = Owner();
    return owner != nullptr ? owner->GetComponentInParent<T>() : nullptr;
}

} // namespace engine
