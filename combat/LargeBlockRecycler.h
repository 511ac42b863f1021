#pragma once

// LargeBlockRecycler: the recycled room of the scene objects too large for the foundation's block
// recycler (heroes and weapons with their reference counts, 1 to 4 KiB). A match makes such objects
// while it runs (a weapon at every purchase and revive) and drops them again (a weapon that is
// dropped and not picked up), so their blocks are kept per thread for the next object of the same
// size class instead of going back to the heap.
//
// Requests of at most BlockRecycler::kMaxRecycledSize bytes go to BlockRecycler; requests above
// kMaxLargeSize, and requests of a thread whose lists are torn down, go to the heap. Each class keeps
// at most kMaxLargeBlocksPerClass free blocks. Under AddressSanitizer every request goes to the heap.
//
// LargeRecyclingAllocator<T> is a standard allocator over it, for std::allocate_shared.

#include "foundation/BlockRecycler.h"

#include <cstddef>
#include <new>

namespace LargeBlockRecycler {

inline constexpr std::size_t kMaxLargeSize = 4096;
inline constexpr std::size_t kMaxLargeBlocksPerClass = 256;

// A block of at least `size` bytes, aligned for any standard type.
void* Take(std::size_t size);
// Gives back a block that Take returned for the same `size`.
void Give(void* block, std::size_t size) noexcept;

} // namespace LargeBlockRecycler

template <typename T>
class LargeRecyclingAllocator {
public:
    using value_type = T;

    LargeRecyclingAllocator() noexcept = default;
    template <typename U>
    LargeRecyclingAllocator(const LargeRecyclingAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "over-aligned objects are not recycled");
        return static_cast<T*>(LargeBlockRecycler::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { LargeBlockRecycler::Give(p, n * sizeof(T)); }

    template <typename U>
    friend bool operator==(const LargeRecyclingAllocator& /*a*/,
                           const LargeRecyclingAllocator<U>& /*b*/) noexcept {
        return true;
    }
};
