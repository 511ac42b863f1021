#pragma once

// DecodedArena: the memory of the frames and commands a decoder makes. A network release brings
// hundreds of small objects at once; instead of one heap allocation each, the decoding thread takes them
// one after the other from a block of 16 KiB. A block goes back to the heap when the last object in it
// is gone (on whatever thread) and its thread has moved on to a new block.
//
//   auto cc = MakeDecoded<CCMove>();   // as std::make_shared<CCMove>()

#include <cstddef>
#include <memory>
#include <utility>

namespace decodedarena {

inline constexpr std::size_t kBlockBytes = 16384;
// Larger objects (none of the frames and commands) come from the heap as usual.
inline constexpr std::size_t kMaxObjectBytes = 1024;

// Memory for one object of `bytes` (at most kMaxObjectBytes), aligned for any type.
void* Allocate(std::size_t bytes);
// Gives back the memory of one object that Allocate gave.
void Release(void* object) noexcept;

template <typename T>
struct Allocator {
    using value_type = T;
    static constexpr bool kFromBlocks =
        sizeof(T) <= kMaxObjectBytes && alignof(T) <= alignof(std::max_align_t);

    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (kFromBlocks) {
            if (n == 1) {
                return static_cast<T*>(Allocate(sizeof(T)));
            }
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (kFromBlocks) {
            if (n == 1) {
                Release(p);
                return;
            }
        }
        std::allocator<T>().deallocate(p, n);
    }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

} // namespace decodedarena

template <typename T, typename... Args>
std::shared_ptr<T> MakeDecoded(Args&&... args) {
    return std::allocate_shared<T>(decodedarena::Allocator<T>(), std::forward<Args>(args)...);
}
