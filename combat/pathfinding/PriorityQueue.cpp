#include "combat/pathfinding/PriorityQueue.h"

#include "combat/pathfinding/PathNode.h"

#include <algorithm>
#include <utility>

namespace FindPath {

namespace {

struct ArrayPool {
    std::vector<std::vector<PriorityQueueElem>> arrays512;
    std::vector<std::vector<PriorityQueueElem>> arrays1024;
    // The largest array beyond 1024 entries given back, so that a search that outgrows the pooled
    // sizes does not allocate again every time.
    std::vector<PriorityQueueElem> large;
};

thread_local ArrayPool tArrays;

std::vector<PriorityQueueElem> TakeArray(std::vector<std::vector<PriorityQueueElem>>& spares, int length) {
    if (spares.empty()) {
        return std::vector<PriorityQueueElem>(static_cast<std::size_t>(length));
    }
    std::vector<PriorityQueueElem> array = std::move(spares.back());
    spares.pop_back();
    return array;
}

// Hands an array back to this thread's spares, or drops it.
void GiveBack(std::vector<PriorityQueueElem>&& array) {
    const std::size_t length = array.size();
    if (length == 1024 && tArrays.arrays1024.size() < PriorityQueue::SpareArrays) {
        tArrays.arrays1024.push_back(std::move(array));
    } else if (length == 512 && tArrays.arrays512.size() < PriorityQueue::SpareArrays) {
        tArrays.arrays512.push_back(std::move(array));
    } else if (length > 1024 && length > tArrays.large.size()) {
        tArrays.large = std::move(array);
    }
    array = {};
}

} // namespace

PriorityQueue::PriorityQueue(int capacity) {
    if (capacity <= 512) {
        mHeap = TakeArray(tArrays.arrays512, 512);
    } else if (capacity <= 1024) {
        mHeap = TakeArray(tArrays.arrays1024, 1024);
    } else {
        mHeap.resize(static_cast<std::size_t>(capacity));
    }
}

PriorityQueue::~PriorityQueue() {
    Release();
}

void PriorityQueue::Grow() {
    const std::size_t length = mCount == 0 ? 16 : static_cast<std::size_t>(mCount) * 2;
    std::vector<PriorityQueueElem> grown;
    if (length == 1024 && !tArrays.arrays1024.empty()) {
        grown = TakeArray(tArrays.arrays1024, 1024);
    } else if (length > 1024 && tArrays.large.size() >= length) {
        grown = std::move(tArrays.large);
        tArrays.large = {};
    } else {
        grown.resize(length);
    }
    std::copy(mHeap.begin(), mHeap.begin() + mCount, grown.begin());
    GiveBack(std::move(mHeap));
    mHeap = std::move(grown);
}

void PriorityQueue::Push(PathNode* node) {
    if (mCount == Capacity()) {
        Grow();
    }
    HeapPush(mHeap.data(), mCount, PriorityQueueElem{node->F(), node});
}

PathNode* PriorityQueue::Pop() {
    if (mCount == 0) {
        return nullptr;
    }
    return HeapPop(mHeap.data(), mCount).node;
}

void PriorityQueue::Release() {
    GiveBack(std::move(mHeap));
    mHeap = {};
    mCount = 0;
}

} // namespace FindPath
