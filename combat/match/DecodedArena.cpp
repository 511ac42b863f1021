#include "combat/match/DecodedArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace decodedarena {

namespace {

// While a block is its thread's current block, its count holds this much more than its objects; the
// thread counts what it hands out without atomics and settles once, when it moves on.
constexpr std::size_t kHeld = std::size_t{1} << 40;

// The start of every block, which is aligned to its size so that an object finds it by its address.
struct BlockHeader {
    // The objects in the block still alive (plus kHeld less what the thread has not settled yet).
    std::atomic<std::size_t> users{kHeld};
};

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kFirstObject = (sizeof(BlockHeader) + kAlign - 1) / kAlign * kAlign;

void Drop(BlockHeader* block, std::size_t count = 1) noexcept {
    if (block->users.fetch_sub(count, std::memory_order_acq_rel) == count) {
        block->~BlockHeader();
        std::free(block);
    }
}

// The block the thread fills, and how far.
struct ThreadBlock {
    BlockHeader* block = nullptr;
    std::size_t used = 0;
    std::size_t handedOut = 0;

    ThreadBlock() = default;
    ThreadBlock(const ThreadBlock&) = delete;
    ThreadBlock& operator=(const ThreadBlock&) = delete;
    ~ThreadBlock() { Leave(); }

    // Settles the objects handed out and lets the block go with its last one.
    void Leave() noexcept {
        if (block != nullptr) {
            Drop(block, kHeld - handedOut);
            block = nullptr;
        }
    }

    void StartNew() {
        void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        Leave();
        block = ::new (memory) BlockHeader();
        used = kFirstObject;
        handedOut = 0;
    }
};

thread_local ThreadBlock current;

} // namespace

void* Allocate(std::size_t bytes) {
    const std::size_t rounded = (bytes + kAlign - 1) / kAlign * kAlign;
    if (current.block == nullptr || current.used + rounded > kBlockBytes) {
        current.StartNew();
    }
    void* object = reinterpret_cast<std::byte*>(current.block) + current.used;
    current.used += rounded;
    ++current.handedOut;
    return object;
}

void Release(void* object) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    Drop(reinterpret_cast<BlockHeader*>(address & ~(std::uintptr_t{kBlockBytes} - 1)));
}

} // namespace decodedarena
