#pragma once

// The pooled lines of a feed in a match: a new line comes in on top and the lines on show glide down a
// slot to make room; a line that leaves goes back to the pool, hidden, for the next one. The pool is
// made of copies of the feed's template line, grows when a line is wanted and it is empty, and never
// shrinks. The lines on show are kept oldest first.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <algorithm>
#include <memory>
#include <vector>

// Moves `line` from where it stands to slot `k` (k line heights below the top) at `speed` units a second;
// ends at once when the line goes.
engine::Routine GlideLineToSlot(engine::Handle<engine::Component> line, int k, float speed);

// Stops the glides under way and starts one for each line on show, the oldest to the lowest slot and the
// newest to the slot below the top.
template <class Item>
void GlideLinesDown(engine::Component& feed, const std::vector<engine::Handle<Item>>& lines,
                    std::vector<std::shared_ptr<engine::Coroutine>>& glides, float speed) {
    for (const auto& routine : glides) {
        feed.StopCoroutine(routine);
    }
    glides.clear();
    int count = static_cast<int>(lines.size());
    for (const auto& line : lines) {
        glides.push_back(feed.StartCoroutine(GlideLineToSlot(line, count, speed)));
        --count;
    }
}

// Adds a hidden copy of `line` (under `feed`'s object) to the pool; nothing without a template.
template <class Item>
void PoolLineCopy(const engine::Handle<Item>& line, engine::Component& feed,
                  std::vector<engine::Handle<Item>>& pool) {
    if (!line) {
        return;
    }
    const auto copy = engine::GameObject::Instantiate(line->GetGameObject(), feed.GetGameObject());
    copy->SetActive(false);
    pool.push_back(copy->template GetComponent<Item>());
}

// The first pooled line, shown; a new copy of `line` when the pool is empty; none without a template.
template <class Item>
engine::Handle<Item> TakePooledLine(const engine::Handle<Item>& line, engine::Component& feed,
                                    std::vector<engine::Handle<Item>>& pool) {
    if (pool.empty()) {
        PoolLineCopy(line, feed, pool);
    }
    if (pool.empty()) {
        return {};
    }
    auto taken = pool.front();
    pool.erase(pool.begin());
    if (taken) {
        taken->GetGameObject()->SetActive(true);
    }
    return taken;
}

// Hides `line`, puts it back in the pool and takes it off the lines on show.
template <class Item>
void ReturnPooledLine(const engine::Handle<Item>& line, std::vector<engine::Handle<Item>>& pool,
                      std::vector<engine::Handle<Item>>& lines) {
    if (!line) {
        return;
    }
    line->GetGameObject()->SetActive(false);
    pool.push_back(line);
    std::erase(lines, line);
}
