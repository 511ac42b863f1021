#include "combat/match/DecodedArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace decodedarena {

namespace {

// The start of every block, which is aligned to its size so that an object finds it by its address.
struct BlockHeader {
    // The objects in the block, and one more while it is its thread's current block.
    std::atomic<std::size_t> users{1};
};

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kFirstObject = (sizeof(BlockHeader) + kAlign - 1) / kAlign * kAlign;

void Drop(BlockHeader* block) noexcept {
    if (block->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~BlockHeader();
        std::free(block);
    }
}

// The block the thread fills, and how far.
struct ThreadBlock {
    BlockHeader* block = nullptr;
    std::size_t used = 0;

    ThreadBlock() = default;
    ThreadBlock(const ThreadBlock&) = delete;
    ThreadBlock& operator=(const ThreadBlock&) = delete;
    ~ThreadBlock() {
        if (block != nullptr) {
            Drop(block);
        }
    }

    void StartNew() {
        void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        if (block != nullptr) {
            Drop(block);
        }
        block = ::new (memory) BlockHeader();
        used = kFirstObject;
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
    current.block->users.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void Release(void* object) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    Drop(reinterpret_cast<BlockHeader*>(address & ~(std::uintptr_t{kBlockBytes} - 1)));
}

} // namespace decodedarena
