#pragma once

// CacherPool: what every presentation pool is made of. The pools of one kind sit in the kind's table
// (CacherTable) under its persistent root, named by the pool class's kRootName. Each pool parks its free
// copies in its inactive container "Caches" and makes copies ahead by preloading (AddCache plans them,
// DoOnceCache makes one with the pool class's MakeCopy). The pool class keeps its template, its
// handed-out copies and how it plays them.

#include "client/CacherTable.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ReferenceVisitor.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

template <class Pool, class Template, class Copy>
class CacherPool : public engine::Component {
public:
    // The pool of `tmpl`, made when there is none; the pool "Null" for a missing template. First
    // removes the pools whose template has been destroyed.
    static engine::Handle<Pool> GetCacher(const Template& tmpl) { return Table().GetBound(tmpl); }
    // Every pool, in the order they were made.
    static std::vector<engine::Handle<Pool>> cachers() { return Table().Pools(); }
    // Returns the handed-out copies of every pool (each pool's CacheAllUsed), in table order.
    static void CacheAll() { Table().CacheAll(); }
    // Copies handed out and not yet returned, over every pool.
    static std::size_t UsedCountOfAll() { return Table().UsedCount(); }

    const engine::Handle<engine::GameObject>& cacheTransform() const { return mCacheTransform; }
    std::size_t freeCount() const { return mCaches.size(); }
    int addCount() const { return mAddCount; }

    // Planned copies become the smaller of `max` and planned + n.
    void AddCache(int n, int max) { mAddCount = std::min(max, mAddCount + n); }
    // Makes one planned copy: false when there is no template or nothing is planned; else whether
    // copies are still planned afterwards.
    bool DoOnceCache() {
        Pool& pool = static_cast<Pool&>(*this);
        if (!pool.GetTemplate() || mAddCount <= 0) {
            return false;
        }
        // The copy is born in the container, which is where parking it would put it.
        if (const engine::Handle<Copy> copy = pool.MakeCopy()) {
            mCaches.push_back(copy);
        }
        --mAddCount;
        return mAddCount > 0;
    }

protected:
    static CacherTable<Pool, Template>& Table() {
        static CacherTable<Pool, Template> sTable{std::string(Pool::kRootName)};
        return sTable;
    }

    void Awake() override {
        mCacheTransform = engine::GameObject::Create("Caches", GetGameObject());
        mCacheTransform->SetActive(false);
    }

    // Shows the container and the free copies to `visit` (for the pool class's VisitReferences).
    void VisitPool(engine::ReferenceVisitor& visit) {
        visit(mCacheTransform);
        for (auto& copy : mCaches) {
            visit(copy);
        }
    }

    engine::Handle<engine::GameObject> mCacheTransform;
    std::vector<engine::Handle<Copy>> mCaches;
    int mAddCount = 0;
};
