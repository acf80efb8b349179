// DenseHashSet: the open-addressing hash set and map family.
//
//   DenseHashMapU32<void*> map(kMyLabel);          // u32 key, Jenkins hash
//   auto r = map.FindOrInsert(7, ptr);             // r.inserted == true
//   if (auto* b = map.Find(7); b != map.End()) use(b->value);
//   map.Erase(7);
//   for (auto& bucket : map) { ... }               // live buckets only
//
// Every instance shares one header, one marker scheme in the stored hash
// (0xFFFFFFFF empty, 0xFFFFFFFE deleted, live = hash & ~3), triangular probing
// over power-of-two tables, a 2/3 load rule and one grow/shrink/rebuild rule.
// A layout is fixed by its traits: bucket type, mask unit, hash and key test.
// The container has no lock; shared instances are guarded by their owners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "core/expensive_checks.h"
#include "core/hashing/hash_functions.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {

inline constexpr uint32_t kDenseHashEmpty = 0xFFFFFFFFu;
inline constexpr uint32_t kDenseHashDeleted = 0xFFFFFFFEu;
inline constexpr uint32_t kDenseHashLiveMask = 0xFFFFFFFCu;
inline constexpr int kDenseHashAllocLine = 1083;
inline constexpr int kDenseHashFreeLine = 1007;

// The shared array an empty table points at: its hash words read as empty.
// Large enough for any bucket layout (the largest is 1360 bytes); never
// written, never freed.
inline constexpr size_t kEmptyBucketWords = 352;
extern const std::array<uint32_t, kEmptyBucketWords> EmptyBucketArray;

// Bucket storage of every instance, under the table's label.
void* DenseHash_AllocateBuckets(size_t bytes, size_t alignment, uint16_t label);
void DenseHash_FreeBuckets(void* buckets, uint16_t label);

// Buckets as laid out by the instances in use.
template <class Key>
struct DenseSetBucket {
    uint32_t hash;
    Key key;
};
// The packed map bucket of 32-bit keys and values: 12 bytes, aligned to 4,
// addressed as (hash & mask) x 3 bytes with a mask unit of 4.
struct IntHashMapBucket {
    uint32_t hash;
    uint32_t key;
    uint32_t value;
};
static_assert(sizeof(IntHashMapBucket) == 12 && alignof(IntHashMapBucket) == 4);
template <class Key, class Value>
struct DenseMapBucket {
    uint32_t hash;
    alignas(8) Key key;  // aligned as a u64 in every map layout
    Value value;
};

// Hash policies.
struct IdentityKeyHash {
    static uint32_t Hash(uint32_t key) { return key; }
};
struct Jenkins32KeyHash {
    static uint32_t Hash(uint32_t key) { return Jenkins32_Hash(key); }
};
struct Jenkins32SignedKeyHash {
    static uint32_t Hash(uint32_t key) { return Jenkins32_HashSigned(key); }
};
struct InstanceIdKeyHash {
    static uint32_t Hash(int32_t id) { return InstanceIdHash(id); }
};
struct PointerKeyHash {
    template <class P>
    static uint32_t Hash(P key) {
        if constexpr (std::is_pointer_v<P>)
            return PointerHash_Fmix64(reinterpret_cast<uintptr_t>(key));
        else
            return PointerHash_Fmix64(static_cast<uint64_t>(key));
    }
};
struct CStringKeyHash {
    static uint32_t Hash(const char* key) {
        return key == nullptr ? kFnv1a32OffsetBasis : Fnv1a32_HashCString(key);
    }
};
inline constexpr uint32_t kDenseHashKey8Seed = 0xA58D7D04u;
struct SeededKey8Hash {
    static uint32_t Hash(uint64_t key) { return SeededKeyHash(kDenseHashKey8Seed, &key, 8); }
};

// Key comparison policies.
struct ValueKeyEqual {
    template <class K>
    static bool Equal(const K& a, const K& b) {
        return a == b;
    }
};
// 8-byte keys compare as two u32 halves.
struct Key8Equal {
    static bool Equal(uint64_t a, uint64_t b) {
        return static_cast<uint32_t>(a) == static_cast<uint32_t>(b) && (a >> 32) == (b >> 32);
    }
};
// The stored pointer matches without reading the text; a null key matches
// only a stored null.
struct CStringKeyEqual {
    static bool Equal(const char* a, const char* b) {
        if (a == b) return true;
        return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
    }
};

// Entry policies: how a live bucket's key (and value) come into being and go.
// Plain entries are copied by assignment and need no destruction.
struct PlainEntry {
    static constexpr bool kOwning = false;
    template <class B, class K>
    static void Construct(B& bucket, const K& key, uint16_t /*label*/) {
        bucket.key = key;
    }
    template <class B>
    static void Destroy(B& /*bucket*/, uint16_t /*label*/) {}
};
// Entries that own storage (string keys, array values) provide
//   static constexpr bool kOwning = true;
//   static void Construct(Bucket&, const Key&, uint16_t tableLabel);  // key copied, value empty
//   static void Destroy(Bucket&, uint16_t tableLabel);
// Their buckets still move by bytes; the table destroys live entries when it
// erases them or releases its buckets, and cannot be copied.

template <class BucketT, uint32_t Unit, class HashT, class EqualT = ValueKeyEqual, class EntryT = PlainEntry>
struct DenseHashTraits {
    using Bucket = BucketT;
    using Key = decltype(BucketT::key);
    using Hasher = HashT;
    using KeyEqual = EqualT;
    using Entry = EntryT;
    static constexpr uint32_t kUnit = Unit;
};

template <class Bucket>
struct DenseHashSetResult {
    Bucket* bucket;
    Bucket* end;
    bool inserted;
};

template <class Traits>
class DenseHashTable {
public:
    using Bucket = typename Traits::Bucket;
    using Key = typename Traits::Key;
    using Result = DenseHashSetResult<Bucket>;
    static constexpr uint32_t kUnit = Traits::kUnit;
    static constexpr uint32_t kMinMask = 63 * kUnit;  // 64 buckets in mask form
    static_assert((kUnit & (kUnit - 1)) == 0 && kUnit >= 4);
    static_assert(sizeof(Bucket) % 4 == 0);
    static_assert(offsetof(Bucket, hash) == 0);

    explicit DenseHashTable(uint16_t label = 0) : label(label) {}
    DenseHashTable(const DenseHashTable& other) : label(other.label) { CopyFrom(other); }
    DenseHashTable& operator=(const DenseHashTable& other) {
        CopyFrom(other);
        return *this;
    }
    ~DenseHashTable() { ReleaseBuckets(); }

    static uint32_t HashOf(const Key& key) { return Traits::Hasher::Hash(key); }

    uint32_t BucketCount() const { return mask / kUnit + 1; }
    bool IsEmptyArray() const { return buckets == EmptyBuckets(); }
    Bucket* End() const { return buckets + BucketCount(); }

    Bucket* Find(const Key& key) const {
        const uint32_t h = HashOf(key);
        const uint32_t stored = h & kDenseHashLiveMask;
        uint32_t i = h & mask;
        for (uint32_t step = kUnit;; step += kUnit) {
            CheckProbe(step);
            Bucket* b = At(i);
            if (b->hash == stored && Traits::KeyEqual::Equal(b->key, key)) return b;
            if (b->hash == kDenseHashEmpty) return End();
            i = (i + step) & mask;
        }
    }

    Result FindOrInsert(const Key& key) { return Insert<std::nullptr_t>(key, nullptr); }
    template <class V>
    Result FindOrInsert(const Key& key, const V& value) {
        return Insert(key, &value);
    }

private:
    // value null: a set, or a map entry whose value the caller fills.
    template <class V>
    Result Insert(const Key& key, const V* value) {
        ResizeIfFull();
        const uint32_t h = HashOf(key);
        const uint32_t stored = h & kDenseHashLiveMask;
        Bucket* reuse = nullptr;
        uint32_t i = h & mask;
        for (uint32_t step = kUnit;; step += kUnit) {
            CheckProbe(step);
            Bucket* b = At(i);
            if (b->hash == stored && Traits::KeyEqual::Equal(b->key, key)) return {b, End(), false};
            if (b->hash == kDenseHashEmpty) {
                if (reuse == nullptr) {
                    reuse = b;
                    --free;
                }
                break;
            }
            if (b->hash == kDenseHashDeleted && reuse == nullptr) reuse = b;
            i = (i + step) & mask;
        }
        reuse->hash = stored;
        Traits::Entry::Construct(*reuse, key, label);
        if constexpr (!std::is_same_v<V, std::nullptr_t>) reuse->value = *value;
        ++count;
        return {reuse, End(), true};
    }

public:
    // Address of the key's value; an absent key is first added with a zero value.
    auto* GetOrAdd(const Key& key) {
        if (Bucket* b = Find(key); b != End()) return &b->value;
        ResizeIfFull();
        const uint32_t h = HashOf(key);
        uint32_t i = h & mask;
        Bucket* b = At(i);
        for (uint32_t step = kUnit; b->hash < kDenseHashDeleted; step += kUnit) {
            CheckProbe(step);
            i = (i + step) & mask;
            b = At(i);
        }
        if (b->hash == kDenseHashEmpty) --free;
        ++count;
        b->hash = h & kDenseHashLiveMask;
        Traits::Entry::Construct(*b, key, label);
        if constexpr (!Traits::Entry::kOwning) b->value = {};
        return &b->value;
    }

    int Erase(const Key& key) {
        Bucket* b = Find(key);
        if (b == End()) return 0;
        Traits::Entry::Destroy(*b, label);
        b->hash = kDenseHashDeleted;
        --count;
        const uint32_t target = ShrinkTarget();
        if (mask > target) Rehash(target);
        return 1;
    }

    // Destroys a live bucket's entry and marks it deleted; the table keeps
    // its size (for erasing while walking the buckets).
    void EraseBucket(Bucket* b) {
        ORRERY_EXPENSIVE_CHECK(
            b >= buckets && b < End() && b->hash < kDenseHashDeleted,
            "not a live bucket of this table: the element was likely erased already, or the "
            "table was rehashed after the bucket was found");
        Traits::Entry::Destroy(*b, label);
        b->hash = kDenseHashDeleted;
        --count;
    }

    // The mask a table of the current count shrinks to: the mask form of the
    // smallest power of two >= 3 * count buckets, never below 64 buckets.
    uint32_t ShrinkTarget() const {
        uint64_t p = 1;
        while (p < 3ull * count) p <<= 1;
        const uint64_t m = (p - 1) * kUnit;
        return m < kMinMask ? kMinMask : static_cast<uint32_t>(m);
    }

    // Rebuilds at mask m; deleted markers do not survive.
    void Rehash(uint32_t m) {
        const uint32_t n = m / kUnit + 1;
        ORRERY_EXPENSIVE_CHECK(
            count <= 2ull * n / 3,
            "the live entries exceed the new size's allowance: the target mask is likely too "
            "small, or count was corrupted");
        Bucket* fresh = AllocateEmpty(n);
        if (!IsEmptyArray()) {
            [[maybe_unused]] uint32_t live = 0;
            for (Bucket *b = buckets, *e = End(); b != e; ++b) {
                if (b->hash >= kDenseHashDeleted) continue;
                if constexpr (kExpensiveChecks) ++live;
                uint32_t i = b->hash & m;
                for (uint32_t step = kUnit; fresh[i / kUnit].hash != kDenseHashEmpty; step += kUnit)
                    i = (i + step) & m;
                std::memcpy(static_cast<void*>(&fresh[i / kUnit]), b, sizeof(Bucket));
            }
            ORRERY_EXPENSIVE_CHECK(
                live == count,
                "the live buckets disagree with count: an entry was likely added or erased "
                "behind the table's back, or by two threads at once");
            DenseHash_FreeBuckets(buckets, label);
        }
        buckets = fresh;
        mask = m;
        free = static_cast<uint32_t>(2ull * n / 3) - count;
    }

    // Copy-assignment: the copy is sized to the source count (not held to the
    // 64-bucket minimum) and keeps this table's label.
    void CopyFrom(const DenseHashTable& source) {
        static_assert(!Traits::Entry::kOwning, "tables of owning entries are not copied");
        if (&source == this) return;
        ReleaseBuckets();
        buckets = EmptyBuckets();
        mask = 0;
        count = 0;
        free = 0;
        if (source.count != 0) {
            const uint64_t wanted = (3ull * source.count + 1) / 2;
            uint64_t capacity = 1;
            while (capacity < wanted) capacity <<= 1;
            buckets = AllocateEmpty(static_cast<uint32_t>(capacity));
            mask = static_cast<uint32_t>((capacity - 1) * kUnit);
            for (const Bucket& b : source) {
                uint32_t i = b.hash & mask;
                for (uint32_t step = kUnit; At(i)->hash != kDenseHashEmpty; step += kUnit)
                    i = (i + step) & mask;
                std::memcpy(static_cast<void*>(At(i)), &b, sizeof(Bucket));
            }
            count = source.count;
            free = static_cast<uint32_t>(2 * capacity / 3) - count;
        }
        options = source.options;
    }

    // Frees the buckets and returns to the empty state.
    void Clear() {
        ReleaseBuckets();
        buckets = EmptyBuckets();
        mask = 0;
        count = 0;
        free = 0;
    }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Bucket;
        using difference_type = std::ptrdiff_t;
        using pointer = Bucket*;
        using reference = Bucket&;
        Iterator(Bucket* at, Bucket* end) : at_(at), end_(end) { Skip(); }
        Bucket& operator*() const { return *at_; }
        Bucket* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        void Skip() {
            while (at_ != end_ && at_->hash >= kDenseHashDeleted) ++at_;
        }
        Bucket* at_;
        Bucket* end_;
    };
    Iterator begin() const { return Iterator(buckets, End()); }
    Iterator end() const { return Iterator(End(), End()); }

    Bucket* buckets = EmptyBuckets();
    uint32_t mask = 0;
    uint32_t count = 0;
    uint32_t free = 0;
    uint8_t options = 0;
    uint16_t label = 0;

private:
    static Bucket* EmptyBuckets() {
        static_assert(sizeof(Bucket) <= sizeof(EmptyBucketArray));
        return reinterpret_cast<Bucket*>(const_cast<uint32_t*>(EmptyBucketArray.data()));
    }
    Bucket* At(uint32_t maskedIndex) const { return buckets + maskedIndex / kUnit; }

    // Triangular probing visits every bucket within BucketCount steps, and
    // the 2/3 load rule keeps one empty: a longer chain never ends.
    void CheckProbe([[maybe_unused]] uint32_t step) const {
        ORRERY_EXPENSIVE_CHECK(
            step / kUnit <= BucketCount(),
            "the probe chain has no empty bucket: the free count was likely corrupted, or the "
            "table was written by two threads at once");
    }

    Bucket* AllocateEmpty(uint32_t n) {
        auto* fresh = static_cast<Bucket*>(
            DenseHash_AllocateBuckets(size_t{n} * sizeof(Bucket), alignof(Bucket), label));
        for (uint32_t k = 0; k < n; ++k) fresh[k].hash = kDenseHashEmpty;
        return fresh;
    }

    void ReleaseBuckets() {
        if (IsEmptyArray()) return;
        if constexpr (Traits::Entry::kOwning)
            for (Bucket *b = buckets, *e = End(); b != e; ++b)
                if (b->hash < kDenseHashDeleted) Traits::Entry::Destroy(*b, label);
        DenseHash_FreeBuckets(buckets, label);
    }

public:
    // Runs only when the free budget is spent: double when live entries fill
    // half of the 2/3 allowance, rebuild in place to purge deleted buckets
    // when they fill more than a third of it, else halve.
    void ResizeIfFull() {
        if (free > 0) return;
        const uint64_t b = BucketCount();
        uint32_t m;
        if (2 * b / 3 <= 2ull * count)
            m = mask == 0 ? kMinMask : 2 * mask + kUnit;
        else if (b / 3 < 2ull * count)
            m = mask < kMinMask ? kMinMask : mask;
        else
            m = (mask - kUnit) / 2 < kMinMask ? kMinMask : (mask - kUnit) / 2;
        Rehash(m);
    }
};

// Free-function forms of the generic operations.
template <class T>
auto* DenseHashSet_Find(const DenseHashTable<T>& table, const typename T::Key& key) {
    return table.Find(key);
}
template <class T>
auto DenseHashSet_FindOrInsert(DenseHashTable<T>& table, const typename T::Key& key) {
    return table.FindOrInsert(key);
}
template <class T, class V>
auto DenseHashSet_FindOrInsert(DenseHashTable<T>& table, const typename T::Key& key, const V& value) {
    return table.FindOrInsert(key, value);
}
template <class T>
auto* DenseHashSet_GetOrAdd(DenseHashTable<T>& table, const typename T::Key& key) {
    return table.GetOrAdd(key);
}
template <class T>
int DenseHashSet_Erase(DenseHashTable<T>& table, const typename T::Key& key) {
    return table.Erase(key);
}
template <class T>
void DenseHashSet_Rehash(DenseHashTable<T>& table, uint32_t newMask) {
    table.Rehash(newMask);
}
template <class T>
void DenseHashSet_CopyRehash(DenseHashTable<T>& destination, const DenseHashTable<T>& source) {
    destination.CopyFrom(source);
}

// The instances in use.
// 8-byte buckets, the key is its own hash.
using DenseHashSetU32Identity = DenseHashTable<DenseHashTraits<DenseSetBucket<uint32_t>, 8, IdentityKeyHash>>;
// 8-byte buckets, Jenkins hash on the signed key (the render side's set).
using DenseHashSetU32 = DenseHashTable<DenseHashTraits<DenseSetBucket<uint32_t>, 8, Jenkins32SignedKeyHash>>;
// 16-byte buckets of pointers or u64 keys.
template <class P = const void*>
using PointerSet = DenseHashTable<DenseHashTraits<DenseSetBucket<P>, 16, PointerKeyHash>>;
// 24-byte buckets.
template <class V>
using DenseHashMapU32 = DenseHashTable<DenseHashTraits<DenseMapBucket<uint32_t, V>, 8, Jenkins32KeyHash>>;
template <class V>
using DenseHashMapU64 = DenseHashTable<DenseHashTraits<DenseMapBucket<uint64_t, V>, 8, PointerKeyHash>>;
template <class V>
using StringHashMap =
    DenseHashTable<DenseHashTraits<DenseMapBucket<const char*, V>, 8, CStringKeyHash, CStringKeyEqual>>;
template <class V>
using DenseHashMap8 =
    DenseHashTable<DenseHashTraits<DenseMapBucket<uint64_t, V>, 8, SeededKey8Hash, Key8Equal>>;

// 12-byte buckets of a 32-bit key and value, Jenkins hash on the signed key
// (the render side's map).
using IntHashMap = DenseHashTable<DenseHashTraits<IntHashMapBucket, 4, Jenkins32SignedKeyHash>>;
static_assert(IntHashMap::kMinMask == 252 && DenseHashSetU32::kMinMask == 504);

// The integer containers' named operations (the render side's spelling of
// the generic ones).
inline IntHashMapBucket* IntHashMap_Find(const IntHashMap& map, uint32_t key) { return map.Find(key); }
// Re-inserts the live buckets into a fresh array under the new mask
// ((buckets − 1) × 4) and recomputes the free budget.
inline void IntHashMap_Rehash(IntHashMap& map, uint32_t newMask) { map.Rehash(newMask); }
inline DenseSetBucket<uint32_t>* DenseHashSetU32_Find(const DenseHashSetU32& set, uint32_t key) {
    return set.Find(key);
}
inline DenseHashSetResult<DenseSetBucket<uint32_t>> DenseHashSetU32_InsertKey(DenseHashSetU32& set,
                                                                              uint32_t key) {
    return set.FindOrInsert(key);
}
// The value of the key's bucket; a new key gets 0.
inline uint32_t* DenseHashSetU32_FindOrAdd(IntHashMap& map, uint32_t key) { return map.GetOrAdd(key); }
// Keys already present keep their buckets (and, in the map, their values).
inline void DenseHashSetU32_InsertRange(DenseHashSetU32& set, const uint32_t* first, const uint32_t* last) {
    for (; first != last; ++first) set.FindOrInsert(*first);
}
struct IntKeyValue {
    uint32_t key;
    uint32_t value;
};
inline void IntHashMap_InsertRange(IntHashMap& map, const IntKeyValue* first, const IntKeyValue* last) {
    for (; first != last; ++first) {
        auto r = map.FindOrInsert(first->key);
        if (r.inserted) r.bucket->value = first->value;
    }
}

// The stored value of a u32-keyed map, or null when the key is absent.
template <class V>
V* IntHashTable_Find(const DenseHashMapU32<V>& table, uint32_t key) {
    auto* b = table.Find(key);
    return b == table.End() ? nullptr : &b->value;
}

}  // namespace orrery
