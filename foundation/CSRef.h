#pragma once

// Handles to CSObjects. Their null test is the system's liveness test: a handle to a destroyed
// object compares equal to null, as an empty one does.
//
//   CSRef<T>      owns (a shared_ptr underneath): what holders of an object keep.
//   CSWeakRef<T>  does not own: back-pointers (child to parent, routine to owner). It can be made
//                 from a plain pointer, also inside the object's constructor.
//   CSNew<T>(...) makes an object owned by a CSRef.
//
//   if (mTarget != nullptr) { mTarget->Hit(); }   // the object lives and is not destroyed
//
// Two handles are equal when both are null (empty or destroyed) or both name the same object.
// Inside a member function, CSWeakRef<T>(this).lock() gives an owning handle to the object itself.

#include "foundation/BlockRecycler.h"
#include "foundation/CSObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class CSWeakRef;

// T may still be incomplete where a handle is declared (a member pointing to its own class).
template <typename T>
class CSRef {
public:
    CSRef() noexcept = default;
    CSRef(std::nullptr_t) noexcept {}
    template <typename U>
    CSRef(std::shared_ptr<U> object) noexcept requires std::is_convertible_v<U*, T*>
        : mObject(std::move(object)) {
        static_assert(std::is_base_of_v<CSObject, std::remove_cv_t<T>>, "CSRef holds CSObjects");
    }
    template <typename U>
    CSRef(const CSRef<U>& other) noexcept requires std::is_convertible_v<U*, T*> : mObject(other.shared()) {}

    // Live: not empty and not destroyed.
    explicit operator bool() const noexcept { return mObject && !mObject->isDestroyed(); }

    // The object, also a destroyed one (its memory stays while it is held); nullptr when empty.
    T* get() const noexcept { return mObject.get(); }
    // The object while it lives, nullptr otherwise.
    T* live() const noexcept { return *this ? mObject.get() : nullptr; }
    T* operator->() const noexcept { return mObject.get(); }
    T& operator*() const noexcept { return *mObject; }
    const std::shared_ptr<T>& shared() const noexcept { return mObject; }
    void reset() noexcept { mObject.reset(); }

    friend bool operator==(const CSRef& a, std::nullptr_t) noexcept { return !a; }

private:
    std::shared_ptr<T> mObject;
};

template <typename A, typename B>
bool operator==(const CSRef<A>& a, const CSRef<B>& b) noexcept {
    return CSObject::Equal(a.get(), b.get());
}

// An owning handle to an object whose memory the caller knows to be there (itself, or an object it
// reads in place): what CSWeakRef<T>(object).lock() gives, without making the weak handle first.
// Null for nullptr and while no shared_ptr owns the object.
template <typename T>
CSRef<T> CSRefTo(T* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (std::shared_ptr<CSObject> owner = object->OwnerOrNull()) {
        return CSRef<T>(std::shared_ptr<T>(std::move(owner), object));
    }
    return nullptr;
}

template <typename T>
class CSWeakRef {
public:
    CSWeakRef() noexcept = default;
    CSWeakRef(std::nullptr_t) noexcept {}
    CSWeakRef(T* object) noexcept
        : mObject(object) {
        static_assert(std::is_base_of_v<CSObject, std::remove_cv_t<T>>, "CSWeakRef refers to CSObjects");
        if (object != nullptr) {
            mLifetime = object->LifetimeToken();
        }
    }
    template <typename U>
    CSWeakRef(const CSRef<U>& object) noexcept requires std::is_convertible_v<U*, T*>
        : CSWeakRef(object.get()) {}
    template <typename U>
    CSWeakRef(const CSWeakRef<U>& other) noexcept
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        : CSWeakRef(other.get()) {}

    // Live: the object's memory is still there and the object is not destroyed.
    explicit operator bool() const noexcept {
        return mObject != nullptr && !expired() && !mObject->isDestroyed();
    }

    // The object's memory is gone (or the handle is empty).
    bool expired() const noexcept { return mLifetime.expired(); }
    // Asks the processor to bring the object near, ahead of a test of it: no effect otherwise.
    void Prefetch() const noexcept { __builtin_prefetch(mObject); }
    // The object, also a destroyed one, while its memory lasts; nullptr afterwards.
    T* get() const noexcept { return expired() ? nullptr : mObject; }
    // The object while it lives, nullptr otherwise, without taking ownership: for a look that is over
    // before anything the caller does could let the object go. It costs no change of an owner count.
    T* live() const noexcept { return *this ? mObject : nullptr; }
    T* operator->() const noexcept { return get(); }
    // An owning handle, when the object lives in a shared_ptr and its memory is still there.
    CSRef<T> lock() const {
        if (expired()) {
            return nullptr;
        }
        return CSRefTo(mObject);
    }
    void reset() noexcept {
        mObject = nullptr;
        mLifetime.reset();
    }

    friend bool operator==(const CSWeakRef& a, std::nullptr_t) noexcept { return !a; }

private:
    T* mObject = nullptr;
    std::weak_ptr<const void> mLifetime;
};

template <typename A, typename B>
bool operator==(const CSWeakRef<A>& a, const CSWeakRef<B>& b) noexcept {
    return CSObject::Equal(a.get(), b.get());
}

template <typename A, typename B>
bool operator==(const CSWeakRef<A>& a, const CSRef<B>& b) noexcept {
    return CSObject::Equal(a.get(), b.get());
}

// The object and its ownership count share one block, taken from the thread's recycled blocks.
template <typename T, typename... A>
CSRef<T> CSNew(A&&... args) {
    return CSRef<T>(std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<A>(args)...));
}

// The object as a T when it is one (live or destroyed), an empty handle otherwise.
template <typename T, typename U>
CSRef<T> CSDynamicCast(const CSRef<U>& object) {
    return CSRef<T>(std::dynamic_pointer_cast<T>(object.shared()));
}

template <typename T>
struct std::hash<CSRef<T>> {
    std::size_t operator()(const CSRef<T>& ref) const noexcept { return std::hash<const void*>{}(ref.get()); }
};
