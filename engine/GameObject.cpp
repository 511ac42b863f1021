#include "engine/GameObject.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/TypeName.h"
#include "engine/World.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

// Splits "a/b/c" into its parts; empty when any part is empty.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty()) {
            return {};
        }
        parts.push_back(part);
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

Handle<GameObject> FindActive(const std::vector<Handle<GameObject>>& objects, std::string_view name) {
    for (const auto& object : objects) {
        if (!object->IsActiveInHierarchy()) {
            continue;
        }
        if (object->GetName() == name) {
            return object;
        }
        if (auto found = FindActive(object->GetChildren(), name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Points references into the copied subtree at the copies.
class CloneRemap final : public ReferenceVisitor {
public:
    void Add(const Object* original, std::shared_ptr<Object> copy) {
        mCopies.emplace_back(original, std::move(copy));
    }
    void Seal() {
        std::sort(mCopies.begin(), mCopies.end(),
                  [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    }

protected:
    Decision Decide(const Object& target) override {
        const auto it = std::lower_bound(
            mCopies.begin(), mCopies.end(), &target,
            [](const auto& entry, const Object* key) { return std::less<>()(entry.first, key); });
        if (it != mCopies.end() && it->first == &target) {
            return {Action::Replace, it->second};
        }
        return {};
    }

private:
    std::vector<std::pair<const Object*, std::shared_ptr<Object>>> mCopies; // sorted by original
};

// Finds references that still point into a prefab template after a copy was made of it (a component of
// the template that was left out, or a copy of another type).
class TemplateReferenceCheck final : public ReferenceVisitor {
public:
    explicit TemplateReferenceCheck(const GameObject& root) { Collect(root); }
    bool Found() const { return mFound; }
    void Reset() { mFound = false; }

protected:
    Decision Decide(const Object& target) override {
        if (std::binary_search(mTemplate.begin(), mTemplate.end(), &target, std::less<>())) {
            mFound = true;
        }
        return {};
    }

private:
    void Collect(const GameObject& object) {
        mTemplate.push_back(&object);
        for (const auto& component : object.GetComponents<Component>()) {
            mTemplate.push_back(component.Get());
        }
        for (const auto& child : object.GetChildren()) {
            Collect(*child);
        }
        std::sort(mTemplate.begin(), mTemplate.end(), std::less<>());
    }

    std::vector<const Object*> mTemplate;
    bool mFound = false;
};

GameObject::GameObject(PassKey, std::string name, Scene& scene)
    : mName(std::move(name))
    , mScene(&scene) {}

GameObject::~GameObject() = default;

Handle<GameObject> GameObject::Create(std::string name) {
    return Engine::Current().GetSceneManager().GetCreationScene().CreateObject(std::move(name));
}

Handle<GameObject> GameObject::Create(std::string name, const Handle<GameObject>& parent) {
    if (!parent) {
        Console::Error("GameObject.Create: the parent of '" + name + "' is missing or destroyed");
        return nullptr;
    }
    Handle<GameObject> object = parent->mScene->CreateObject(std::move(name));
    object->SetParent(parent, false);
    return object;
}

std::string GameObject::GetPath() const {
    // Measured first, then written from the end: one allocation whatever the depth.
    std::size_t length = mName.size();
    for (const GameObject* at = GetParentObject(); at != nullptr; at = at->GetParentObject()) {
        length += at->mName.size() + 1;
    }
    std::string path(length, '/');
    std::size_t end = length;
    for (const GameObject* at = this; at != nullptr; at = at->GetParentObject()) {
        end -= at->mName.size();
        path.replace(end, at->mName.size(), at->mName);
        if (end > 0) {
            --end; // the separator, already in place
        }
    }
    return path;
}

bool GameObject::IsLive() const {
    return mScene != nullptr && mScene->IsLive();
}

bool GameObject::IsBeingDestroyed() const {
    return mPendingDestroy;
}

void GameObject::RefreshPendingDestroy() {
    const GameObject* parent = GetParentObject();
    const bool pending = mDestroyPending || (parent != nullptr && parent->mPendingDestroy);
    if (pending == mPendingDestroy) {
        return;
    }
    mPendingDestroy = pending;
    for (const auto& child : mChildren) {
        child->RefreshPendingDestroy();
    }
}

std::vector<std::shared_ptr<GameObject>>& GameObject::Siblings() {
    if (GameObject* parent = GetParentObject()) {
        return parent->mChildren;
    }
    return mScene->mRoots;
}

std::size_t GameObject::GetSiblingIndex() const {
    if (IsDestroyed() || mScene == nullptr) {
        return 0;
    }
    const auto& siblings = const_cast<GameObject*>(this)->Siblings();
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto& sibling) { return sibling.get() == this; });
    return static_cast<std::size_t>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (IsDestroyed() || mScene == nullptr) {
        return;
    }
    auto& siblings = Siblings();
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto& sibling) { return sibling.get() == this; });
    if (it == siblings.end()) {
        return;
    }
    const auto from = static_cast<std::size_t>(it - siblings.begin());
    const std::size_t to = std::min(index, siblings.size() - 1);
    if (from < to) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    siblings.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(to),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) {
        return;
    }
    mActiveSelf = active;
    if (mScene != nullptr) {
        mScene->mWorld.RefreshActivity(*this);
    }
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Console::Error("GameObject.SetLayer: layer " + std::to_string(layer) + " of '" + mName +
                       "' is outside 0 to 31; it stays " + std::to_string(mLayer));
        return;
    }
    mLayer = layer;
}

Handle<GameObject> GameObject::GetParent() const {
    return Handle<GameObject>(mParent.lock());
}

void GameObject::SetParent(const Handle<GameObject>& parent, bool worldPositionStays) {
    if (IsDestroyed() || (parent.Get() != nullptr && !parent)) {
        Console::Error("GameObject.SetParent: '" + mName + "' or its new parent is destroyed");
        return;
    }
    GameObject* newParent = parent.Get();
    GameObject* oldParent = GetParentObject();
    if (newParent == oldParent) {
        return;
    }
    if (newParent != nullptr) {
        for (const GameObject* p = newParent; p != nullptr; p = p->GetParentObject()) {
            if (p == this) {
                Console::Error("GameObject.SetParent: '" + newParent->mName + "' is '" + mName +
                               "' or one of its descendants; the parent stays");
                return;
            }
        }
        if (newParent->IsLive() != IsLive()) {
            Console::Error("GameObject.SetParent: '" + mName + "' and '" + newParent->mName +
                           "' are not both templates or both in live scenes; the parent stays");
            return;
        }
    }

    const Vector3 worldPosition = mTransform.GetPosition();
    const Quaternion worldRotation = mTransform.GetRotation();
    const Vector3 worldScale = mTransform.GetLossyScale();

    const auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    if (oldParent != nullptr) {
        std::erase(oldParent->mChildren, self);
    } else {
        mScene->RemoveRoot(*this);
    }
    if (newParent != nullptr) {
        mParent = parent.Shared();
        newParent->mChildren.push_back(self);
        SetSceneOfSubtree(newParent->mScene);
    } else {
        mParent.reset();
        mScene->AddRoot(self);
    }

    if (worldPositionStays) {
        mTransform.SetPosition(worldPosition);
        mTransform.SetRotation(worldRotation);
        const Vector3 parentScale =
            newParent != nullptr ? newParent->mTransform.GetLossyScale() : Vector3::One();
        const auto divide = [](float value, float by) {
            return by != 0.0f ? value / by : value;
        };
        mTransform.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                  divide(worldScale.z, parentScale.z)});
    }
    mTransform.MarkDirty();
    RefreshPendingDestroy();
    mScene->mWorld.RefreshActivity(*this);
}

Handle<GameObject> GameObject::GetChild(std::size_t index) const {
    return index < mChildren.size() ? Handle<GameObject>(mChildren[index]) : nullptr;
}

std::vector<Handle<GameObject>> GameObject::GetChildren() const {
    return std::vector<Handle<GameObject>>(mChildren.begin(), mChildren.end());
}

Handle<GameObject> GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    std::shared_ptr<GameObject> found;
    for (const std::string_view part : SplitPath(path)) {
        const auto it = std::find_if(current->mChildren.begin(), current->mChildren.end(),
                                     [part](const auto& child) { return child->mName == part; });
        if (it == current->mChildren.end()) {
            return nullptr;
        }
        found = *it;
        current = found.get();
    }
    return Handle<GameObject>(found);
}

Handle<GameObject> GameObject::Find(std::string_view nameOrPath) {
    SceneManager& scenes = Engine::Current().GetSceneManager();
    std::vector<Handle<GameObject>> roots;
    for (Scene* scene : scenes.GetLoadedScenes()) {
        const auto sceneRoots = scene->GetRootObjects();
        roots.insert(roots.end(), sceneRoots.begin(), sceneRoots.end());
    }
    const auto persistentRoots = scenes.GetPersistentScene().GetRootObjects();
    roots.insert(roots.end(), persistentRoots.begin(), persistentRoots.end());

    if (nameOrPath.find('/') == std::string_view::npos) {
        return FindActive(roots, nameOrPath);
    }
    if (nameOrPath.starts_with('/')) {
        nameOrPath.remove_prefix(1);
    }
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (const auto& root : roots) {
        if (root->mName != rootName || !root->mActiveInHierarchy) {
            continue;
        }
        Handle<GameObject> found = rest.empty() ? root : root->FindChild(rest);
        if (found && found->mActiveInHierarchy) {
            return found;
        }
    }
    return nullptr;
}

void GameObject::SetSceneOfSubtree(Scene* scene) {
    mScene = scene;
    for (const auto& child : mChildren) {
        child->SetSceneOfSubtree(scene);
    }
}

bool GameObject::AttachComponent(const std::shared_ptr<Component>& component) {
    if (IsDestroyed() || mScene == nullptr) {
        const Component& rejected = *component;
        Console::Error("AddComponent: '" + mName + "' is destroyed; no " + TypeName(typeid(rejected)) +
                       " is added");
        return false;
    }
    component->mGameObject = std::static_pointer_cast<GameObject>(shared_from_this());
    mComponents.push_back(component);
    if (IsLive()) {
        mScene->mWorld.Register(component);
        if (mActiveInHierarchy) {
            mScene->mWorld.Activate(*component);
        }
    }
    return true;
}

void GameObject::Destroy() {
    if (IsDestroyed() || mDestroyPending || mScene == nullptr) {
        return;
    }
    mDestroyPending = true;
    // The whole subtree is marked once here, so that the per-frame tests need not walk ancestors; routines
    // end with the call, not at the end of the frame.
    const auto markSubtree = [](GameObject& object, auto& self) -> void {
        object.mPendingDestroy = true;
        for (const auto& component : object.mComponents) {
            component->mRoutines.StopAll();
        }
        for (const auto& child : object.mChildren) {
            self(*child, self);
        }
    };
    markSubtree(*this, markSubtree);
    mScene->mWorld.QueueDestroy(shared_from_this());
}

void GameObject::DontDestroyOnLoad() {
    if (IsDestroyed() || mScene == nullptr) {
        return;
    }
    if (!IsLive()) {
        Console::Warning("DontDestroyOnLoad: '" + mName + "' is a prefab template; nothing changes");
        return;
    }
    if (GetParentObject() != nullptr) {
        Console::Warning("DontDestroyOnLoad only works for root objects; '" + mName +
                         "' has a parent and stays in its scene");
        return;
    }
    Scene& persistent = Engine::Current().GetSceneManager().GetPersistentScene();
    if (mScene == &persistent) {
        return;
    }
    mScene->RemoveRoot(*this);
    persistent.AddRoot(std::static_pointer_cast<GameObject>(shared_from_this()));
    SetSceneOfSubtree(&persistent);
}

Handle<GameObject> GameObject::Instantiate(const Handle<GameObject>& original,
                                           const Handle<GameObject>& parent) {
    if (!original) {
        Console::Error("GameObject.Instantiate: the original is missing or destroyed");
        return nullptr;
    }
    if (parent.Get() != nullptr && !parent) {
        Console::Error("GameObject.Instantiate: the parent for a copy of '" + original->mName +
                       "' is destroyed");
        return nullptr;
    }
    Scene& scene = parent ? *parent->mScene : Engine::Current().GetSceneManager().GetCreationScene();

    // 1. Copy the subtree, detached and inactive, so that no hook runs on a half-made copy.
    CloneRemap map;
    std::vector<std::shared_ptr<Component>> copiedComponents;
    const auto copyTree = [&](const GameObject& from, auto& self) -> std::shared_ptr<GameObject> {
        auto to = std::make_shared<GameObject>(PassKey{}, from.mName, scene);
        to->mActiveSelf = from.mActiveSelf;
        to->mActiveInHierarchy = false;
        to->mLayer = from.mLayer;
        to->mTransform.SetLocalPose(from.mTransform.GetLocalPosition(), from.mTransform.GetLocalRotation(),
                                    from.mTransform.GetLocalScale());
        map.Add(&from, to);
        for (const auto& component : from.mComponents) {
            if (component->IsDestroyed()) {
                continue;
            }
            if (component->mCloner == nullptr) {
                Console::Error("GameObject.Instantiate: " + component->Describe() +
                               " cannot be copied; the copy is made without it");
                continue;
            }
            std::shared_ptr<Component> copy = component->mCloner(*component);
            // A copy constructor written without Component's own copy still makes a full engine copy.
            copy->mCloner = component->mCloner;
            copy->mExecutionOrder = component->mExecutionOrder;
            if (copy->mSystemTypes.empty()) {
                copy->mSystemTypes = component->mSystemTypes;
            }
            copy->mGameObject = to;
            to->mComponents.push_back(copy);
            copiedComponents.push_back(copy);
            map.Add(component.get(), copy);
        }
        for (const auto& child : from.mChildren) {
            auto childCopy = self(*child, self);
            childCopy->mParent = to;
            to->mChildren.push_back(std::move(childCopy));
        }
        return to;
    };
    const std::shared_ptr<GameObject> copy = copyTree(*original, copyTree);
    copy->mName += "(Clone)";
    map.Seal();

    // 2. Point the copies' references at the copied objects. A copy of a prefab template must not keep a
    //    reference into the template, which never runs and may be rebuilt.
    std::optional<TemplateReferenceCheck> check;
    if (!original->IsLive()) {
        check.emplace(*original);
    }
    for (const auto& shared : copiedComponents) {
        Component* const component = shared.get();
        try {
            component->VisitReferences(map);
            if (check) {
                check->Reset();
                component->VisitReferences(*check);
                if (check->Found()) {
                    Console::Error("GameObject.Instantiate: " + TypeName(typeid(*component)) +
                                   " in the copy of '" + original->mName +
                                   "' still points into its template");
                }
            }
        } catch (const std::exception& e) {
            Console::Error("GameObject.Instantiate: VisitReferences of " + TypeName(typeid(*component)) +
                           " failed: " + e.what());
        } catch (...) {
            Console::Error("GameObject.Instantiate: VisitReferences of " + TypeName(typeid(*component)) +
                           " failed");
        }
    }

    // 3. Attach, then wake the copy up in the order of its hierarchy.
    if (parent) {
        copy->mParent = parent.Shared();
        parent->mChildren.push_back(copy);
    } else {
        const Transform& from = original->mTransform;
        copy->mTransform.SetLocalPose(from.GetPosition(), from.GetRotation(), from.GetLossyScale());
        scene.AddRoot(copy);
    }
    copy->RefreshPendingDestroy();
    if (scene.IsLive()) {
        for (const auto& component : copiedComponents) {
            scene.mWorld.Register(component);
        }
    }
    scene.mWorld.RefreshActivity(*copy);
    return Handle<GameObject>(copy);
}

} // namespace engine
