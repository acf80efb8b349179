// Integer pair lists some objects keep: {id, value} pairs, either sorted by
// id with unique ids between a begin and an end pointer, or unsorted with a
// count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orrery {

struct IdPair {
    int32_t id;
    int32_t value;
};
static_assert(sizeof(IdPair) == 8);

struct SortedIdPairList {
    IdPair* begin;
    IdPair* end;
};

struct IdPairList {
    IdPair* data;
    uint64_t count;
};

// Lower-bound search; a present id's pair is removed and the rest moves down.
inline void SortedIdPairList_Remove(SortedIdPairList* list, int32_t id) {
    IdPair* at = std::lower_bound(list->begin, list->end, id, [](const IdPair& pair, int32_t key) { return pair.id < key; });
    if (at == list->end || at->id != id) return;
    std::memmove(at, at + 1, static_cast<size_t>(list->end - at - 1) * sizeof(IdPair));
    --list->end;
}

// Every pair of the id goes, adjacent ones too.
inline void IdPairList_RemoveId(IdPairList* list, int32_t id) {
    uint64_t i = 0;
    while (i < list->count) {
        if (list->data[i].id != id) {
            ++i;
            continue;
        }
        std::memmove(list->data + i, list->data + i + 1, static_cast<size_t>(list->count - i - 1) * sizeof(IdPair));
        --list->count;
    }
}

inline bool IdPairList_Contains(const IdPairList* list, int32_t id) {
    for (uint64_t i = 0; i < list->count; ++i)
        if (list->data[i].id == id) return true;
    return false;
}

}  // namespace orrery
