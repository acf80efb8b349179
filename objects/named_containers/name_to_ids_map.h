// NameToIdsMap: from a name to the sorted instance ids filed under it.
//
//   NameToIdsMap map;
//   LabeledArray<int32_t>& ids = NameToIdsMap_FindOrInsert(map, name);
//   NameToIds_InsertSorted(ids, 7);
//   if (auto* b = NameToIdsMap_Find(map, name); b != map.End()) use(b->value);
//
// The dense hash table of core/containers/dense_hash.h with owning entries: the key is a
// copy of the name under the map's label, the value an ascending list of ids
// without duplicates (label 91). Main thread only.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

inline constexpr uint32_t kNameToIdsHashSeed = 0x8F37154Bu;
inline constexpr MemoryLabel kNameToIdsLabel = 91;

struct NameKeyHash {
    static uint32_t Hash(const ShortString& key) {
        return SeededBytesHash(ShortString_CStr(key), ShortString_Size(key), kNameToIdsHashSeed);
    }
};
struct NameKeyEqual {
    static bool Equal(const ShortString& a, const ShortString& b) { return ShortString_Equals(a, b); }
};

using NameToIdsBucket = DenseMapBucket<ShortString, LabeledArray<int32_t>>;

struct NameToIdsEntry {
    static constexpr bool kOwning = true;
    static void Construct(NameToIdsBucket& bucket, const ShortString& key, uint16_t label) {
        ShortString_InitWithLabel(bucket.key, label);
        ShortString_Assign(bucket.key, ShortString_CStr(key), ShortString_Size(key));
        LabeledArray_Init(bucket.value, kNameToIdsLabel);
    }
    static void Destroy(NameToIdsBucket& bucket, uint16_t /*label*/) {
        ShortString_Destroy(bucket.key);
        LabeledArray_FreeAndReset(bucket.value);
    }
};

using NameToIdsMap =
    DenseHashTable<DenseHashTraits<NameToIdsBucket, 8, NameKeyHash, NameKeyEqual, NameToIdsEntry>>;
static_assert(sizeof(NameToIdsBucket) == 80);

inline NameToIdsBucket* NameToIdsMap_Find(const NameToIdsMap& map, const ShortString& key) {
    return map.Find(key);
}
inline LabeledArray<int32_t>& NameToIdsMap_FindOrInsert(NameToIdsMap& map, const ShortString& key) {
    return map.FindOrInsert(key).bucket->value;
}
inline void NameToIdsMap_Rehash(NameToIdsMap& map, uint32_t newMask) { map.Rehash(newMask); }

// Inserts id at its sorted position unless it is there; true when inserted.
bool NameToIds_InsertSorted(LabeledArray<int32_t>& ids, int32_t id);
// Appends id, then sorts and drops duplicates.
void NameToIds_AppendAndSort(LabeledArray<int32_t>& ids, int32_t id);
// Sorts ascending and drops duplicates.
void NameToIds_SortUnique(LabeledArray<int32_t>& ids);

}  // namespace orrery
