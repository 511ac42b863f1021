#pragma once

// MoveCondition: the test a robot's walk asks before each step ("may I go on?"). It holds any
// callable answering bool of up to kCapacity bytes in place, so that starting a walk allocates
// nothing for it (std::function would for most captures). Move-only; an empty condition, or one made
// from an empty std::function or a null function pointer, tests false as a whole.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class MoveCondition {
public:
    static constexpr std::size_t kCapacity = 48;

    MoveCondition() noexcept = default;
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MoveCondition> &&
             std::is_invocable_r_v<bool, std::remove_cvref_t<F>&>)
        MoveCondition(F&& f) { // NOLINT: made from lambdas at the call
        using Fn = std::remove_cvref_t<F>;
        static_assert(sizeof(Fn) <= kCapacity && alignof(Fn) <= alignof(std::max_align_t),
                      "the condition's captures must fit in place");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "the condition moves with its walk");
        if constexpr (std::is_constructible_v<bool, Fn&>) {
            if (!static_cast<bool>(f)) {
                return;
            }
        }
        ::new (static_cast<void*>(mStorage)) Fn(std::forward<F>(f));
        mOps = &kOps<Fn>;
    }
    MoveCondition(MoveCondition&& other) noexcept { TakeFrom(other); }
    MoveCondition& operator=(MoveCondition&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    ~MoveCondition() { Reset(); }

    explicit operator bool() const noexcept { return mOps != nullptr; }
    // Only on a condition that holds a callable.
    bool operator()() { return mOps->call(mStorage); }

private:
    struct Ops {
        bool (*call)(void*);
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void*) noexcept;
    };
    template <typename Fn>
    static constexpr Ops kOps{
        [](void* p) -> bool { return (*static_cast<Fn*>(p))(); },
        [](void* from, void* to) noexcept { ::new (to) Fn(std::move(*static_cast<Fn*>(from))); },
        [](void* p) noexcept { static_cast<Fn*>(p)->~Fn(); },
    };

    void TakeFrom(MoveCondition& other) noexcept {
        if (other.mOps != nullptr) {
            other.mOps->move(other.mStorage, mStorage);
            mOps = other.mOps;
            other.Reset();
        }
    }
    void Reset() noexcept {
        if (mOps != nullptr) {
            mOps->destroy(mStorage);
            mOps = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char mStorage[kCapacity];
    const Ops* mOps = nullptr;
};
