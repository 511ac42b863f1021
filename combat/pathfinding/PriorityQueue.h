#pragma once

// PriorityQueue: the binary heap of the grid search, smallest F on top.
//
// The layout is part of the search's result, because equal F values leave the heap in the order
// its sift rules give them, and every peer must pop the same node: index 0 is the top, the parent of
// index i >= 1 is i / 2, the children of index i are 2i and 2i + 1 (so only index 1 hangs below the
// top). Comparisons are strict: an entry moves only past a strictly larger F. The rules are written
// once (HeapPush, HeapPop) for this queue and for the search's compact heap.
//
// Heap arrays of 512 and 1024 entries are kept for reuse by this thread (up to 5 of each), and the
// largest longer one, which a queue that outgrows 1024 entries takes when it is long enough.

#include <vector>

namespace FindPath {

class PathNode;

struct PriorityQueueElem {
    int F = 0; // the node's G + H when it was pushed
    PathNode* node = nullptr;
};

// The sift rules on a heap of `count` entries (anything with an int F), shared by this queue and the
// search's compact heap so that both pop equal F values in the same order.
// Puts `elem` at index count (the caller has made room) and sifts it up; count grows by one.
template <typename Elem>
void HeapPush(Elem* heap, int& count, const Elem& elem) {
    int i = count++;
    while (i > 0) {
        const int parent = i / 2;
        if (!(elem.F < heap[parent].F)) {
            break;
        }
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = elem;
}

// Takes the top (count > 0), moves the last entry to the top and sifts it down; count shrinks by one.
template <typename Elem>
Elem HeapPop(Elem* heap, int& count) {
    const Elem top = heap[0];
    --count;
    const Elem moving = heap[count];
    // The top's own children are index 0 and 1, so the moving entry sits there while it is compared.
    heap[0] = moving;
    if (count > 0) {
        int i = 0;
        while (true) {
            int c = 2 * i;
            if (c >= count) {
                break;
            }
            if (c + 1 < count) {
                // Computed rather than branched on: which child is smaller is a coin toss.
                c += heap[c + 1].F < heap[c].F ? 1 : 0;
            }
            if (!(heap[c].F < moving.F)) {
                break;
            }
            heap[i] = heap[c];
            i = c;
        }
        heap[i] = moving;
    }
    return top;
}

class PriorityQueue {
public:
    static constexpr int SpareArrays = 5;

    // Up to 512 entries takes a spare 512-entry array of this thread (or a new one), up to 1024 the
    // same with 1024, larger makes an array of exactly that capacity.
    explicit PriorityQueue(int capacity = 16);
    ~PriorityQueue();
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;

    int Count() const { return mCount; }
    // The array length. A full queue grows to twice Count (or to the spare long array, when that is
    // longer).
    int Capacity() const { return static_cast<int>(mHeap.size()); }

    void Push(PathNode* node);
    // The top's node; nullptr when the queue is empty.
    PathNode* Pop();
    // Hands a 512- or 1024-entry array back to this thread's spares; the queue then holds no array.
    void Release();

    // The heap in index order, for tests.
    const std::vector<PriorityQueueElem>& heap() const { return mHeap; }

private:
    void Grow();

    std::vector<PriorityQueueElem> mHeap;
    int mCount = 0;
};

} // namespace FindPath
