#include "engine/Component.h"

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TypeName.h"
#include "engine/World.h"

#include <stdexcept>

namespace engine {

Component::Component() = default;

Component::Component(const Component& other)
    : Object(other)
    , mCloner(other.mCloner)
    , mEnabled(other.mEnabled)
    , mExecutionOrder(other.mExecutionOrder)
    , mSystemTypes(other.mSystemTypes) {}

Component::~Component() {
    // Normally left at disable or destroy; a component freed while still a member (its world went first)
    // must not be left behind as a dangling member.
    while (!mMemberships.empty()) {
        mMemberships.back().system->Forget(*this);
    }
}

GameObject* Component::Owner() const {
    return mGameObject.lock().get();
}

Handle<GameObject> Component::GetGameObject() const {
    return Handle<GameObject>(mGameObject.lock());
}

Transform& Component::GetTransform() const {
    GameObject* owner = Owner();
    if (owner == nullptr) {
        throw std::logic_error("GetTransform: " + Describe() + " is destroyed");
    }
    return owner->GetTransform();
}

const std::string& Component::GetName() const {
    static const std::string kNone;
    const GameObject* owner = Owner();
    return owner != nullptr ? owner->GetName() : kNone;
}

std::string Component::Describe() const {
    const GameObject* owner = Owner();
    return TypeName(typeid(*this)) + (owner != nullptr ? " on '" + owner->GetName() + "'" : " (destroyed)");
}

bool Component::IsBeingDestroyed() const {
    if (mDestroyPending) {
        return true;
    }
    const GameObject* owner = Owner();
    return owner != nullptr && owner->mPendingDestroy;
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) {
        return;
    }
    mEnabled = enabled;
    GameObject* owner = Owner();
    if (owner == nullptr || !owner->IsLive() || IsDestroyed()) {
        return;
    }
    World& world = owner->GetScene()->mWorld;
    if (enabled) {
        world.Activate(*this);
    } else {
        world.Deactivate(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    const GameObject* owner = Owner();
    return mEnabled && owner != nullptr && owner->IsActiveInHierarchy() && !IsBeingDestroyed();
}

void Component::Destroy() {
    GameObject* owner = Owner();
    if (IsDestroyed() || mDestroyPending || owner == nullptr) {
        return;
    }
    mDestroyPending = true;
    mRoutines.StopAll();
    owner->GetScene()->mWorld.QueueDestroy(shared_from_this());
}

std::shared_ptr<Coroutine> Component::StartCoroutine(Routine routine, std::string name) {
    GameObject* owner = Owner();
    if (owner == nullptr || IsBeingDestroyed()) {
        Console::Error("StartCoroutine: " + Describe() + " is destroyed; the routine '" + name +
                       "' does not run");
        return nullptr;
    }
    if (!owner->IsLive()) {
        Console::Error("StartCoroutine: " + Describe() + " is a prefab template; the routine '" + name +
                       "' does not run");
        return nullptr;
    }
    if (!owner->IsActiveInHierarchy()) {
        Console::Error("StartCoroutine: '" + owner->GetName() + "' is inactive; the routine '" + name +
                       "' of its " + TypeName(typeid(*this)) + " does not run");
        return nullptr;
    }
    return mRoutines.Start(std::move(routine), std::move(name), owner->GetScene()->mWorld.GetTime());
}

void Component::StopCoroutine(const std::shared_ptr<Coroutine>& coroutine) {
    mRoutines.Stop(coroutine);
}

void Component::StopCoroutine(std::string_view name) {
    mRoutines.Stop(name);
}

void Component::StopAllCoroutines() {
    mRoutines.StopAll();
}

} // namespace engine
