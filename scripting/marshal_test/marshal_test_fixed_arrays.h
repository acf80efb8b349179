// Marshalling self-test entry points that receive blittable values without
// conversion (a small record, or an array whose storage the bridge passes as
// it is) and check every element: width and signedness, one-byte booleans,
// small-record layout, null arrays and in-place access. Nothing is written
// back except by the linked ring check, which rewrites the caller's ring.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/managed_arrays.h"

namespace orrery {

struct MarshalTestFlags {
    int32_t number;
    uint8_t unexamined[4];
    uint8_t first;
    uint8_t second;
    uint8_t third;
    uint8_t padding[5];
};
static_assert(sizeof(MarshalTestFlags) == 16);
static_assert(offsetof(MarshalTestFlags, first) == 8);
static_assert(offsetof(MarshalTestFlags, third) == 10);

void MarshalTest_FlagsIn(const MarshalTestFlags* flags);
void MarshalTest_FlagsArrayIn(const ScriptArrayRecord* record);
void MarshalTest_IntArrayIn(const ScriptArrayRecord* record);
void MarshalTest_IntArrayIn_b(const ScriptArrayRecord* record);
void MarshalTest_IntArrayIn2(const ScriptArrayRecord* record);
void MarshalTest_IntArrayIn2_b(const ScriptArrayRecord* record);
void MarshalTest_IntSequenceIn(const ScriptArrayRecord* record);
void MarshalTest_IntTripleIn(const ScriptArrayRecord* record);
void MarshalTest_ShortArrayIn(const ScriptArrayRecord* record);
void MarshalTest_UShortArrayIn(const ScriptArrayRecord* record);
void MarshalTest_BoolArrayIn(const ScriptArrayRecord* record);
void MarshalTest_SmallStructArrayIn(const ScriptArrayRecord* record);
void MarshalTest_SmallStructArrayIn_b(const ScriptArrayRecord* record);
void MarshalTest_NullArraysIn(const ScriptArrayRecord* record, const void* const* second);
void MarshalTest_LinkedRingIn(const ScriptArrayRecord* record);

// The check names of the i32 pair [19, 23], shared with the in/out fixture.
struct MarshalTestIntPairNames {
    const char* count;
    const char* first;
    const char* second;
};
extern const MarshalTestIntPairNames kMarshalTestIntArrayInNames;
// Count first (raised before any element is read), then each element in order.
void MarshalTest_CheckIntElements(const MarshalTestIntPairNames& names, const int32_t* data, int32_t length,
                                  const int32_t* expected, int32_t expectedCount);

}  // namespace orrery
