#include "combat/physics/Box2DHooks.h"

#include "foundation/Util.h"

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_timer.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// Blocks are kept by size class: the size asked for, rounded up to a power of two from 64 bytes to
// 1 MiB. The engine's buffers grow by doubling or by half again, so a class serves the next world's
// growth even when it stops at another size; larger blocks are never kept.
constexpr int kSmallestClassBits = 6;
constexpr int kLargestClassBits = 20;
constexpr int kClasses = kLargestClassBits - kSmallestClassBits + 1;

// -1 for a size above the largest class.
int ClassOf(std::size_t bytes) {
    const int bits =
        bytes <= (std::size_t{1} << kSmallestClassBits) ? kSmallestClassBits : std::bit_width(bytes - 1);
    return bits > kLargestClassBits ? -1 : bits - kSmallestClassBits;
}

std::size_t ClassSize(int sizeClass) {
    return std::size_t{1} << (sizeClass + kSmallestClassBits);
}

// What precedes every block handed to the engine: its size (a class's size, or the exact size of a
// block too large to keep), and the next kept block of its class while it is kept. Sixteen bytes, so
// the engine's block stays as aligned as the system heap's.
struct alignas(16) BlockHeader {
    std::size_t size = 0;
    BlockHeader* next = nullptr;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* HeapBlock(std::size_t bytes) {
    void* memory = std::malloc(sizeof(BlockHeader) + bytes);
    if (memory == nullptr) {
        // The engine has no answer to a failed allocation either: it would write through null.
        std::abort();
    }
    return new (memory) BlockHeader{bytes, nullptr};
}

class KeptBlocks {
public:
    BlockHeader* Take(int sizeClass) {
        const std::lock_guard lock(mMutex);
        BlockHeader*& head = mHeads[static_cast<std::size_t>(sizeClass)];
        BlockHeader* block = head;
        if (block != nullptr) {
            head = block->next;
            block->next = nullptr;
            mKeptBytes -= block->size;
        }
        return block;
    }

    // False for a block this keeps no room for: too large, or beyond the bound.
    bool Keep(BlockHeader* block) {
        const int sizeClass = ClassOf(block->size);
        if (sizeClass < 0 || ClassSize(sizeClass) != block->size) {
            return false;
        }
        const std::lock_guard lock(mMutex);
        if (mKeptBytes + block->size > Box2DHooks::kKeptBytes) {
            return false;
        }
        BlockHeader*& head = mHeads[static_cast<std::size_t>(sizeClass)];
        block->next = head;
        head = block;
        mKeptBytes += block->size;
        return true;
    }

    void Release() {
        const std::lock_guard lock(mMutex);
        for (BlockHeader*& head : mHeads) {
            while (head != nullptr) {
                BlockHeader* block = head;
                head = block->next;
                std::free(block);
            }
        }
        mKeptBytes = 0;
    }

    std::size_t keptBytes() {
        const std::lock_guard lock(mMutex);
        return mKeptBytes;
    }

private:
    std::mutex mMutex;
    std::array<BlockHeader*, kClasses> mHeads{};
    std::size_t mKeptBytes = 0;
};

// Never destroyed: a world destroyed while the program ends still gives its blocks back here.
KeptBlocks& Kept() {
    static KeptBlocks* const kept = new KeptBlocks();
    return *kept;
}

// What the first world of the process finds kept (about 380 KiB): a few blocks of every class below
// the engine's 16 KiB chunk, and the chunks themselves, of which a world of the sample map takes
// about fifteen.
constexpr std::size_t kEngineChunk = 16 * 1024;
constexpr int kReservedBlocks = 8;
constexpr int kReservedChunks = 16;

std::atomic<std::int64_t> sHeapAllocations{0};
// Per thread, so that the check below sees only its own probe.
thread_local std::int64_t tEngineRequests = 0;

} // namespace

void* b2Alloc_Default(int32 size) {
    ++tEngineRequests;
    const std::size_t asked = size > 0 ? static_cast<std::size_t>(size) : 0;
    const int sizeClass = ClassOf(asked);
    BlockHeader* block = sizeClass >= 0 ? Kept().Take(sizeClass) : nullptr;
    if (block == nullptr) {
        sHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        block = HeapBlock(sizeClass >= 0 ? ClassSize(sizeClass) : asked);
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

void Reserve(std::size_t bytes, int count) {
    const int sizeClass = ClassOf(bytes);
    if (sizeClass < 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        BlockHeader* block = HeapBlock(ClassSize(sizeClass));
        if (!Kept().Keep(block)) {
            std::free(block);
            return;
        }
    }
}

bool Installed() {
    // The engine's block allocator takes its chunk table from the heap when it is made.
    const std::int64_t before = tEngineRequests;
    { const b2BlockAllocator probe; }
    return tEngineRequests > before;
}

void Prepare() {
    static const bool sPrepared = [] {
        if (!Installed()) {
            Util::LogWarning("PhyWorld: the physics engine keeps its own heap and step timers");
        }
        for (std::size_t bytes = ClassSize(0); bytes < kEngineChunk; bytes *= 2) {
            Reserve(bytes, kReservedBlocks);
        }
        Reserve(kEngineChunk, kReservedChunks);
        return true;
    }();
    static_cast<void>(sPrepared);
}

} // namespace Box2DHooks
