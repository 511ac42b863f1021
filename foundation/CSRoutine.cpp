#include "foundation/CSRoutine.h"

#include "foundation/BlockRecycler.h"

void* CSRoutine::promise_type::operator new(std::size_t size) {
    return BlockRecycler::Take(size);
}

void CSRoutine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockRecycler::Give(frame, size);
}

CSRoutine& CSRoutine::operator=(CSRoutine&& other) noexcept {
    if (this != &other) {
        if (mHandle) {
            mHandle.destroy();
        }
        mHandle = std::exchange(other.mHandle, {});
    }
    return *this;
}

CSRoutine::~CSRoutine() {
    if (mHandle) {
        mHandle.destroy();
    }
}

bool CSRoutine::MoveNext() {
    if (!mHandle || mHandle.done()) {
        return false;
    }
    promise_type& promise = mHandle.promise();
    promise.Wait(nullptr);
    mHandle.resume();
    if (promise.mException) {
        std::rethrow_exception(std::exchange(promise.mException, nullptr));
    }
    return !mHandle.done();
}

std::string CSRoutine::ToString() const {
    if (!mHandle) {
        return "CSRoutine (empty)";
    }
    const char* function = mHandle.promise().mFunction;
    return function != nullptr ? std::string(function) : std::string("CSRoutine");
}
