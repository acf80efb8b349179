// The records of a grid's prototype and layer lists, as the engine keeps them
// in LabeledArrays, and the array routines their lists use:
//   InstancePrototype   12 bytes, plain
//   LayerDesc           44 bytes, plain
//   ScatterPrototype    288 bytes: a script-visible block, five cached lists
//                       the record owns, and two extent vectors
// Plain records move as bytes. A ScatterPrototype array destroys its records
// (their five lists, list 5 first) before releasing its storage, and moves
// records between allocators by handing their lists over, never by copying
// the lists' elements. Borrowed storage is never released, records included.
// Calling thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/containers/labeled_array_sizes.h"

namespace orrery {

struct InstancePrototype {
    int32_t prototypeId;  // instance id of the prototype object, 0 for none
    float floatParameter;
    int32_t intParameter;
};
static_assert(sizeof(InstancePrototype) == 12 && alignof(InstancePrototype) == 4);

struct LayerDesc {
    int32_t objectAId;
    int32_t objectBId;
    float tiling[4];
    uint32_t values[4];
    float floatValue;
};
static_assert(sizeof(LayerDesc) == 44 && alignof(LayerDesc) == 4);

// Elements of the cached lists.
struct ScatterEntry12 {
    uint32_t words[3];
};
struct ScatterEntry8 {
    uint32_t low, high;
};

struct ScatterPrototype {
    // The script-visible block.
    int32_t objectAId;
    int32_t objectBId;
    float vectorC[4];
    int32_t n1;
    float f1, f2, f3;
    float colourA[4];
    float colourB[4];
    int32_t n2, n3, n4, n5;
    float f4, f5, f6;
    // The cached lists, list 1 to list 5.
    LabeledArray<ScatterEntry12> list1;
    LabeledArray<ScatterEntry12> list2;
    LabeledArray<ScatterEntry8> list3;
    LabeledArray<uint32_t> list4;
    LabeledArray<uint16_t> list5;
    // The six trailing words: the two extent vectors.
    float extentP[3];
    float extentQ[3];
};
static_assert(sizeof(ScatterPrototype) == 288 && alignof(ScatterPrototype) == 8);
static_assert(offsetof(ScatterPrototype, f6) == 96);
static_assert(offsetof(ScatterPrototype, list1) == 104);
static_assert(offsetof(ScatterPrototype, extentP) == 264);

// Defaults of records a script's list adds before filling them in.
inline constexpr InstancePrototype kInstancePrototypeDefault = {0, 1.0f, 2147483647};
inline constexpr LayerDesc kLayerDescDefault = {0, 0, {15, 15, 0, 0}, {0, 0, 0, 0}, 0.0f};
// The label of a scatter prototype's cached lists, and the extent its P
// starts at (Q at the opposite corner).
inline constexpr MemoryLabel kScatterListLabel = 70;
inline constexpr float kScatterDefaultExtent[3] = {0.5f, 0.5f, 0.5f};

// A default record: ids 0, vector C (1, 2, 1, 2), N1 0, F1-F3 (0.1, 1, 0),
// colours A (67, 249, 42)/255 and B (205, 188, 26)/255 with alpha 1, N2-N5
// (2, 0, 0, 1), F4-F6 (0, 0.33, 1), five empty lists of label 70, P = G, Q = -G.
void ScatterPrototype_InitDefault(ScatterPrototype* record);
// The record with its lists: each list a new array under the source list's
// label holding copies of its elements.
void ScatterPrototype_CopyConstruct(ScatterPrototype* destination, const ScatterPrototype& source);
// Releases the five lists, list 5 first.
void ScatterPrototype_Destroy(ScatterPrototype* record);

// One placed instance: 40 bytes, copied as bytes.
struct PlacedInstance {
    float position[3];
    uint32_t values[5];
    int32_t prototypeIndex;
    uint32_t value;
};
static_assert(sizeof(PlacedInstance) == 40 && alignof(PlacedInstance) == 4);

// Record hooks of the owning-array operations (found by argument-dependent
// lookup): destroy releases the five lists, list 5 first; copy gives each
// list a new array under the source list's label.
void LabeledArrayElement_Destroy(ScatterPrototype& record);
void LabeledArrayElement_ConstructCopy(ScatterPrototype* destination, const ScatterPrototype& source,
                                       MemoryLabel label);

// For each of the count records: the plain fields copied, each list's
// pointer, label, count and capacity word taken over and the source list's
// pointer, count and capacity word zeroed (its label kept). Returns destination.
ScatterPrototype* ScatterPrototype_MoveConstructRange(ScatterPrototype* destination, uint64_t count,
                                                      ScatterPrototype* source);
// Releases the five lists of each of the count records, list 5 first.
void LabeledArray_DestroyRange5(ScatterPrototype* first, uint64_t count);

// Set capacity (the count unchanged; borrowed storage replaced by an owned copy).
void LabeledArray_Realloc288(LabeledArray<ScatterPrototype>* array, uint64_t n);
void LabeledArray_Realloc44(LabeledArray<LayerDesc>* array, uint64_t n);
// Twice the capacity, 1 from empty; borrowed storage becomes owned.
void LabeledArray_Grow288(LabeledArray<ScatterPrototype>* array);
void LabeledArray_Grow44(LabeledArray<LayerDesc>* array);
template <typename T>
void LabeledArray_ReserveOwned(LabeledArray<T>* array) {
    static_assert(sizeof(T) == 12 && alignof(T) <= 4, "12-byte elements of alignment 4");
    LabeledArray_Grow(*array);
}
// Move-assign: the same array changes nothing; a borrowed source leaves the
// destination viewing its elements; labels of one allocator take the storage
// over; otherwise the records are moved into the destination's storage. The
// destination keeps its label; the source ends empty.
LabeledArray<ScatterPrototype>* LabeledArray_MoveAssign288(LabeledArray<ScatterPrototype>* destination,
                                                          LabeledArray<ScatterPrototype>* source);
LabeledArray<InstancePrototype>* LabeledArray_MoveAssign12(LabeledArray<InstancePrototype>* destination,
                                                          LabeledArray<InstancePrototype>* source);
LabeledArray<LayerDesc>* LabeledArray_MoveAssign44(LabeledArray<LayerDesc>* destination,
                                                  LabeledArray<LayerDesc>* source);
// Owned storage: records destroyed, storage released, pointer null. Borrowed
// storage is left alone, records included.
void LabeledArray_Free288(LabeledArray<ScatterPrototype>* array);
// As Free288, then {null, count 0, capacity word 1} in every case.
void LabeledArray_Clear288(LabeledArray<ScatterPrototype>* array);

}  // namespace orrery
