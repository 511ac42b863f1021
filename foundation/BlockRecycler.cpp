#include "foundation/BlockRecycler.h"

#include <algorithm>
#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define CS_RECYCLER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CS_RECYCLER_OFF 1
#endif
#endif

namespace {

constexpr std::size_t kSmallGranule = 16;
constexpr std::size_t kLargeGranule = 256;
constexpr std::size_t kSmallClasses = BlockRecycler::kMaxSmallSize / kSmallGranule;
constexpr std::size_t kClasses =
    kSmallClasses + (BlockRecycler::kMaxRecycledSize - BlockRecycler::kMaxSmallSize) / kLargeGranule;

// A free block holds the link to the next one.
struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};

    ~FreeLists();
};

// Trivially destructible, so it can still be read while the thread's other objects are torn down.
thread_local bool tListsGone = false;
thread_local FreeLists tLists;

FreeLists::~FreeLists() {
    tListsGone = true;
    for (FreeBlock*& head : heads) {
        while (head != nullptr) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
}

// The class of a request; kClasses for one the recycler does not keep.
std::size_t ClassOf(std::size_t size) {
#if defined(CS_RECYCLER_OFF)
    (void)size;
    return kClasses;
#else
    if (size == 0 || size > BlockRecycler::kMaxRecycledSize) {
        return kClasses;
    }
    if (size <= BlockRecycler::kMaxSmallSize) {
        return (size - 1) / kSmallGranule;
    }
    return kSmallClasses + (size - BlockRecycler::kMaxSmallSize - 1) / kLargeGranule;
#endif
}

// The size of the blocks of class c: the largest request of the class.
std::size_t BlockSize(std::size_t c) {
    if (c < kSmallClasses) {
        return (c + 1) * kSmallGranule;
    }
    return BlockRecycler::kMaxSmallSize + (c - kSmallClasses + 1) * kLargeGranule;
}

std::size_t MaxFreeBlocks(std::size_t c) {
    return c < kSmallClasses ? BlockRecycler::kMaxBlocksPerClass : BlockRecycler::kMaxLargeBlocksPerClass;
}

// Takes blocks from the heap until class c keeps `wanted` free blocks (at most its limit).
void FillClass(std::size_t c, std::size_t wanted) {
    if (tListsGone) {
        return;
    }
    FreeLists& lists = tLists;
    wanted = std::min(wanted, MaxFreeBlocks(c));
    while (lists.counts[c] < wanted) {
        auto* free = static_cast<FreeBlock*>(::operator new(BlockSize(c)));
        free->next = lists.heads[c];
        lists.heads[c] = free;
        ++lists.counts[c];
    }
}

} // namespace

namespace BlockRecycler {

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == kClasses || tListsGone) {
        return ::operator new(size);
    }
    FreeLists& lists = tLists;
    if (FreeBlock* block = lists.heads[c]; block != nullptr) {
        lists.heads[c] = block->next;
        --lists.counts[c];
        return block;
    }
    return ::operator new(BlockSize(c));
}

void Give(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    const std::size_t c = ClassOf(size);
    if (c == kClasses || tListsGone) {
        ::operator delete(block);
        return;
    }
    FreeLists& lists = tLists;
    if (lists.counts[c] >= MaxFreeBlocks(c)) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[c];
    lists.heads[c] = free;
    ++lists.counts[c];
}

void ReserveEveryClass(std::size_t perSmallClass, std::size_t perLargeClass) {
#if defined(CS_RECYCLER_OFF)
    (void)perSmallClass;
    (void)perLargeClass;
#else
    for (std::size_t c = 0; c < kClasses; ++c) {
        FillClass(c, c < kSmallClasses ? perSmallClass : perLargeClass);
    }
#endif
}

void ReserveClass(std::size_t size, std::size_t freeBlocks) {
    const std::size_t c = ClassOf(size);
    if (c != kClasses) {
        FillClass(c, freeBlocks);
    }
}

std::size_t FreeBlockCount(std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    return c == kClasses || tListsGone ? 0 : tLists.counts[c];
}

} // namespace BlockRecycler
