// The hash containers of the pipeline state catalog: one dense hash template
// (core/containers/dense_hash.h) over the bucket layouts below, with the catalog's keys,
// hashes and the operations its transfers use.
//
//   PipelineStateKeySet keys(78);
//   PipelineStateKey key{};                    // built in zero-filled storage
//   keys.FindOrInsert(key);
//   VertexLayoutMap layouts(label);
//   layouts.FindOrInsert(hash, VertexLayoutSlot{desc, 0});
//
// Every table starts at 64 buckets and follows the shared growth rule before
// an insertion; only copy-assignment of a key set makes smaller tables.
// Containers have no lock; the catalog's callers provide it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/catalog/render_state_desc.h"
#include "serialize/catalog/vertex_layout_desc.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {

inline constexpr uint32_t kCatalogHashSeed = 0x8F37154Bu;
inline constexpr uint32_t kHashCombineConstant = 0x9E3779B9u;
inline constexpr int kDenseHashDestroyLine = 1102;

inline uint32_t Jenkins32(uint32_t x) { return Jenkins32_Hash(x); }
inline uint32_t Hash64Key(uint64_t k) {
    return Jenkins32(static_cast<uint32_t>(k)) ^ Jenkins32(static_cast<uint32_t>(k >> 32));
}
inline uint32_t HashCombine(uint32_t h, uint32_t v) {
    return h ^ (v + kHashCombineConstant + (h << 6) + (h >> 2));
}

// One draw's combination: the keys of its three descriptions, then the rest
// of its per-draw settings. Hashed and compared as 64 raw bytes, so keys are
// built in zero-filled storage.
struct PipelineStateKey {
    uint64_t layoutKey;
    uint64_t renderPassKey;
    uint64_t stateKey;
    uint32_t kind;
    uint32_t enumA;
    uint32_t enumB;
    uint32_t enumC;
    uint32_t enumD;
    float floatA;
    float floatB;
    int32_t valueE;
    uint8_t flagC;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagD;
    uint32_t padding;
};
static_assert(sizeof(PipelineStateKey) == 64);
static_assert(offsetof(PipelineStateKey, flagC) == 56);

// 128-bit pass key; hashed by its first 32 bits.
struct CatalogPassKey {
    uint64_t low;
    uint64_t high;
};
static_assert(sizeof(CatalogPassKey) == 16);

struct VariantCacheKey {
    uint8_t prefix[16];
    uint64_t member;
    ShortString text;
};
static_assert(sizeof(VariantCacheKey) == 64);

// Map slots of the plain descriptions.
struct VertexLayoutSlot {
    VertexLayoutDesc desc;
    uint32_t padding;
};
static_assert(sizeof(VertexLayoutSlot) == 72);
struct RenderStateSlot {
    RenderStateDesc desc;
    uint32_t padding;
};
static_assert(sizeof(RenderStateSlot) == 112);

struct Hash64KeyHash {
    static uint32_t Hash(uint64_t key) { return Hash64Key(key); }
};
struct PipelineStateKeyHash {
    static uint32_t Hash(const PipelineStateKey& key) {
        return HashBytesSeeded(&key, sizeof key, kCatalogHashSeed);
    }
};
struct PipelineStateKeyEqual {
    static bool Equal(const PipelineStateKey& a, const PipelineStateKey& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};
struct CatalogPassKeyHash {
    static uint32_t Hash(const CatalogPassKey& key) { return static_cast<uint32_t>(key.low); }
};
struct CatalogPassKeyEqual {
    static bool Equal(const CatalogPassKey& a, const CatalogPassKey& b) {
        return a.low == b.low && a.high == b.high;
    }
};
uint32_t HashVariantCacheKey(const VariantCacheKey& key);
struct VariantCacheKeyHash {
    static uint32_t Hash(const VariantCacheKey& key) { return HashVariantCacheKey(key); }
};
struct VariantCacheKeyEqual {
    static bool Equal(const VariantCacheKey& a, const VariantCacheKey& b);
};

template <class Key, class Value, uint32_t Unit, class Hash, class Equal>
using CatalogMap = DenseHashTable<DenseHashTraits<DenseMapBucket<Key, Value>, Unit, Hash, Equal>>;
template <class Key, uint32_t Unit, class Hash, class Equal>
using CatalogSet = DenseHashTable<DenseHashTraits<DenseSetBucket<Key>, Unit, Hash, Equal>>;

using VertexLayoutMap = CatalogMap<uint64_t, VertexLayoutSlot, 8, Hash64KeyHash, Key8Equal>;
using RenderPassMap = CatalogMap<uint64_t, RenderPassDesc, 16, Hash64KeyHash, Key8Equal>;
using RenderStateMap = CatalogMap<uint64_t, RenderStateSlot, 128, Hash64KeyHash, Key8Equal>;
// A usage set's bucket: the hash, the warm-up's done byte in the bytes the
// 8-byte key alignment leaves free (cleared whenever a usage is inserted,
// carried along when buckets move), then the usage.
struct UsageSetBucket {
    uint32_t hash;
    uint8_t done;
    uint8_t padding[3];
    PipelineStateKey key;
};
static_assert(sizeof(UsageSetBucket) == 72 && offsetof(UsageSetBucket, key) == 8);
struct UsageSetEntry {
    static constexpr bool kOwning = false;
    static void Construct(UsageSetBucket& bucket, const PipelineStateKey& key, uint16_t /*label*/) {
        bucket.done = 0;
        bucket.key = key;
    }
    static void Destroy(UsageSetBucket& /*bucket*/, uint16_t /*label*/) {}
};
using PipelineStateKeySet = DenseHashTable<
    DenseHashTraits<UsageSetBucket, 8, PipelineStateKeyHash, PipelineStateKeyEqual, UsageSetEntry>>;
using PassVariantCache =
    CatalogMap<VariantCacheKey, LabeledArray<uint16_t>, 8, VariantCacheKeyHash, VariantCacheKeyEqual>;
using U32Set = CatalogSet<uint32_t, 8, Jenkins32KeyHash, ValueKeyEqual>;

static_assert(sizeof(VertexLayoutMap::Bucket) == 88);
static_assert(sizeof(RenderPassMap::Bucket) == 1360);
static_assert(sizeof(RenderStateMap::Bucket) == 128);
static_assert(sizeof(PipelineStateKeySet::Bucket) == 72);
static_assert(sizeof(PassVariantCache::Bucket) == 104);
static_assert(sizeof(U32Set::Bucket) == 8);
static_assert(sizeof(PipelineStateKeySet) == 24);

// A usage set's find-or-insert: the key's bucket and whether it was new.
// Keys match on all 64 bytes, padding included.
inline PipelineStateKeySet::Result DenseHashSet64_FindOrInsert(PipelineStateKeySet* set,
                                                               const PipelineStateKey& key) {
    return set->FindOrInsert(key);
}

// Copy-assign: the destination keeps its label; sized to the source count.
void StateKeySet_CopyAssign(PipelineStateKeySet* destination, const PipelineStateKeySet* source);
// Every bucket empty (the shared table is left alone), count 0, free ⌊2c/3⌋.
template <class Table>
void CatalogSet_Clear(Table* set) {
    if (set->IsEmptyArray()) return;
    for (uint32_t i = 0; i < set->BucketCount(); ++i) set->buckets[i].hash = kDenseHashEmpty;
    set->count = 0;
    set->free = static_cast<uint32_t>(2ull * set->BucketCount() / 3);
}
void U32Set_Clear(U32Set* set);
void StateKeySet_Clear(PipelineStateKeySet* set);
// The rehash of 8-byte buckets.
void DenseHashSet8_Rehash(U32Set* set, uint32_t newMask);
// First live bucket, or the end when the set is empty.
U32Set::Bucket* U32Set_Begin(const U32Set* set);

// Frees a table with the destroy line and returns the set to the shared empty table.
template <class Table>
void CatalogTable_FreeOnDestroy(Table* set) {
    if (!set->IsEmptyArray())
        MemoryLabel_Release(set->buckets, set->label, "serialize/catalog/catalog_hash_maps.h", kDenseHashDestroyLine);
    set->buckets = reinterpret_cast<typename Table::Bucket*>(const_cast<uint32_t*>(EmptyBucketArray.data()));
    set->mask = 0;
    set->count = 0;
    set->free = 0;
}

// Variant cache: a new entry copies the key's string and the value array
// under the cache's label.
PassVariantCache::Result PassVariantCache_FindOrInsert(PassVariantCache* cache, const VariantCacheKey& key,
                                                       const LabeledArray<uint16_t>& value);
void PassVariantCache_DestroyEntries(PassVariantCache* cache);

// Subscript of the description maps: a new entry holds an all-zero description.
VertexLayoutSlot* VertexLayoutMap_Subscript(VertexLayoutMap* map, uint64_t key);
RenderPassDesc* RenderPassMap_Subscript(RenderPassMap* map, uint64_t key);
RenderStateSlot* RenderStateMap_Subscript(RenderStateMap* map, uint64_t key);

}  // namespace orrery
