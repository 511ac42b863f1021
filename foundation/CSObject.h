#pragma once

// CSObject: base of every long-lived object of the game logic that is not an engine component.
//
// - A process-wide id, taken from one atomic counter: the first object gets 1.
// - An explicit end of life: Destroy marks the object destroyed and fires onDestroyed. It frees
//   nothing; the memory goes when the last owner (a CSRef, see CSRef.h) lets go.
// - One liveness test for the whole system: a handle (CSRef, CSWeakRef) to a destroyed object
//   compares equal to null.
// - Two registries for diagnostics, each under its own lock: the live objects and the persistent
//   ones (SetDontDestroy). They see objects without owning them.

#include "foundation/ListenEvent.h"

#include <atomic>
#include <memory>

class CSObject : public std::enable_shared_from_this<CSObject> {
public:
    CSObject();
    virtual ~CSObject();
    CSObject(const CSObject&) = delete;
    CSObject& operator=(const CSObject&) = delete;

    int uniqueId() const noexcept { return mUniqueId; }
    bool isDestroyed() const noexcept { return mIsDestroyed.load(std::memory_order_relaxed); }

    // Leaves the live registry, marks the object destroyed, then fires onDestroyed (its listeners
    // already see the object as destroyed). A second call does nothing. Overrides tear down what the
    // object owns first and call the base last, so onDestroyed comes after the whole teardown.
    virtual void Destroy();
    // Moves the object from the live registry to the persistent one; it does not protect the object
    // from Destroy.
    virtual void SetDontDestroy();

    // With nullptr: whether this object is destroyed (it then "equals null"); otherwise identity.
    bool Equals(const CSObject* other) const noexcept;
    int GetHashCode() const noexcept;
    // The equality of handles: true when both are null or destroyed, or when a and b are one object.
    static bool Equal(const CSObject* a, const CSObject* b) noexcept;

    // Diagnostic dump to the log: "{class} = {count}" per class of the live objects (classes in the
    // order of their first-made object), then "sDontDestroy", then the same for the persistent ones.
    static void ListObjects();

    // Expires when this object's memory is freed: what weak handles and event callbacks watch. It
    // exists from the constructor on, before any shared_ptr owns the object.
    std::weak_ptr<const void> LifetimeToken() const noexcept { return mLifetime; }
    // An owning handle to this object, or null while no shared_ptr owns it (in its constructor, or
    // once its last owner has let go and it is being torn down). The owner count is raised in place,
    // without copying the object's own weak reference first.
    std::shared_ptr<CSObject> OwnerOrNull() const noexcept;

    ListenEvent<> onDestroyed;

private:
    std::shared_ptr<const void> mLifetime;
    int mUniqueId;
    std::atomic<bool> mIsDestroyed{false};
};
