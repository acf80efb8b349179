// Element types of the stored arrays, and the resize every reader runs before
// it reads an array's elements. One template serves every element type; a
// type's default (what a new element holds) comes from TransferElementTraits.
//
//   TransferArray_Resize(bytes, 8);      // new bytes are 0
//   TransferArray_Resize(names, 1);      // removed names are destroyed
//
// Storage grows through LabeledArray_SetCapacity (exactly to the count, with
// the element's alignment; borrowed storage is copied into owned storage and
// the borrowed bit cleared), and by doubling through LabeledArray_Grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

// A named reference of a sprite: the name keeps its own memory label.
struct NamedObjectRef {
    ShortString name;
    int32_t reference;  // instance id
    int32_t padding;
};
static_assert(sizeof(NamedObjectRef) == 48);
static_assert(offsetof(NamedObjectRef, reference) == 40);

// One drawn range of shared geometry.
struct GeometrySubRange {
    uint32_t unstored[2];  // run-time only, never transferred
    float center[3];       // bounds, centre then extent
    float extent[3];
    uint32_t firstByte;
    uint32_t indexCount;
    int32_t topology;  // kind code, transferred through a 32-bit scratch
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
};
static_assert(sizeof(GeometrySubRange) == 56);
static_assert(alignof(GeometrySubRange) == 4);
static_assert(offsetof(GeometrySubRange, center) == 8);
static_assert(offsetof(GeometrySubRange, firstByte) == 32);

// Bounds of a sub-range nobody has measured yet: empty, at the origin.
inline constexpr float kGeometrySubRangeDefaultCenter[3] = {0.0f, 0.0f, 0.0f};
inline constexpr float kGeometrySubRangeDefaultExtent[3] = {0.0f, 0.0f, 0.0f};

// Vertex of the oldest stored geometry: position, texture coordinate.
struct LegacyVertex {
    float position[3];
    float uv[2];
};
static_assert(sizeof(LegacyVertex) == 20);

// Skin weights stored apart from the vertices by older data.
struct LegacySkinEntry {
    uint32_t values[8];
};
static_assert(sizeof(LegacySkinEntry) == 32);

// Bone of a sprite skeleton: two names and ten 4-byte values.
struct SpriteBone {
    ShortString name;
    ShortString parentName;
    float position[3];
    float rotation[4];
    float length;
    int32_t parentId;
    uint32_t color;
};
static_assert(sizeof(SpriteBone) == 120);
static_assert(offsetof(SpriteBone, position) == 80);

// Hooks of the owning-array operations (core/containers/labeled_array.h).
inline void LabeledArrayElement_Destroy(NamedObjectRef& element) { ShortString_Destroy(element.name); }
void LabeledArrayElement_ConstructCopy(NamedObjectRef* element, const NamedObjectRef& source,
                                       MemoryLabel label);
inline void LabeledArrayElement_Destroy(SpriteBone& element) {
    ShortString_Destroy(element.name);
    ShortString_Destroy(element.parentName);
}
// Each string takes the source string's label (not the array's).
void LabeledArrayElement_ConstructCopy(SpriteBone* element, const SpriteBone& source, MemoryLabel label);

// ---- element defaults ----------------------------------------------------------

// Plain elements: new ones are all zero bytes.
template <class T>
struct TransferElementTraits {
    static constexpr bool kOwnsStorage = false;
    static constexpr bool kInitialise = true;
    static void Construct(T* element, MemoryLabel) { std::memset(static_cast<void*>(element), 0, sizeof(T)); }
};

// For elements that are always written whole after a resize (matrices):
//   template <> struct TransferElementTraits<Matrix4x4f> : TransferElementUninitialised {};
struct TransferElementUninitialised {
    static constexpr bool kOwnsStorage = false;
    static constexpr bool kInitialise = false;
};

template <>
struct TransferElementTraits<NamedObjectRef> {
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    static void Construct(NamedObjectRef* element, MemoryLabel) {
        ShortString_InitWithLabel(element->name, kMemoryLabelString);
        element->reference = 0;
        element->padding = 0;
    }
};

template <>
struct TransferElementTraits<GeometrySubRange> {
    static constexpr bool kOwnsStorage = false;
    static constexpr bool kInitialise = true;
    static void Construct(GeometrySubRange* element, MemoryLabel) {
        std::memset(static_cast<void*>(element), 0, sizeof(GeometrySubRange));
        std::memcpy(element->center, kGeometrySubRangeDefaultCenter, sizeof(element->center));
        std::memcpy(element->extent, kGeometrySubRangeDefaultExtent, sizeof(element->extent));
    }
};

// Nested arrays: a new element is an empty array under the outer one's
// label; a removed one frees its storage.
template <class E>
struct TransferElementTraits<LabeledArray<E>> {
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    static void Construct(LabeledArray<E>* element, MemoryLabel arrayLabel) {
        std::memset(static_cast<void*>(element), 0, sizeof(LabeledArray<E>));
        LabeledArray_Init(*element, arrayLabel);
    }
};

// Strings: empty, under the array's label.
template <>
struct TransferElementTraits<ShortString> {
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    static void Construct(ShortString* element, MemoryLabel arrayLabel) {
        ShortString_InitWithLabel(*element, arrayLabel);
    }
};

// Bones: two empty names under the array's label, numbers zero.
template <>
struct TransferElementTraits<SpriteBone> {
    static constexpr bool kOwnsStorage = true;
    static constexpr bool kInitialise = true;
    static void Construct(SpriteBone* element, MemoryLabel arrayLabel) {
        std::memset(static_cast<void*>(element), 0, sizeof(SpriteBone));
        ShortString_InitWithLabel(element->name, arrayLabel);
        ShortString_InitWithLabel(element->parentName, arrayLabel);
    }
};

// ---- operations ----------------------------------------------------------------

// count = newCount: storage grows exactly when short, new elements get their
// default, removed owning elements are destroyed (never those of a borrowed
// array, which belong to the lender). A negative count is taken as 0, so
// that a bad stored count can never become a huge resize.
template <class T>
void TransferArray_Resize(LabeledArray<T>& array, int32_t newCount) {
    using Traits = TransferElementTraits<T>;
    const uint64_t n = newCount > 0 ? static_cast<uint64_t>(newCount) : 0;
    if constexpr (Traits::kOwnsStorage) {
        if (n < array.count && !array.IsBorrowed())
            for (uint64_t i = n; i < array.count; ++i) LabeledArrayElement_Destroy(array.data[i]);
    }
    if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
    if constexpr (Traits::kInitialise) {
        for (uint64_t i = array.count; i < n; ++i) Traits::Construct(array.data + i, array.label);
    }
    array.count = n;
}

// Replaces the contents with copies of [first, last).
template <class T>
void TransferArray_AssignRange(LabeledArray<T>& array, const T* first, const T* last) {
    if constexpr (TransferElementTraits<T>::kOwnsStorage)
        OwningArray_AssignRange(array, first, last);
    else
        LabeledArray_AssignRange(array, first, last);
}

}  // namespace orrery
