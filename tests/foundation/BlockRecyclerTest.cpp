/*
 * Checks an allocator that keeps given-back blocks in per-thread lists, one for each size class,
 * and serves later requests of the same class from them. Callers pass the size again when giving a
 * block back, and any size of the same class will do. Tests that count free blocks run on a thread
 * of their own, since the lists of the main thread may hold blocks from earlier tests. Tests that
 * rely on reuse are skipped under AddressSanitizer, while the others hold either way and still run
 * there.
 */
#include "foundation/BlockRecycler.h"

#include "foundation/CSRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro.
constexpr bool kRecycles = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces it through __has_feature, which is asked in a nested #if because a compiler
// without it could not parse the call.
constexpr bool kRecycles = false;
#else
constexpr bool kRecycles = true;
#endif
#else
constexpr bool kRecycles = true;
#endif

TEST(BlockRecycler, GivenBlockServesTheNextRequestOfItsSizeClassOnly) {
    if (!kRecycles) {
        GTEST_SKIP() << "every block goes to the heap under AddressSanitizer";
    }
    void* block = BlockRecycler::Take(40);
    BlockRecycler::Give(block, 40);
    // 33 to 48 bytes share a class; 100 bytes do not.
    void* other = BlockRecycler::Take(100);
    EXPECT_NE(other, block);
    // 33 and 40 both round up to 48, so the block given back as 40 must serve this request.
    void* again = BlockRecycler::Take(33);
    EXPECT_EQ(again, block);
    // The class's whole size is usable.
    std::memset(again, 0x5a, 48);
    // Given back as 33 although first taken as 40: only the class has to match.
    BlockRecycler::Give(again, 33);
    BlockRecycler::Give(other, 100);

    // Above the small classes the classes are 256 bytes wide: 1281 to 1536 bytes share one.
    void* large = BlockRecycler::Take(1500);
    BlockRecycler::Give(large, 1500);
    // 1200 lies below the class that starts at 1281, so the block just given must not be used for
    // it.
    void* smaller = BlockRecycler::Take(1200);
    EXPECT_NE(smaller, large);
    void* sameClass = BlockRecycler::Take(1281);
    EXPECT_EQ(sameClass, large);
    std::memset(sameClass, 0x5a, 1536);
    BlockRecycler::Give(sameClass, 1281);
    BlockRecycler::Give(smaller, 1200);
}

TEST(BlockRecycler, ReservingFillsEveryClassOfTheThreadUpToTheCountsAsked) {
    if (!kRecycles) {
        GTEST_SKIP() << "every block goes to the heap under AddressSanitizer";
    }
    // A fresh thread starts with empty lists.
    std::thread([] {
        EXPECT_EQ(BlockRecycler::FreeBlockCount(40), 0u);
        // The first count is for each small class, the second for each large one. The sizes
        // checked below are the two ends of each range, where a class could be missed.
        BlockRecycler::ReserveEveryClass(3, 2);
        for (const std::size_t small : {std::size_t{1}, std::size_t{40}, BlockRecycler::kMaxSmallSize}) {
            EXPECT_EQ(BlockRecycler::FreeBlockCount(small), 3u) << small;
        }
        for (const std::size_t large : {BlockRecycler::kMaxSmallSize + 1, BlockRecycler::kMaxRecycledSize}) {
            EXPECT_EQ(BlockRecycler::FreeBlockCount(large), 2u) << large;
        }
        EXPECT_EQ(BlockRecycler::FreeBlockCount(BlockRecycler::kMaxRecycledSize + 1), 0u);

        // The reserved blocks serve requests, and a second reservation only tops the lists up.
        std::vector<void*> taken;
        for (int i = 0; i < 3; ++i) {
            taken.push_back(BlockRecycler::Take(40));
            std::memset(taken.back(), 0x5a, 48);
        }
        EXPECT_EQ(BlockRecycler::FreeBlockCount(40), 0u);
        // The list of 40 is empty and is filled to 3 again, while the untouched class of 1500
        // stays at 2 instead of growing to 4.
        BlockRecycler::ReserveEveryClass(3, 2);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(40), 3u);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(1500), 2u);
        for (void* block : taken) {
            BlockRecycler::Give(block, 40);
        }
        // 3 reserved plus 3 given back: the count asked for is a minimum to fill up to, not a cap
        // on the list.
        EXPECT_EQ(BlockRecycler::FreeBlockCount(40), 6u);
    }).join();
}

TEST(BlockRecycler, ReservingOneClassFillsOnlyThatClassUpToItsLimit) {
    if (!kRecycles) {
        GTEST_SKIP() << "every block goes to the heap under AddressSanitizer";
    }
    std::thread([] {
        // Small classes are 16 bytes wide here, so 150 rounds up to 160, and 144 and 161 fall into
        // the neighbouring classes.
        BlockRecycler::ReserveClass(150, 5);
        // 150 shares its class with every request from 145 to 160 bytes, and with no other.
        EXPECT_EQ(BlockRecycler::FreeBlockCount(145), 5u);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(160), 5u);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(144), 0u);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(161), 0u);
        void* block = BlockRecycler::Take(160);
        std::memset(block, 0x5a, 160);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(150), 4u);
        BlockRecycler::Give(block, 160);

        // A count above the class's limit stops at the limit; one below what it holds takes nothing
        // back; a size outside the classes is left alone.
        BlockRecycler::ReserveClass(3000, BlockRecycler::kMaxLargeBlocksPerClass + 10);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(3000), BlockRecycler::kMaxLargeBlocksPerClass);
        BlockRecycler::ReserveClass(150, 2);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(150), 5u);
        BlockRecycler::ReserveClass(BlockRecycler::kMaxRecycledSize + 1, 4);
        EXPECT_EQ(BlockRecycler::FreeBlockCount(BlockRecycler::kMaxRecycledSize + 1), 0u);
    }).join();
}

TEST(BlockRecycler, BlocksOutsideTheClassesAndEmptyGivesGoStraightToTheHeap) {
    for (const std::size_t size :
         {std::size_t{0}, BlockRecycler::kMaxRecycledSize + 1, std::size_t{1} << 20}) {
        void* block = BlockRecycler::Take(size);
        ASSERT_NE(block, nullptr) << size;
        // Writes the full size asked for; for size 0 nothing is written, but the pointer must
        // still not be null.
        std::memset(block, 0, size);
        BlockRecycler::Give(block, size);
    }
    // 16 lies within the classes, so a null pointer has to be turned away before it reaches a
    // list, or a later request could be handed null.
    BlockRecycler::Give(nullptr, 16);
}

TEST(BlockRecycler, BlockTakenOnOneThreadMayBeGivenOnAnother) {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.push_back(BlockRecycler::Take(24));
    }
    std::thread other([&blocks] {
        for (void* block : blocks) {
            BlockRecycler::Give(block, 24);
        }
        // Reused there, and freed with the thread's lists when it ends.
        void* reused = BlockRecycler::Take(24);
        std::memset(reused, 1, 24);
        BlockRecycler::Give(reused, 24);
    });
    // The thread uses the vector by reference, so it must end before this function goes on.
    other.join();
    void* mine = BlockRecycler::Take(24);
    std::memset(mine, 2, 24);
    BlockRecycler::Give(mine, 24);
}

// Counts its living instances through a pointer it does not own, so the counter must outlive every
// instance.
struct Counted : CSObject {
    explicit Counted(int* alive)
        : mAlive(alive) {
        ++*mAlive;
    }
    ~Counted() override { --*mAlive; }
    int* mAlive;
};

TEST(BlockRecycler, RecycledObjectsAreMadeAndEndedOnceEach) {
    int alive = 0;
    {
        std::vector<CSRef<Counted>> objects;
        // The vector holds the only references, so clearing it ends all 50. Later rounds may get
        // the same memory back, and the count shows that constructors and destructors still run
        // once for each object.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 50; ++i) {
                objects.push_back(CSNew<Counted>(&alive));
            }
            EXPECT_EQ(alive, 50);
            objects.clear();
            EXPECT_EQ(alive, 0);
        }
        // A weak handle sees the object gone once its memory is back with the recycler.
        auto object = CSNew<Counted>(&alive);
        const CSWeakRef<Counted> weak(object);
        object.reset();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(weak.expired());
        EXPECT_FALSE(weak.lock());
    }
    // Growing the vector takes ever larger blocks and gives the old ones back, up to at least 1000
    // ints, so the last check fails if elements are lost on the way.
    std::vector<int, RecyclingAllocator<int>> numbers;
    for (int i = 0; i < 1000; ++i) {
        numbers.push_back(i);
    }
    EXPECT_EQ(numbers[999], 999);
}

} // namespace
