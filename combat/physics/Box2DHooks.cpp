#include "combat/physics/Box2DHooks.h"

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_timer.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// What precedes every block handed to the engine: its size, and the next kept block of that size
// while it is kept. Sixteen bytes, so the engine's block stays as aligned as the system heap's.
struct alignas(16) BlockHeader {
    std::size_t size = 0;
    BlockHeader* next = nullptr;
};
static_assert(sizeof(BlockHeader) == 16);

// The kept blocks, one list per size. The engine asks for a few dozen sizes (its chunks, and the
// doublings of its trees and buffers), so a small table searched in order serves; a size that finds
// no room in it goes back to the system heap.
class KeptBlocks {
public:
    BlockHeader* Take(std::size_t size) {
        const std::lock_guard lock(mMutex);
        for (SizeList& list : mLists) {
            if (list.size == size && list.head != nullptr) {
                BlockHeader* block = list.head;
                list.head = block->next;
                block->next = nullptr;
                mKeptBytes -= size;
                return block;
            }
        }
        return nullptr;
    }

    bool Keep(BlockHeader* block) {
        const std::lock_guard lock(mMutex);
        if (mKeptBytes + block->size > Box2DHooks::kKeptBytes) {
            return false;
        }
        SizeList* room = nullptr;
        for (SizeList& list : mLists) {
            if (list.size == block->size) {
                room = &list;
                break;
            }
            if (room == nullptr && list.head == nullptr) {
                room = &list;
            }
        }
        if (room == nullptr) {
            return false;
        }
        room->size = block->size;
        block->next = room->head;
        room->head = block;
        mKeptBytes += block->size;
        return true;
    }

    void Release() {
        const std::lock_guard lock(mMutex);
        for (SizeList& list : mLists) {
            while (list.head != nullptr) {
                BlockHeader* block = list.head;
                list.head = block->next;
                std::free(block);
            }
            list.size = 0;
        }
        mKeptBytes = 0;
    }

    std::size_t keptBytes() {
        const std::lock_guard lock(mMutex);
        return mKeptBytes;
    }

private:
    struct SizeList {
        std::size_t size = 0;
        BlockHeader* head = nullptr;
    };

    std::mutex mMutex;
    std::array<SizeList, 64> mLists{};
    std::size_t mKeptBytes = 0;
};

// Never destroyed: a world destroyed while the program ends still gives its blocks back here.
KeptBlocks& Kept() {
    static KeptBlocks* const kept = new KeptBlocks();
    return *kept;
}

std::atomic<std::int64_t> sHeapAllocations{0};
// Per thread, so that the check below sees only its own probe.
thread_local std::int64_t tEngineRequests = 0;

} // namespace

void* b2Alloc_Default(int32 size) {
    ++tEngineRequests;
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
    BlockHeader* block = Kept().Take(bytes);
    if (block == nullptr) {
        sHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        void* memory = std::malloc(sizeof(BlockHeader) + bytes);
        if (memory == nullptr) {
            // The engine has no answer to a failed allocation either: it would write through null.
            std::abort();
        }
        block = new (memory) BlockHeader{bytes, nullptr};
    }
    return block + 1;
}

void b2Free_Default(void* mem) {
    if (mem == nullptr) {
        return;
    }
    BlockHeader* block = static_cast<BlockHeader*>(mem) - 1;
    if (!Kept().Keep(block)) {
        std::free(block);
    }
}

b2Timer::b2Timer()
    : m_start_sec(0)
    , m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}

namespace Box2DHooks {

std::int64_t HeapAllocations() {
    return sHeapAllocations.load(std::memory_order_relaxed);
}

std::size_t KeptBytes() {
    return Kept().keptBytes();
}

void ReleaseKept() {
    Kept().Release();
}

bool Installed() {
    // The engine's block allocator takes its chunk table from the heap when it is made.
    const std::int64_t before = tEngineRequests;
    { const b2BlockAllocator probe; }
    return tEngineRequests > before;
}

} // namespace Box2DHooks
