#include "combat/LargeBlockRecycler.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define CS_LARGE_RECYCLER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CS_LARGE_RECYCLER_OFF 1
#endif
#endif

namespace {

constexpr std::size_t kGranule = 256;
constexpr std::size_t kClasses = LargeBlockRecycler::kMaxLargeSize / kGranule;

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

// The class of a large request; kClasses for one that is not kept here.
std::size_t ClassOf(std::size_t size) {
#if defined(CS_LARGE_RECYCLER_OFF)
    (void)size;
    return kClasses;
#else
    if (size > LargeBlockRecycler::kMaxLargeSize) {
        return kClasses;
    }
    return (size - 1) / kGranule;
#endif
}

} // namespace

namespace LargeBlockRecycler {

void* Take(std::size_t size) {
    if (size <= BlockRecycler::kMaxRecycledSize) {
        return BlockRecycler::Take(size);
    }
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
    return ::operator new((c + 1) * kGranule);
}

void Give(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size <= BlockRecycler::kMaxRecycledSize) {
        BlockRecycler::Give(block, size);
        return;
    }
    const std::size_t c = ClassOf(size);
    FreeLists& lists = tLists;
    if (c == kClasses || tListsGone || lists.counts[c] >= kMaxLargeBlocksPerClass) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[c];
    lists.heads[c] = free;
    ++lists.counts[c];
}

} // namespace LargeBlockRecycler
