// Key and value records of the entries of a stored keyed collection; their
// transfers are the stream code's (serialize/classes/map_entry_transfer.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct MapEntryKey {
    int32_t values[4];
    int64_t id;
};
static_assert(sizeof(MapEntryKey) == 24);
static_assert(offsetof(MapEntryKey, id) == 16);

// The sub-record that ends a value.
struct MapEntryTail {
    int32_t kind;
    float weight;
};
static_assert(sizeof(MapEntryTail) == 8);

struct MapEntryValue {
    int32_t referenceA;  // instance ids, stored as object references
    int32_t referenceB;
    int32_t quad1[4];
    int32_t pair1[2];
    int32_t pair2[2];
    int32_t quad2[4];
    int32_t value1;
    int32_t value2;
    MapEntryTail tail;
};
static_assert(sizeof(MapEntryValue) == 72);
static_assert(offsetof(MapEntryValue, tail) == 64);

inline constexpr const char* kMapEntryKeyTypeName = "MapEntryKey";
inline constexpr const char* kMapEntryValueTypeName = "MapEntryValue";
inline constexpr const char* kMapEntryTailTypeName = "MapEntryTail";

}  // namespace orrery
