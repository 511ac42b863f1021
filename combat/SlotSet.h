#pragma once

// SlotSet<T> and SlotMap<K, V>: the hash set and hash map of the simulation, walked in slot order.
//
// Every peer of a match must walk these collections in the same order, so the order is part of the
// behaviour and never depends on hash values or addresses:
// - entries sit in an array of slots; a walk visits the used slots from first to last;
// - a new entry takes the most recently freed slot when one is free (last freed, first reused),
//   otherwise the next slot after the last one ever used;
// - removing an entry frees its slot and moves nothing else;
// - growing keeps the order; Clear() forgets every slot, freed ones included;
// - a copy is exact: it walks in its source's order and reuses the same freed slots afterwards.
// A collection that only ever grew therefore walks in insertion order.
//
// Keys are found through a hash index beside the slots. The default hash is std::hash, which hashes
// pointers and std::shared_ptr by identity and integers by value. Removing entries during a walk is
// allowed (the walk skips freed slots and may meet a slot refilled later in the same walk); adding
// during a walk invalidates it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace slot_detail {

// Spreads the bits of a hash whose low bits are poor (aligned pointers, small integers).
constexpr std::size_t Spread(std::size_t h) {
    auto x = static_cast<std::uint64_t>(h);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

// The shared machinery: Entry holds one slot's value (a key, or a key-value pair); KeyOf reads the key.
template <typename Key, typename Value, typename KeyOf, typename Hash, typename KeyEqual>
class SlotTable {
    struct Entry {
        std::size_t hash = 0;
        // Next entry of the same bucket while used; next freed slot while free.
        int next = -1;
        std::optional<Value> value;

        Entry() = default;
        Entry(const Entry&) = default;
        Entry(Entry&&) = default;
        // A map's value has a const key, so assignment rebuilds the value.
        Entry& operator=(const Entry& other) {
            if (this != &other) {
                hash = other.hash;
                next = other.next;
                value.reset();
                if (other.value.has_value()) {
                    value.emplace(*other.value);
                }
            }
            return *this;
        }
        Entry& operator=(Entry&& other) noexcept(std::is_nothrow_move_constructible_v<Value>) {
            if (this != &other) {
                hash = other.hash;
                next = other.next;
                value.reset();
                if (other.value.has_value()) {
                    value.emplace(std::move(*other.value));
                }
            }
            return *this;
        }
    };

public:
    template <bool Const>
    class Iterator {
        using Table = std::conditional_t<Const, const SlotTable, SlotTable>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const Value&, Value&>;
        using pointer = std::conditional_t<Const, const Value*, Value*>;

        Iterator() = default;
        Iterator(Table* table, std::size_t slot)
            : mTable(table)
            , mSlot(slot) {
            SkipFree();
        }
        // A mutable iterator converts to a const one.
        template <bool Other>
        requires(Const && !Other) Iterator(const Iterator<Other>& other)
            : mTable(other.mTable)
            , mSlot(other.mSlot) {}

        reference operator*() const { return *mTable->mEntries[mSlot].value; }
        pointer operator->() const { return &*mTable->mEntries[mSlot].value; }
        Iterator& operator++() {
            ++mSlot;
            SkipFree();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.mSlot == b.mSlot; }

    private:
        template <bool>
        friend class Iterator;

        void SkipFree() {
            while (mSlot < mTable->mEntries.size() && !mTable->mEntries[mSlot].value.has_value()) {
                ++mSlot;
            }
        }

        Table* mTable = nullptr;
        std::size_t mSlot = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    SlotTable() = default;

    // Number of entries.
    int Count() const { return static_cast<int>(mEntries.size()) - mFreeCount; }
    bool empty() const { return Count() == 0; }

    // Forgets every entry and every slot; the next entry takes slot 0. Keeps the memory.
    void Clear() {
        mEntries.clear();
        std::fill(mBuckets.begin(), mBuckets.end(), -1);
        mFreeList = -1;
        mFreeCount = 0;
    }

    // Makes room for `capacity` slots without further allocation. Does not change the order.
    void Reserve(int capacity) {
        if (capacity <= 0) {
            return;
        }
        mEntries.reserve(static_cast<std::size_t>(capacity));
        if (static_cast<std::size_t>(capacity) > mBuckets.size()) {
            Rehash(BucketCountFor(static_cast<std::size_t>(capacity)));
        }
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, mEntries.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, mEntries.size()); }

protected:
    // The slot holding `key`, or -1.
    int FindSlot(const Key& key) const {
        if (mBuckets.empty()) {
            return -1;
        }
        const std::size_t hash = HashOf(key);
        for (int i = mBuckets[hash & (mBuckets.size() - 1)]; i >= 0;
             i = mEntries[static_cast<std::size_t>(i)].next) {
            const Entry& e = mEntries[static_cast<std::size_t>(i)];
            if (e.hash == hash && mEqual(KeyOf{}(*e.value), key)) {
                return i;
            }
        }
        return -1;
    }

    // Inserts unless the key is present. Returns the slot of the key and whether it was inserted.
    template <typename... Args>
    std::pair<int, bool> Emplace(const Key& key, Args&&... args) {
        if (mBuckets.empty()) {
            Rehash(8);
        }
        const std::size_t hash = HashOf(key);
        for (int i = mBuckets[hash & (mBuckets.size() - 1)]; i >= 0;
             i = mEntries[static_cast<std::size_t>(i)].next) {
            const Entry& e = mEntries[static_cast<std::size_t>(i)];
            if (e.hash == hash && mEqual(KeyOf{}(*e.value), key)) {
                return {i, false};
            }
        }
        int slot;
        if (mFreeCount > 0) {
            slot = mFreeList;
            mFreeList = mEntries[static_cast<std::size_t>(slot)].next;
            --mFreeCount;
        } else {
            if (mEntries.size() >= mBuckets.size()) {
                Rehash(mBuckets.size() * 2);
            }
            slot = static_cast<int>(mEntries.size());
            mEntries.emplace_back();
        }
        Entry& e = mEntries[static_cast<std::size_t>(slot)];
        e.value.emplace(std::forward<Args>(args)...);
        e.hash = hash;
        LinkBucket(hash, slot);
        return {slot, true};
    }

    bool Erase(const Key& key) {
        if (mBuckets.empty()) {
            return false;
        }
        const std::size_t hash = HashOf(key);
        int* link = &mBuckets[hash & (mBuckets.size() - 1)];
        while (*link >= 0) {
            const int i = *link;
            Entry& e = mEntries[static_cast<std::size_t>(i)];
            if (e.hash == hash && mEqual(KeyOf{}(*e.value), key)) {
                *link = e.next;
                e.value.reset();
                e.next = mFreeList;
                mFreeList = i;
                ++mFreeCount;
                return true;
            }
            link = &e.next;
        }
        return false;
    }

    Value& At(int slot) { return *mEntries[static_cast<std::size_t>(slot)].value; }
    const Value& At(int slot) const { return *mEntries[static_cast<std::size_t>(slot)].value; }

private:
    std::size_t HashOf(const Key& key) const { return Spread(mHash(key)); }

    static std::size_t BucketCountFor(std::size_t slots) {
        std::size_t n = 8;
        while (n < slots) {
            n *= 2;
        }
        return n;
    }

    void LinkBucket(std::size_t hash, int slot) {
        int& head = mBuckets[hash & (mBuckets.size() - 1)];
        mEntries[static_cast<std::size_t>(slot)].next = head;
        head = slot;
    }

    // Rebuilds the index with `buckets` buckets (a power of two). The slots do not move.
    void Rehash(std::size_t buckets) {
        mBuckets.assign(buckets, -1);
        for (std::size_t i = 0; i < mEntries.size(); ++i) {
            if (mEntries[i].value.has_value()) {
                LinkBucket(mEntries[i].hash, static_cast<int>(i));
            }
        }
    }

    std::vector<Entry> mEntries;
    std::vector<int> mBuckets;
    int mFreeList = -1;
    int mFreeCount = 0;
    [[no_unique_address]] Hash mHash;
    [[no_unique_address]] KeyEqual mEqual;
};

struct Identity {
    template <typename T>
    const T& operator()(const T& value) const {
        return value;
    }
};

struct PairKey {
    template <typename P>
    const auto& operator()(const P& pair) const {
        return pair.first;
    }
};

} // namespace slot_detail

template <typename T, typename Hash = std::hash<T>, typename KeyEqual = std::equal_to<T>>
class SlotSet : public slot_detail::SlotTable<T, T, slot_detail::Identity, Hash, KeyEqual> {
    using Base = slot_detail::SlotTable<T, T, slot_detail::Identity, Hash, KeyEqual>;

public:
    SlotSet() = default;
    SlotSet(std::initializer_list<T> values) {
        for (const T& v : values) {
            Add(v);
        }
    }

    // False when the value is already present (the set is unchanged).
    bool Add(const T& value) { return this->Emplace(value, value).second; }
    bool Add(T&& value) {
        const T& key = value;
        return this->Emplace(key, std::move(value)).second;
    }
    // False when the value is absent.
    bool Remove(const T& value) { return this->Erase(value); }
    bool Contains(const T& value) const { return this->FindSlot(value) >= 0; }
    // The slot of the value (its place in a walk), or -1 when it is absent.
    int SlotOf(const T& value) const { return this->FindSlot(value); }
};

template <typename K, typename V, typename Hash = std::hash<K>, typename KeyEqual = std::equal_to<K>>
class SlotMap
    : public slot_detail::SlotTable<K, std::pair<const K, V>, slot_detail::PairKey, Hash, KeyEqual> {
    using Base = slot_detail::SlotTable<K, std::pair<const K, V>, slot_detail::PairKey, Hash, KeyEqual>;

public:
    using value_type = std::pair<const K, V>;

    SlotMap() = default;

    // Adds the entry; false (and the map unchanged) when the key is present.
    bool Add(const K& key, V value) {
        return this
            ->Emplace(key, std::piecewise_construct, std::forward_as_tuple(key),
                      std::forward_as_tuple(std::move(value)))
            .second;
    }
    // Stores the value under the key: replaces it in place when the key is present, else adds an entry.
    void Set(const K& key, V value) {
        auto [slot, added] = this->Emplace(key, std::piecewise_construct, std::forward_as_tuple(key),
                                           std::forward_as_tuple(std::move(value)));
        if (!added) {
            this->At(slot).second = std::move(value);
        }
    }
    // The value under the key, added default-constructed when the key is absent.
    V& operator[](const K& key) {
        return this
            ->At(this->Emplace(key, std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>())
                     .first)
            .second;
    }
    // The value under the key, or nullptr.
    V* Find(const K& key) {
        const int slot = this->FindSlot(key);
        return slot < 0 ? nullptr : &this->At(slot).second;
    }
    const V* Find(const K& key) const {
        const int slot = this->FindSlot(key);
        return slot < 0 ? nullptr : &this->At(slot).second;
    }
    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (found == nullptr) {
            return false;
        }
        value = *found;
        return true;
    }
    bool ContainsKey(const K& key) const { return this->FindSlot(key) >= 0; }
    // False when the key is absent.
    bool Remove(const K& key) { return this->Erase(key); }
};
