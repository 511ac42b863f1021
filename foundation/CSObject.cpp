#include "foundation/CSObject.h"

#include "foundation/BlockRecycler.h"
#include "foundation/DiagnosticText.h"
#include "foundation/Util.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

std::atomic<int> sObjectId{0};

struct Registry {
    std::mutex mutex;
    // Its entries come from the recycled blocks: objects made every tick allocate nothing here.
    std::unordered_set<const CSObject*, std::hash<const CSObject*>, std::equal_to<const CSObject*>,
                       RecyclingAllocator<const CSObject*>>
        members;

    Registry() = default;
    explicit Registry(std::size_t expectedMembers) { members.reserve(expectedMembers); }

    void Insert(const CSObject* object) {
        std::lock_guard lock(mutex);
        members.insert(object);
    }
    void Erase(const CSObject* object) {
        std::lock_guard lock(mutex);
        members.erase(object);
    }
};

// Live objects the registry holds without growing: more than a match keeps alive at its peak, so no
// match rehashes it (its 4,349 buckets take about 34 KiB).
constexpr std::size_t kExpectedLiveObjects = 4096;

// Never destroyed: objects that outlive the static destructors (persistent ones) still unregister.
Registry& Objects() {
    static Registry* const registry = new Registry(kExpectedLiveObjects);
    return *registry;
}

Registry& DontDestroy() {
    static Registry* const registry = new Registry();
    return *registry;
}

void LogClassCounts(Registry& registry) {
    std::vector<std::pair<std::string, int>> counts;
    {
        std::lock_guard lock(registry.mutex);
        std::vector<const CSObject*> members(registry.members.begin(), registry.members.end());
        std::sort(members.begin(), members.end(),
                  [](const CSObject* a, const CSObject* b) { return a->uniqueId() < b->uniqueId(); });
        for (const CSObject* object : members) {
            std::string name = TypeNameText(typeid(*object));
            auto it =
                std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
            if (it == counts.end()) {
                counts.emplace_back(std::move(name), 1);
            } else {
                ++it->second;
            }
        }
    }
    for (const auto& [name, count] : counts) {
        Util::Log(name + " = " + std::to_string(count));
    }
}

} // namespace

CSObject::CSObject()
    : mLifetime(std::allocate_shared<char>(RecyclingAllocator<char>()))
    , mUniqueId(sObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {
    Objects().Insert(this);
}

CSObject::~CSObject() {
    // An object freed without Destroy (or persistent) must not stay behind in the registries.
    Objects().Erase(this);
    DontDestroy().Erase(this);
}

std::shared_ptr<CSObject> CSObject::OwnerOrNull() const noexcept {
    try {
        return std::const_pointer_cast<CSObject>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

void CSObject::Destroy() {
    if (isDestroyed()) {
        return;
    }
    // A listener may drop the last owner of this object; keep it until the dispatch is over.
    const std::shared_ptr<CSObject> keepAlive = weak_from_this().lock();
    Objects().Erase(this);
    mIsDestroyed.store(true, std::memory_order_relaxed);
    onDestroyed.Fire();
}

void CSObject::SetDontDestroy() {
    DontDestroy().Insert(this);
    Objects().Erase(this);
}

bool CSObject::Equals(const CSObject* other) const noexcept {
    return other == nullptr ? isDestroyed() : other == this;
}

int CSObject::GetHashCode() const noexcept {
    const auto hash = std::hash<const CSObject*>{}(this);
    return static_cast<int>(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
}

bool CSObject::Equal(const CSObject* a, const CSObject* b) noexcept {
    if (a != nullptr) {
        return a->Equals(b);
    }
    return b == nullptr || b->Equals(a);
}

void CSObject::ListObjects() {
    LogClassCounts(Objects());
    Util::Log("sDontDestroy");
    LogClassCounts(DontDestroy());
}
