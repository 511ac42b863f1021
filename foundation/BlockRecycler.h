#pragma once

// BlockRecycler: keeps the small memory blocks a thread frees for its next request of the same size
// class, so that objects made and dropped every tick (shots, their bodies and routines, registry
// entries) reuse memory instead of going to the heap each time.
//
// Blocks are grouped in size classes of 16 bytes up to kMaxSmallSize, then of 256 bytes up to
// kMaxRecycledSize (the larger objects a match makes and drops: heroes and weapons); larger requests,
// and requests of a thread whose recycler has already been torn down, go straight to the heap. Each
// small class keeps at most kMaxBlocksPerClass free blocks and each large class kMaxLargeBlocksPerClass;
// the rest go back to the heap. A block may be
// freed on another thread than the one that took it. Under AddressSanitizer every request goes to
// the heap, so that the sanitizer still sees each use after free.
//
// RecyclingAllocator<T> is a standard allocator over it (for std::allocate_shared and containers).

#include <cstddef>
#include <new>

namespace BlockRecycler {

inline constexpr std::size_t kMaxSmallSize = 1024;
inline constexpr std::size_t kMaxRecycledSize = 4096;
inline constexpr std::size_t kMaxBlocksPerClass = 1024;
inline constexpr std::size_t kMaxLargeBlocksPerClass = 256;

// A block of at least `size` bytes, aligned for any standard type.
void* Take(std::size_t size);
// Gives back a block that Take returned for the same `size`.
void Give(void* block, std::size_t size) noexcept;
// Fills every class of this thread up to `perSmallClass`, respectively `perLargeClass`, free blocks
// (at most the class's limit), taking the missing ones from the heap now: for work that must not
// go to the heap once it runs, such as the ticks of a match. Does nothing where the recycler is off.
void ReserveEveryClass(std::size_t perSmallClass, std::size_t perLargeClass);
// Fills the class of `size` of this thread up to `freeBlocks` free blocks (at most the class's limit)
// in the same way: for the classes a piece of work is known to use most. Does nothing for a size
// outside the classes or where the recycler is off.
void ReserveClass(std::size_t size, std::size_t freeBlocks);
// The free blocks this thread keeps in the class of `size`; 0 for a size outside the classes.
std::size_t FreeBlockCount(std::size_t size) noexcept;

} // namespace BlockRecycler

template <typename T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <typename U>
    RecyclingAllocator(const RecyclingAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        } else {
            return static_cast<T*>(BlockRecycler::Take(n * sizeof(T)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete(p, std::align_val_t(alignof(T)));
        } else {
            BlockRecycler::Give(p, n * sizeof(T));
        }
    }

    template <typename U>
    friend bool operator==(const RecyclingAllocator& /*a*/, const RecyclingAllocator<U>& /*b*/) noexcept {
        return true;
    }
};
