#include "LogCapture.h"
#include "foundation/CSRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Unit : CSObject {};
struct Hero : Unit {};

TEST(CSObjectDeathTest, FirstObjectOfTheProcessHasIdOneAndIdsFollowInOrder) {
    // The thread-safe style runs the statement in a freshly started copy of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto first = CSNew<CSObject>();
            auto second = CSNew<Unit>();
            auto third = CSNew<CSObject>();
            std::exit(first->uniqueId() == 1 && second->uniqueId() == 2 && third->uniqueId() == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CSObject, DestroyedObjectEqualsNullThroughItsHandles) {
    auto unit = CSNew<Unit>();
    CSRef<CSObject> same = unit;
    CSWeakRef<Unit> back = unit;
    EXPECT_TRUE(unit != nullptr);
    EXPECT_TRUE(back != nullptr);
    EXPECT_FALSE(unit->isDestroyed());

    unit->Destroy();
    EXPECT_TRUE(unit->isDestroyed());
    EXPECT_TRUE(unit == nullptr);
    EXPECT_TRUE(nullptr == unit);
    EXPECT_FALSE(unit != nullptr);
    EXPECT_FALSE(static_cast<bool>(unit));
    EXPECT_TRUE(back == nullptr);
    EXPECT_TRUE(unit == unit);
    EXPECT_TRUE(unit == same);
    EXPECT_TRUE(back == unit);
    EXPECT_TRUE(unit == back);
    // Destroy frees nothing: the object is still there for whoever holds it.
    EXPECT_EQ(back.get(), unit.get());
}

TEST(CSObject, HandleEqualityFollowsTheNullRule) {
    auto a = CSNew<Unit>();
    auto b = CSNew<Unit>();
    const CSRef<Unit> emptyA, emptyB;
    EXPECT_TRUE(emptyA == emptyB);
    EXPECT_FALSE(emptyA == a);
    EXPECT_FALSE(a == emptyA);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(CSWeakRef<Unit>(a.get()) == b);
    a->Destroy();
    b->Destroy();
    EXPECT_TRUE(a == emptyA);
    EXPECT_TRUE(emptyA == a);
    // Two distinct objects are never equal, destroyed or not.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a->Equals(nullptr));
    EXPECT_FALSE(a->Equals(b.get()));
}

TEST(CSObject, OnDestroyedFiresOnceAndItsListenersSeeTheObjectDestroyed) {
    auto unit = CSNew<Unit>();
    int fired = 0;
    bool sawDestroyed = false;
    bool sawNull = false;
    unit->onDestroyed.Add([&] {
        ++fired;
        sawDestroyed = unit->isDestroyed();
        sawNull = unit == nullptr;
    });
    unit->Destroy();
    unit->Destroy();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(sawDestroyed);
    EXPECT_TRUE(sawNull);
    EXPECT_FALSE(unit->onDestroyed.isEmpty()); // listeners stay registered
}

TEST(CSObject, DestroyKeepsTheObjectAliveWhileAListenerDropsItsLastOwner) {
    auto unit = CSNew<Unit>();
    Unit* raw = unit.get();
    int afterDrop = -1;
    unit->onDestroyed.Add([&] { unit.reset(); });
    unit->onDestroyed.Add([&] { afterDrop = raw->uniqueId(); }); // would read freed memory otherwise
    raw->Destroy();
    EXPECT_GT(afterDrop, 0);
}

TEST(CSObject, FailingOnDestroyedListenerIsLoggedAndDestroyCompletes) {
    LogCapture capture;
    auto unit = CSNew<Unit>();
    bool secondCalled = false;
    unit->onDestroyed.Add([] { throw std::runtime_error("teardown failed"); });
    unit->onDestroyed.Add([&] { secondCalled = true; });
    unit->Destroy();
    EXPECT_TRUE(unit->isDestroyed());
    EXPECT_TRUE(secondCalled);
    EXPECT_EQ(capture.Count(Util::LogLevel::异常, "teardown failed"), 1);
}

TEST(CSObject, WeakHandleMadeInTheConstructorWatchesTheObject) {
    struct Parent : CSObject {
        CSWeakRef<Parent> self{this};
    };
    auto parent = CSNew<Parent>();
    CSWeakRef<Parent> back = parent->self;
    EXPECT_TRUE(back != nullptr);
    EXPECT_EQ(back.lock().get(), parent.get());
    parent.reset();
    EXPECT_TRUE(back == nullptr);
    EXPECT_TRUE(back.expired());
    EXPECT_EQ(back.get(), nullptr);
    EXPECT_EQ(back.lock(), nullptr);
}

TEST(CSObject, AWeakHandleGivesNoOwnerWhileNoSharedPointerOwnsTheObject) {
    // In the constructor, before its owner exists; in the destructor, after the last owner let go;
    // and for an object that no shared_ptr ever owned.
    struct Watched : CSObject {
        explicit Watched(bool* sawOwnerInDestructor)
            : seen(sawOwnerInDestructor) {
            lockedInConstructor = CSWeakRef<Watched>(this).lock() != nullptr;
        }
        ~Watched() override { *seen = CSWeakRef<Watched>(this).lock().get() != nullptr; }
        bool* seen;
        bool lockedInConstructor = true;
    };
    bool sawOwnerInDestructor = true;
    auto owned = CSNew<Watched>(&sawOwnerInDestructor);
    EXPECT_FALSE(owned->lockedInConstructor);
    EXPECT_EQ(CSWeakRef<Watched>(owned).lock().get(), owned.get());
    owned.reset();
    EXPECT_FALSE(sawOwnerInDestructor);

    bool unused = false;
    Watched onTheStack(&unused);
    EXPECT_EQ(CSWeakRef<Watched>(&onTheStack).lock(), nullptr);
}

TEST(CSObject, LiveGivesTheObjectOnlyWhileItLives) {
    auto unit = CSNew<Unit>();
    const CSWeakRef<Unit> weak(unit);
    EXPECT_EQ(weak.live(), unit.get());
    unit->Destroy();
    EXPECT_EQ(weak.live(), nullptr);
    EXPECT_EQ(weak.get(), unit.get()); // the memory is still there
    unit.reset();
    EXPECT_EQ(weak.live(), nullptr);
    EXPECT_EQ(CSWeakRef<Unit>().live(), nullptr);
}

TEST(CSObject, DynamicCastGivesTheObjectOnlyWhenItIsOfThatClass) {
    CSRef<Unit> unit = CSNew<Hero>();
    EXPECT_EQ(CSDynamicCast<Hero>(unit).get(), unit.get());
    EXPECT_EQ(CSDynamicCast<Hero>(CSRef<Unit>(CSNew<Unit>())).get(), nullptr);
}

// Classes of their own, so the counts do not depend on objects made elsewhere.
struct ListedFirst : CSObject {};
struct ListedSecond : CSObject {};
struct ListedPersistent : CSObject {};

TEST(CSObject, ListObjectsCountsLiveAndPersistentObjectsByClass) {
    auto a1 = CSNew<ListedFirst>();
    auto b = CSNew<ListedSecond>();
    auto a2 = CSNew<ListedFirst>();
    auto a3 = CSNew<ListedFirst>();
    auto gone = CSNew<ListedSecond>();
    gone->Destroy();
    auto kept = CSNew<ListedPersistent>();
    kept->SetDontDestroy();
    EXPECT_TRUE(kept != nullptr);

    LogCapture capture;
    CSObject::ListObjects();
    std::vector<std::string> texts;
    for (const auto& e : capture.events()) {
        EXPECT_EQ(e.level, Util::LogLevel::日志);
        texts.push_back(e.text);
    }
    // Class names are written as the compiler names them, here inside this file's anonymous namespace.
    const auto at = [&](const std::string& text) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const std::string& t) {
                                return t.size() >= text.size() &&
                                       t.compare(t.size() - text.size(), text.size(), text) == 0;
                            }) -
               texts.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(texts.size());
    const auto first = at("ListedFirst = 3");
    const auto second = at("ListedSecond = 1");
    const auto marker = std::find(texts.begin(), texts.end(), "sDontDestroy") - texts.begin();
    const auto persistent = at("ListedPersistent = 1");
    ASSERT_LT(first, end);
    ASSERT_LT(second, end);
    ASSERT_LT(marker, end);
    ASSERT_LT(persistent, end);
    EXPECT_LT(first, second);
    EXPECT_LT(second, marker);
    EXPECT_LT(marker, persistent);
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string& t) { return t.find("ListedPersistent") != std::string::npos; }),
        1); // not among the live ones any more

    // Freed objects leave the registries.
    kept.reset();
    capture.Clear();
    CSObject::ListObjects();
    for (const auto& e : capture.events()) {
        EXPECT_EQ(e.text.find("ListedPersistent"), std::string::npos);
    }
}

} // namespace
