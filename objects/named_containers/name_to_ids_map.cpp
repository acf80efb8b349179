/*
 * Keeps id lists ascending and free of duplicates, either by placing one id by binary search or by
 * sorting the whole list again.
 */
#include "objects/named_containers/name_to_ids_map.h"

#include <algorithm>
#include <cstring>

namespace orrery {

bool NameToIds_InsertSorted(LabeledArray<int32_t>& ids, int32_t id) {
    int32_t* at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at != ids.end() && *at == id) return false;
    // The position is kept as an index because growing may move the storage and leave the pointer
    // stale. Inserting 5 into {-3, 7} gives index 1, shifts one element and yields {-3, 5, 7}.
    const uint64_t index = static_cast<uint64_t>(at - ids.begin());
    if (ids.count + 1 > ids.Capacity()) LabeledArray_Grow(ids);
    std::memmove(ids.data + index + 1, ids.data + index, (ids.count - index) * sizeof(int32_t));
    ids.data[index] = id;
    ++ids.count;
    return true;
}

void NameToIds_SortUnique(LabeledArray<int32_t>& ids) {
    // std::unique only drops equal neighbours, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.count = static_cast<uint64_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

void NameToIds_AppendAndSort(LabeledArray<int32_t>& ids, int32_t id) {
    LabeledArray_PushBack(ids, id);
    NameToIds_SortUnique(ids);
}

}  // namespace orrery
