#pragma once

// CSRoutine: a resumable routine, the return type of a C++20 coroutine that a scheduler runs.
//
//   CSRoutine TimeSync::Run() {
//       co_yield nullptr;                           // resume in the next pass
//       co_yield DelaySeconds(1.0f);                // resume when the wait object reports done
//       auto child = CSThreadCoroutine::StartCoroutine(Probe(), this);
//       co_yield child;                             // resume after that routine has ended
//   }
//
// A routine is made suspended: nothing of its body runs until a scheduler starts it
// (StartCoroutine runs the first step at once). Any other yielded value, an unstarted routine
// included, counts as yielding nothing. A routine that is dropped while paused (stopped, or its
// owner gone) is destroyed where it paused: the destructors of its locals run, the code after the
// pause does not.

#include "foundation/IYieldObject.h"

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

class CSRoutine {
public:
    class promise_type;

    CSRoutine() noexcept = default;
    CSRoutine(CSRoutine&& other) noexcept
        : mHandle(std::exchange(other.mHandle, {})) {}
    CSRoutine& operator=(CSRoutine&& other) noexcept;
    ~CSRoutine();

    // Holds a routine (possibly one that has ended).
    explicit operator bool() const noexcept { return static_cast<bool>(mHandle); }
    // Runs the body up to its next pause (true) or to its end (false). An exception of the body
    // ends the routine and passes to the caller. An ended or empty routine answers false.
    bool MoveNext();
    // The wait object of the last pause; nullptr before the first step, after a pause on anything
    // else, and after the end. Inline: the scheduler asks it of every routine in every pass.
    IYieldObject* Current() const noexcept;
    // Asks the processor to bring the routine's state near, ahead of a step: no effect otherwise.
    void Prefetch() const noexcept { __builtin_prefetch(mHandle.address()); }
    // The routine's text form: the function it was made from, where the compiler tells it.
    std::string ToString() const;

private:
    explicit CSRoutine(std::coroutine_handle<promise_type> handle) noexcept
        : mHandle(handle) {}

    std::coroutine_handle<promise_type> mHandle;
};

class CSRoutine::promise_type {
    // A wait object, or a pointer or smart pointer to one.
    template <typename V>
    static constexpr bool kIsWaitObject = std::derived_from<V, IYieldObject> ||
                                          std::derived_from<std::remove_pointer_t<V>, IYieldObject> ||
                                          requires(V v) {
        static_cast<const IYieldObject*>(v.get());
    };

public:
#if defined(__cpp_lib_source_location)
    promise_type(std::source_location made = std::source_location::current()) noexcept
        : mFunction(made.function_name()) {}
#else
    promise_type() noexcept = default;
#endif

    // Frames come from the thread's recycled blocks: routines started every tick allocate nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    CSRoutine get_return_object() noexcept {
        return CSRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept {
        return {};
    }
    std::suspend_always final_suspend() noexcept {
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
        mException = std::current_exception();
    }

    // co_yield nullptr: the next pass.
    std::suspend_always yield_value(std::nullptr_t) noexcept {
        return Wait(nullptr);
    }
    // co_yield of a wait object that lives in the routine (a named one, or a temporary, which lasts
    // until the routine resumes).
    std::suspend_always yield_value(IYieldObject& wait) noexcept {
        return Wait(&wait);
    }
    std::suspend_always yield_value(IYieldObject&& wait) noexcept {
        return Wait(&wait);
    }
    // co_yield of a shared wait object (a started routine's proxy, a semaphore wait, a completion
    // record): the routine keeps it until it resumes. An empty pointer means the next pass.
    template <std::derived_from<IYieldObject> W>
    std::suspend_always yield_value(std::shared_ptr<W> wait) noexcept {
        Wait(wait.get());
        mHeld = std::move(wait);
        return {};
    }
    // A wait object by pointer, which must outlive the pause; nullptr means the next pass.
    template <std::derived_from<IYieldObject> W>
    std::suspend_always yield_value(W* wait) noexcept {
        return Wait(wait);
    }
    // Anything else (a number, an unstarted routine): the next pass.
    template <typename T>
    std::suspend_always yield_value(T&&) noexcept requires(!kIsWaitObject<std::remove_cvref_t<T>>) {
        return Wait(nullptr);
    }

private:
    friend class CSRoutine;

    std::suspend_always Wait(IYieldObject* wait) noexcept {
        mWait = wait;
        mHeld.reset();
        return {};
    }

    IYieldObject* mWait = nullptr;
    std::shared_ptr<IYieldObject> mHeld;
    std::exception_ptr mException;
    const char* mFunction = nullptr;
};

inline IYieldObject* CSRoutine::Current() const noexcept {
    return mHandle && !mHandle.done() ? mHandle.promise().mWait : nullptr;
}
