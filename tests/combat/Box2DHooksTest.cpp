#include "combat/physics/Box2DHooks.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_timer.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A small world that grows the engine's buffers: a wall of boxes and a crowd of circles thrown at
// it, stepped for a second. Returns the contacts touching at the end and the last circle's place.
struct WorldOutcome {
    int touching = 0;
    b2Vec2 lastCircle{};
};

WorldOutcome RunWorld() {
    b2World world(b2Vec2(0.0f, 0.0f));
    for (int i = 0; i < 40; ++i) {
        b2BodyDef def;
        def.position.Set(10.0f, static_cast<float>(i));
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
    b2Body* last = nullptr;
    for (int i = 0; i < 60; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 6), static_cast<float>(i / 6) * 1.5f);
        def.linearVelocity.Set(8.0f, 0.0f);
        b2CircleShape circle;
        circle.m_radius = 0.4f;
        last = world.CreateBody(&def);
        last->CreateFixture(&circle, 1.0f);
    }
    for (int step = 0; step < 60; ++step) {
        world.Step(1.0f / 60.0f, 8, 3);
    }
    WorldOutcome outcome;
    for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
        outcome.touching += c->IsTouching() ? 1 : 0;
    }
    outcome.lastCircle = last->GetPosition();
    return outcome;
}

TEST(Box2DHooksTest, TheEngineUsesTheProgramsHeapAndTimers) {
    ASSERT_TRUE(Box2DHooks::Installed());
    const b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

TEST(Box2DHooksTest, ASecondWorldReusesTheFirstWorldsBlocksAndComputesTheSame) {
    const WorldOutcome first = RunWorld();
    EXPECT_GT(first.touching, 0);
    EXPECT_GT(Box2DHooks::KeptBytes(), 0u);

    const std::int64_t heapBefore = Box2DHooks::HeapAllocations();
    const WorldOutcome second = RunWorld();
    EXPECT_EQ(Box2DHooks::HeapAllocations(), heapBefore);
    EXPECT_EQ(second.touching, first.touching);
    EXPECT_EQ(second.lastCircle.x, first.lastCircle.x);
    EXPECT_EQ(second.lastCircle.y, first.lastCircle.y);
}

TEST(Box2DHooksTest, KeepsNoMoreThanItsBoundAndBlocksStayUsable) {
    // Twice the bound in blocks of one size, all given back: the excess goes to the system heap.
    constexpr int kBlock = 64 * 1024;
    const int count = static_cast<int>(2 * Box2DHooks::kKeptBytes / kBlock);
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(b2Alloc(kBlock));
        block[0] = 1;
        block[kBlock - 1] = 2;
        blocks.push_back(block);
    }
    for (void* block : blocks) {
        b2Free(block);
    }
    EXPECT_LE(Box2DHooks::KeptBytes(), Box2DHooks::kKeptBytes);
    Box2DHooks::ReleaseKept();
    EXPECT_EQ(Box2DHooks::KeptBytes(), 0u);
    b2Free(nullptr);
    void* empty = b2Alloc(0);
    EXPECT_NE(empty, nullptr);
    b2Free(empty);
}

TEST(Box2DHooksTest, BlocksAreKeptBySizeClassAndLargeOnesAreNot) {
    Box2DHooks::ReleaseKept();
    // 1,448 and 1,900 bytes share the 2 KiB class: the second is served by the first's block.
    void* first = b2Alloc(1448);
    b2Free(first);
    EXPECT_EQ(Box2DHooks::KeptBytes(), 2048u);
    const std::int64_t heapBefore = Box2DHooks::HeapAllocations();
    void* second = b2Alloc(1900);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Box2DHooks::HeapAllocations(), heapBefore);
    b2Free(second);
    // Above 1 MiB a block goes back to the system heap at once.
    void* large = b2Alloc((1 << 20) + 1);
    b2Free(large);
    EXPECT_EQ(Box2DHooks::KeptBytes(), 2048u);
    // A reserve is served before the heap.
    Box2DHooks::Reserve(16 * 1024, 3);
    EXPECT_EQ(Box2DHooks::KeptBytes(), 2048u + 3 * 16 * 1024u);
    const std::int64_t heapAfterReserve = Box2DHooks::HeapAllocations();
    void* chunk = b2Alloc(16 * 1024);
    EXPECT_EQ(Box2DHooks::HeapAllocations(), heapAfterReserve);
    b2Free(chunk);
    Box2DHooks::ReleaseKept();
}

TEST(Box2DHooksTest, WorldsOnSeveralThreadsShareTheKeptBlocks) {
    const WorldOutcome reference = RunWorld();
    std::vector<WorldOutcome> outcomes(4);
    std::vector<std::thread> threads;
    for (WorldOutcome& outcome : outcomes) {
        threads.emplace_back([&outcome] {
            for (int i = 0; i < 3; ++i) {
                outcome = RunWorld();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const WorldOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.touching, reference.touching);
        EXPECT_EQ(outcome.lastCircle.x, reference.lastCircle.x);
    }
}

} // namespace
