// Id64Map: the dense hash map from 64-bit ids to object pointers that the
// file registry and the id-keyed registries keep.
//
//   Id64Map<Entry> map(label);
//   Id64Map_Insert(&map, &id, &entry);
//   if (auto* b = Id64Map_Find(&map, &id); b != map.End()) use(b->value);
//
// 24-byte buckets {hash with its low 2 bits cleared, id, value pointer},
// hashed with Jenkins32_Hash64; 0xFFFFFFFF marks an empty bucket and
// 0xFFFFFFFE a deleted one (the shared DenseHashTable rules). No lock: the
// owner guards a map shared between threads.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"

namespace orrery {

// Robert Jenkins' 32-bit hash of each half, combined by XOR.
inline uint32_t Jenkins32_Hash64(const uint64_t* key) {
    return Jenkins32_Hash(static_cast<uint32_t>(*key)) ^ Jenkins32_Hash(static_cast<uint32_t>(*key >> 32));
}
struct Jenkins64KeyHash {
    static uint32_t Hash(uint64_t key) { return Jenkins32_Hash64(&key); }
};

template <class Value>
using Id64Map = DenseHashTable<DenseHashTraits<DenseMapBucket<uint64_t, Value*>, 8, Jenkins64KeyHash, Key8Equal>>;
static_assert(sizeof(Id64Map<void>::Bucket) == 24);

template <class Value>
typename Id64Map<Value>::Bucket* Id64Map_Find(Id64Map<Value>* map, const uint64_t* key) {
    return map->Find(*key);
}
template <class Value>
typename Id64Map<Value>::Result Id64Map_Insert(Id64Map<Value>* map, const uint64_t* key, Value* const* value) {
    return map->FindOrInsert(*key, *value);
}
// The value stored for the id, or null when the id is not in the map.
template <class Value>
Value* Id64Map_Get(const Id64Map<Value>* map, uint64_t key) {
    auto* bucket = map->Find(key);
    return bucket != map->End() ? bucket->value : nullptr;
}
// The live ids in bucket order, appended to out.
template <class Value>
void Id64Map_CollectIds(const Id64Map<Value>* map, LabeledArray<uint64_t>* out) {
    for (const auto& bucket : *map) LabeledArray_PushBack(*out, bucket.key);
}

}  // namespace orrery
