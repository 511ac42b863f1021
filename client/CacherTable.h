#pragma once

// CacherTable: what the three kinds of presentation pool share: a persistent root object per kind
// (made on first use, with the persistence marker), a pool "Null" without template under it, and one
// pool object per template, named like the template, kept in a table in the order the pools were
// made. A pool whose template has been destroyed is removed at the next lookup.
//
// The table belongs to the running engine: when the engine that held the root is gone (a test host
// shut down), the next use starts a fresh root and an empty table.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/Util.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Takes the first live free copy out of a pool's `caches`; when none is free, warns that the pool
// named `name` is short of copies (`shortage` names the kind) and gives `make()`, which may be null.
template <class Copy, class Make>
Copy TakeFreeCopy(std::vector<Copy>& caches, const std::string& name, std::string_view shortage,
                  Make&& make) {
    std::erase_if(caches, [](const Copy& copy) { return !copy; });
    if (caches.empty()) {
        Util::LogWarning(name + std::string(shortage));
        return make();
    }
    Copy copy = caches.front();
    caches.erase(caches.begin());
    return copy;
}

template <class Pool, class Template>
class CacherTable {
public:
    struct Entry {
        Template tmpl;
        engine::Handle<Pool> pool;
    };

    explicit CacherTable(std::string rootName)
        : mRootName(std::move(rootName)) {}

    // The kind's root object, made when the running engine has none.
    const engine::Handle<engine::GameObject>& Root() {
        if (!mRoot) {
            mEntries.clear();
            mNull = nullptr;
            mRoot = DestroyDontDestroy::Create(mRootName);
        }
        return mRoot;
    }

    // The pool without template, which serves nothing.
    const engine::Handle<Pool>& Null() {
        const engine::Handle<engine::GameObject>& root = Root();
        if (!mNull) {
            mNull = engine::GameObject::Create("Null", root)->template AddComponent<Pool>();
        }
        return mNull;
    }

    // Drops (and destroys) the pools whose template has been destroyed; then gives the template's
    // pool, made now when there is none, or "Null" for a missing template.
    engine::Handle<Pool> Get(const Template& tmpl) {
        const engine::Handle<engine::GameObject>& root = Root();
        RemoveDestroyedTemplates();
        if (!tmpl) {
            return Null();
        }
        for (const Entry& entry : mEntries) {
            if (entry.tmpl == tmpl) {
                return entry.pool;
            }
        }
        engine::Handle<Pool> pool =
            engine::GameObject::Create(tmpl->GetName(), root)->template AddComponent<Pool>();
        mEntries.push_back(Entry{tmpl, pool});
        return pool;
    }

    // The pools of the running engine, in the order they were made (none when there is no root).
    const std::vector<Entry>& Entries() {
        if (!mRoot) {
            mEntries.clear();
            mNull = nullptr;
        }
        return mEntries;
    }

    // As Get, and a pool of a live template is (re)bound to it when it holds another one.
    engine::Handle<Pool> GetBound(const Template& tmpl) {
        engine::Handle<Pool> pool = Get(tmpl);
        if (tmpl && pool->GetTemplate() != tmpl) {
            pool->SetTemplate(tmpl);
        }
        return pool;
    }

    // Every pool of the running engine, in the order they were made.
    std::vector<engine::Handle<Pool>> Pools() {
        std::vector<engine::Handle<Pool>> pools;
        for (const Entry& entry : Entries()) {
            pools.push_back(entry.pool);
        }
        return pools;
    }

    // Every live pool parks its handed-out copies (its CacheAllUsed), in table order.
    void CacheAll() {
        for (const Entry& entry : Entries()) {
            if (entry.pool) {
                entry.pool->CacheAllUsed();
            }
        }
    }

    // Copies handed out and not yet returned, over every live pool.
    std::size_t UsedCount() {
        std::size_t count = 0;
        for (const Entry& entry : Entries()) {
            if (entry.pool) {
                count += entry.pool->usedCount();
            }
        }
        return count;
    }

private:
    void RemoveDestroyedTemplates() {
        const auto gone = std::remove_if(mEntries.begin(), mEntries.end(), [](const Entry& entry) {
            if (entry.tmpl && entry.pool) {
                return false;
            }
            if (entry.pool) {
                if (const engine::Handle<engine::GameObject> object = entry.pool->GetGameObject()) {
                    object->Destroy();
                }
            }
            return true;
        });
        mEntries.erase(gone, mEntries.end());
    }

    std::string mRootName;
    engine::Handle<engine::GameObject> mRoot;
    engine::Handle<Pool> mNull;
    std::vector<Entry> mEntries;
};
