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

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
