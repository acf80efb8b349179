/*
 * Keeps named property values of several kinds packed in three arrays, and keeps those arrays
 * consistent as entries come and go. A read binary-searches one kind's slice of the names, then
 * decodes the descriptor at the same index into a pointer and a count inside the byte blob. A
 * write searches first, adds an entry when none is found, and copies the value in; an array of a
 * new length is removed and added again. Inserting or removing shifts later names, descriptors and
 * bytes, so pointers, views and indices taken earlier go stale. Sheets are shared by reference
 * count, and PropertySheet_MakeUnique gives a holder a private one to write to. Separate from the
 * sheets are a nested sorted map lookup and a sampler that turns table floats into 16-bit values.
 */
#include "serialize/properties/property_sheet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "services/names/property_names.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// These pin the member layout, so adding, resizing or reordering a member stops the build instead
// of silently moving the ones behind it. The three arrays take 32 bytes each, from 16 up to 112,
// and the two 64-byte start tables follow.
static_assert(offsetof(PropertySheet, refHeader) == 8);
static_assert(offsetof(PropertySheet, names) == 16);
static_assert(offsetof(PropertySheet, entries) == 48);
static_assert(offsetof(PropertySheet, data) == 80);
static_assert(offsetof(PropertySheet, kindStart) == 112);
static_assert(offsetof(PropertySheet, dataStart) == 176);
static_assert(offsetof(PropertySheet, reserved) == 240);
static_assert(offsetof(PropertySheet, enabled) == 248);
static_assert(offsetof(PropertySheet, heldByScripts) == 249);
#pragma GCC diagnostic pop

namespace {

constexpr uint64_t kCountShift = kPropertyDescriptorCountShift;
constexpr uint64_t kCountMask = kPropertyDescriptorCountMask;

// The mask keeps the flag at bit 49 out of the count. Three values at offset 32 are stored as (3
// << 28) | 32, and this gives 3 back.
uint64_t DescriptorCount(uint64_t d) { return (d >> kCountShift) & kCountMask; }

// Data areas lie in kind order; dataStart[7] is the end of the last one.
uint64_t KindDataEnd(const PropertySheet* s, int kind) {
    // Only the low 32 bits are an offset. The table has one slot more than there are kinds, so
    // kind + 1 is a valid index for kind 6 too.
    return static_cast<uint32_t>(s->dataStart[kind + 1]);
}

template <class T>
void CopyArray(LabeledArray<T>& to, const LabeledArray<T>& from, uint16_t label) {
    // The copy takes the label passed in, not the one the source array carries.
    LabeledArray_Init(to, label);
    LabeledArray_AssignRange(to, from.begin(), from.end());
}

// Hands out the sheet's own storage as an array of floats, whatever the kind. The view holds only
// until the sheet next changes, because an insert may move the blob and a removal slides values
// down inside it.
void ViewOf(LabeledArray<float>* out, const PropertySheet* sheet, int32_t nameId, int kind) {
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, nameId, kind);
    // Counts floats rather than values: 3 vectors give 3 * (16 / 4) = 12.
    const uint64_t floats = v.count * (PropertyKind_ValueSize(kind) / sizeof(float));
    out->data = static_cast<float*>(v.data);
    out->label = kPropertySheetViewLabel;
    out->count = floats;
    // The float count sits above the lowest bit, which is set: 12 floats give 25, and an absent
    // property gives 1.
    out->capacityWord = 2 * floats + 1;
}

void CopyOf(void* destination, const PropertySheet* sheet, int32_t nameId, int kind) {
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, nameId, kind);
    // An absent property leaves the destination untouched, so a caller that needs a default must
    // write it beforehand.
    if (v.data != nullptr && v.count != 0)
        std::memcpy(destination, v.data, v.count * PropertyKind_ValueSize(kind));
}

uint64_t CountOf(const PropertySheet* sheet, int32_t nameId, int kind) {
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, nameId, kind);
    return v.count;
}

// Finds the name in kind 2, adding a zeroed derived vector when missing.
int64_t EnsureDerivedVector(PropertySheet* sheet, int32_t baseId, const char* suffix) {
    std::string text = PropertyName_ToString(&baseId);
    text += suffix;
    int32_t id;
    InitGlobalFromLiteral(&id, text.c_str());
    int64_t index = SortedIndexRange_Find(sheet, id, kPropertyKindVector);
    // This goes through PropertySheet_AddProperty rather than PropertySheet_AddEntry because
    // texture values hold indices of vectors, and those must follow the insertion.
    if (index < 0) index = PropertySheet_AddProperty(sheet, id, kPropertyKindVector, 1);
    sheet->entries[index] |= kPropertyDescriptorDerived;
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kPropertyKindVector);
    if (v.data != nullptr) std::memset(v.data, 0, 16);
    return index;
}

}  // namespace

// This is the stride for all offset arithmetic in the blob, so a kind's size must stay the same
// while a sheet holds values of it. Integers and the kinds without a case of their own take 4
// bytes.
size_t PropertyKind_ValueSize(int kind) {
    switch (kind) {
        case kPropertyKindFloat:
            return 4;
        case kPropertyKindVector:
            return 16;
        case kPropertyKindMatrix:
            return 64;
        case kPropertyKindTexture:
            return sizeof(PropertyTextureValue);
        default:
            return 4;
    }
}

// With both start tables zero, every kind's group is the empty range [0, 0), so searches on a new
// sheet find nothing without a special case.
PropertySheet::PropertySheet(uint16_t label)
    : RefCountedObject(label), kindStart{}, dataStart{}, reserved(0), enabled(1), heldByScripts(0) {
    LabeledArray_Init(names, label);
    LabeledArray_Init(entries, label);
    LabeledArray_Init(data, label);
}

// The held-by-scripts flag is deliberately not copied: the copy has not been entered, and with the
// flag set its destructor would leave a registration it never made.
PropertySheet::PropertySheet(const PropertySheet& other, uint16_t label)
    : RefCountedObject(label), reserved(other.reserved), enabled(other.enabled), heldByScripts(0) {
    CopyArray(names, other.names, label);
    CopyArray(entries, other.entries, label);
    CopyArray(data, other.data, label);
    std::memcpy(kindStart, other.kindStart, sizeof(kindStart));
    std::memcpy(dataStart, other.dataStart, sizeof(dataStart));
}

void PropertySheet_HandToScripts(PropertySheet* sheet) {
    // The flag makes repeated calls harmless: the sheet is entered once, and the destructor leaves
    // it once.
    if (sheet == nullptr || sheet->heldByScripts != 0) return;
    sheet->heldByScripts = 1;
    HeldObject_Enter(sheet);
}

PropertySheet::~PropertySheet() {
    if (heldByScripts != 0) HeldObject_Leave(this);
    LabeledArray_FreeAndReset(data);
    LabeledArray_FreeAndReset(entries);
    LabeledArray_FreeAndReset(names);
}

// Placement construction: the memory must be aligned and large enough for a whole PropertySheet,
// and it stays the caller's to provide.
PropertySheet* LabeledArrays4_Init(void* memory, uint16_t label) { return new (memory) PropertySheet(label); }

void PropertySheet_CopyConstruct(void* memory, uint16_t label, const PropertySheet* source) {
    new (memory) PropertySheet(*source, label);
}

// The descriptors can be copied as they are because they hold offsets within a kind's area, not
// addresses. The reference count and the held-by-scripts flag belong to the destination object and
// are left alone.
void PropertySheet_Assign(PropertySheet* destination, const PropertySheet* source) {
    if (destination == source) return;
    LabeledArray_AssignRange(destination->names, source->names.begin(), source->names.end());
    LabeledArray_AssignRange(destination->entries, source->entries.begin(), source->entries.end());
    LabeledArray_AssignRange(destination->data, source->data.begin(), source->data.end());
    std::memcpy(destination->kindStart, source->kindStart, sizeof(destination->kindStart));
    std::memcpy(destination->dataStart, source->dataStart, sizeof(destination->dataStart));
    destination->reserved = source->reserved;
    destination->enabled = source->enabled;
}

PropertySheet* PropertySheet_MakeUnique(PropertySheet** holder, uint16_t label) {
    PropertySheet* sheet = *holder;
    // A count of 1 means that this holder has the only reference, so the sheet can be written in
    // place. The acquire load keeps those later writes from moving ahead of the check.
    if (sheet != nullptr && sheet->refHeader.count.load(std::memory_order_acquire) == 1) return sheet;
    void* memory = MemoryLabel_Allocate(sizeof(PropertySheet), 8, label, __FILE__, __LINE__);
    if (memory == nullptr) {
        // The old sheet keeps its reference: the holder still points at it
        // only when there was none to begin with.
        if (sheet != nullptr) RefCounted_Release(&sheet->refHeader);
        *holder = nullptr;
        return nullptr;
    }
    if (sheet == nullptr) {
        *holder = LabeledArrays4_Init(memory, label);
        return *holder;
    }
    // The copy is made before the reference is dropped, since the drop may be the last one and
    // destroy the source.
    PropertySheet_CopyConstruct(memory, label, sheet);
    RefCounted_Release(&sheet->refHeader);
    *holder = static_cast<PropertySheet*>(memory);
    return *holder;
}

// The result counts from the start of the whole names array, not of the group, so it also indexes
// the descriptors. With the vector group at [2, 5), its third name has index 4. The kind is not
// checked here and must be 0 to 6.
int64_t SortedIndexRange_Find(const PropertySheet* sheet, int32_t nameId, int kind) {
    const int32_t* first = sheet->names.data + sheet->kindStart[kind];
    const int32_t* last = sheet->names.data + sheet->kindStart[kind + 1];
    const int32_t* at = std::lower_bound(first, last, nameId);
    if (at == last || *at != nameId) return -1;
    return at - sheet->names.data;
}

// The name must not be in the group yet: no duplicate check is made, so callers search first. The
// count has to fit the descriptor's 20 bits, at most 1048575, and the offset its 28 bits. Indices
// held in texture values are not touched here.
int64_t PropertySheet_AddEntry(PropertySheet* sheet, int32_t nameId, int kind, uint32_t count) {
    const int32_t* first = sheet->names.data + sheet->kindStart[kind];
    const int32_t* last = sheet->names.data + sheet->kindStart[kind + 1];
    // The insertion point keeps the group sorted, which every later binary search relies on. An
    // empty group gives its start, which is where its first name belongs.
    const int64_t index = std::lower_bound(first, last, nameId) - sheet->names.data;
    const uint64_t areaStart = static_cast<uint32_t>(sheet->dataStart[kind]);
    const uint64_t areaEnd = KindDataEnd(sheet, kind);
    const uint64_t bytes = uint64_t{count} * PropertyKind_ValueSize(kind);

    // The values go to the end of the kind's area; later areas move up.
    const uint64_t oldSize = sheet->data.count;
    LabeledArray_Resize(sheet->data, oldSize + bytes, false);
    uint8_t* d = sheet->data.data;
    // Later areas must be moved before the gap is zeroed, or the zeroing would wipe their first
    // bytes. With areas ending at 8 and 40, adding one vector to the first moves bytes 8 to 39 up
    // to 24 to 55.
    std::memmove(d + areaEnd + bytes, d + areaEnd, oldSize - areaEnd);
    std::memset(d + areaEnd, 0, bytes);
    // Descriptors of later kinds need no edit, because their offsets are relative to these starts.
    for (int k = kind + 1; k < kPropertyKindSlots; ++k) sheet->dataStart[k] += bytes;

    const uint64_t n = sheet->names.count;
    LabeledArray_Resize(sheet->names, n + 1, false);
    LabeledArray_Resize(sheet->entries, n + 1, false);
    std::memmove(sheet->names.data + index + 1, sheet->names.data + index, (n - index) * sizeof(int32_t));
    std::memmove(sheet->entries.data + index + 1, sheet->entries.data + index,
                 (n - index) * sizeof(uint64_t));
    sheet->names[index] = nameId;
    // The offset is the area's size before the insertion, as the new values were appended there.
    // Names are sorted while values lie in order of arrival, so offsets need not rise with the
    // index.
    sheet->entries[index] = ((areaEnd - areaStart) & kPropertyDescriptorOffsetMask) |
                            ((uint64_t{count} & kCountMask) << kCountShift);
    for (int k = kind + 1; k < kPropertyKindSlots; ++k) ++sheet->kindStart[k];
    return index;
}

namespace {

// Texture values name entries by index: after an entry came in (step +1) or
// went out (step -1) at `at`, the indices behind it move with their entries.
void ShiftTextureIndices(PropertySheet* sheet, int64_t at, int step) {
    const int64_t first = sheet->kindStart[kPropertyKindTexture];
    const int64_t last = sheet->kindStart[kPropertyKindTexture + 1];
    for (int64_t i = first; i < last; ++i) {
        PropertyValuesView v;
        PropertySheet_ValuesAt(sheet, &v, i, kPropertyKindTexture);
        if (v.data == nullptr) continue;
        auto* values = static_cast<PropertyTextureValue*>(v.data);
        for (uint64_t e = 0; e < v.count; ++e)
            for (int32_t* index : {&values[e].vectorIndex, &values[e].texelSizeIndex, &values[e].hdrIndex})
                if (*index >= at) *index += step;
    }
}

}  // namespace

int64_t PropertySheet_AddProperty(PropertySheet* sheet, int32_t nameId, int kind, uint32_t count) {
    if (kind < 0 || kind >= kPropertyKindCount) return -1;
    const int64_t index = PropertySheet_AddEntry(sheet, nameId, kind, count);
    // When the new entry is itself a texture, its zeroed fields pass through this shift too; the
    // block below then overwrites them.
    ShiftTextureIndices(sheet, index, +1);
    if (kind == kPropertyKindTexture) {
        // The new value names no entry yet.
        PropertyValuesView v;
        PropertySheet_ValuesAt(sheet, &v, index, kind);
        auto* added = static_cast<PropertyTextureValue*>(v.data);
        for (uint32_t e = 0; e < count; ++e) added[e] = {0, -1, -1, -1};
    }
    return index;
}

void* PropertySheet_FindOrAddValue(PropertySheet* sheet, int32_t nameId, int kind) {
    if (kind < 0 || kind >= kPropertyKindCount) return nullptr;
    int64_t index = SortedIndexRange_Find(sheet, nameId, kind);
    if (index < 0) index = PropertySheet_AddProperty(sheet, nameId, kind, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kind);
    // An entry can exist with a count of 0, and then there is no value to write to.
    return v.count == 0 ? nullptr : v.data;
}

uint64_t PropertySheet_GetArrayCount(const PropertySheet* sheet, int32_t nameId, int kind) {
    // The range check comes first because the search reads kindStart[kind + 1] without checking.
    if (kind < 0 || kind >= kPropertyKindCount) return 0;
    return CountOf(sheet, nameId, kind);
}

uint64_t PropertySheet_CopyValues(const PropertySheet* sheet, int32_t nameId, int kind, void* out, uint64_t room) {
    if (kind < 0 || kind >= kPropertyKindCount) return 0;
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, nameId, kind);
    if (v.data == nullptr) return 0;
    // The room is counted in values, not bytes: with 8 floats stored and room for 5, the first 5
    // are copied, 20 bytes in all. The result does not tell the caller that values were left out.
    const uint64_t n = std::min(v.count, room);
    if (n != 0) std::memcpy(out, v.data, n * PropertyKind_ValueSize(kind));
    return n;
}

void PropertySheet_SetTextureHandle(PropertySheet* sheet, int32_t nameId, uint32_t handle) {
    PropertySheet_SetTextureElement(sheet, nameId, handle, 0, 0);
}

void PropertySheet_SetTextureElement(PropertySheet* sheet, int32_t nameId, uint32_t handle, int32_t,
                                     int32_t) {
    auto* value = static_cast<PropertyTextureValue*>(
        PropertySheet_FindOrAddValue(sheet, nameId, kPropertyKindTexture));
    // Only the handle changes, so an existing entry keeps the indices of its derived vectors.
    if (value != nullptr) value->handle = handle;
}

void PropertySheet_SetTexture(PropertySheet* sheet, int32_t nameId, uint32_t handle,
                              int32_t /*dimensionKind*/, int32_t /*reserved*/) {
    int64_t index = SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture);
    const bool added = index < 0;
    if (added) index = PropertySheet_AddProperty(sheet, nameId, kPropertyKindTexture, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kPropertyKindTexture);
    auto* value = static_cast<PropertyTextureValue*>(v.data);
    if (added) *value = {0, -1, -1, -1};
    value->handle = handle;
}

// Writes the first element only. If the name holds an array of floats, its count and its other
// elements stay as they were.
void PropertySheet_SetFloat(PropertySheet* sheet, int32_t nameId, float value, int32_t /*reserved*/) {
    int64_t index = SortedIndexRange_Find(sheet, nameId, kPropertyKindFloat);
    if (index < 0) index = PropertySheet_AddProperty(sheet, nameId, kPropertyKindFloat, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kPropertyKindFloat);
    std::memcpy(v.data, &value, sizeof(value));
}

namespace {

// Copies one value's worth of bytes, so `values` must point at 4 floats for a vector and 16 for a
// matrix. In a longer array the elements after the first are kept.
void SetValues(PropertySheet* sheet, int32_t nameId, int kind, const float* values) {
    int64_t index = SortedIndexRange_Find(sheet, nameId, kind);
    if (index < 0) index = PropertySheet_AddProperty(sheet, nameId, kind, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kind);
    std::memcpy(v.data, values, PropertyKind_ValueSize(kind));
}

}  // namespace

void PropertySheet_SetVector(PropertySheet* sheet, int32_t nameId, const float* value4,
                             int32_t /*reserved*/) {
    SetValues(sheet, nameId, kPropertyKindVector, value4);
}

void PropertySheet_SetMatrix(PropertySheet* sheet, int32_t nameId, const float* value16,
                             int32_t /*reserved*/) {
    SetValues(sheet, nameId, kPropertyKindMatrix, value16);
}

namespace {

// Takes entry `index` of `kind` and its values out of the sheet: later
// values of the kind and later kinds' areas move down.
void RemoveEntry(PropertySheet* sheet, int64_t index, int kind) {
    const uint64_t descriptor = sheet->entries[index];
    const uint64_t offset = descriptor & kPropertyDescriptorOffsetMask;
    const uint64_t bytes = DescriptorCount(descriptor) * PropertyKind_ValueSize(kind);
    // The descriptor's offset is relative to its area, so the area's start is added to get a
    // position in the whole blob.
    const uint64_t at = static_cast<uint32_t>(sheet->dataStart[kind]) + offset;
    uint8_t* d = sheet->data.data;
    // The move reads the old size, so the resize has to come after it.
    std::memmove(d + at, d + at + bytes, sheet->data.count - at - bytes);
    LabeledArray_Resize(sheet->data, sheet->data.count - bytes, false);
    for (int64_t i = sheet->kindStart[kind]; i < sheet->kindStart[kind + 1]; ++i) {
        const uint64_t other = sheet->entries[i];
        // Offsets are compared rather than indices, because values lie in order of arrival. With
        // values at 0, 16 and 48, removing the 32 bytes at 16 brings the last one to 16. The loop
        // must run before the descriptors and group starts change, while the range still matches
        // the group.
        if ((other & kPropertyDescriptorOffsetMask) > offset)
            sheet->entries[i] =
                (other & ~kPropertyDescriptorOffsetMask) |
                (((other & kPropertyDescriptorOffsetMask) - bytes) & kPropertyDescriptorOffsetMask);
    }
    for (int k = kind + 1; k < kPropertyKindSlots; ++k) sheet->dataStart[k] -= bytes;
    const uint64_t n = sheet->names.count;
    std::memmove(sheet->names.data + index, sheet->names.data + index + 1, (n - index - 1) * sizeof(int32_t));
    std::memmove(sheet->entries.data + index, sheet->entries.data + index + 1,
                 (n - index - 1) * sizeof(uint64_t));
    sheet->names.count = n - 1;
    sheet->entries.count = n - 1;
    for (int k = kind + 1; k < kPropertyKindSlots; ++k) --sheet->kindStart[k];
}

}  // namespace

void GlobalPropertyStore_SetValues(PropertySheet* store, int32_t nameId, int kind, const void* data,
                                   uint32_t count) {
    PropertySheet_SetArray(store, nameId, kind, data, count);
}

// An entry of the same length is overwritten in place and nothing moves. `data` must not point
// into this sheet, since removing or adding an entry shifts the bytes it would be read from.
void PropertySheet_SetArray(PropertySheet* sheet, int32_t nameId, int kind, const void* data,
                            uint32_t count) {
    if (kind < 0 || kind >= kPropertyKindCount) return;
    int64_t index = SortedIndexRange_Find(sheet, nameId, kind);
    if (index >= 0 && DescriptorCount(sheet->entries[index]) != count) {
        RemoveEntry(sheet, index, kind);
        ShiftTextureIndices(sheet, index + 1, -1);
        index = -1;
    }
    if (count == 0) return;
    if (index < 0) index = PropertySheet_AddProperty(sheet, nameId, kind, count);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kind);
    // With null `data`, a newly added entry stays zeroed and an existing one of the same count
    // keeps its values.
    if (data != nullptr && v.data != nullptr)
        std::memcpy(v.data, data, uint64_t{count} * PropertyKind_ValueSize(kind));
}

// Reserves names and descriptors only; the blob may still grow, and move, as values are added.
void PropertySheet_ReserveEntries(PropertySheet* sheet, uint64_t n) {
    const uint64_t wanted = sheet->names.count + n;
    if (sheet->names.Capacity() < wanted) LabeledArray_Reserve(sheet->names, wanted, true);
    if (sheet->entries.Capacity() < wanted) LabeledArray_Reserve(sheet->entries, wanted, true);
}

void PropertySheet_Clear(PropertySheet* sheet) {
    sheet->names.count = 0;
    sheet->entries.count = 0;
    sheet->data.count = 0;
    // The group starts must go back to zero along with the counts, or searches would still run
    // over the old names left in the storage.
    std::memset(sheet->kindStart, 0, sizeof(sheet->kindStart));
    std::memset(sheet->dataStart, 0, sizeof(sheet->dataStart));
}

void PropertySheet_Commit(PropertySheet* /*sheet*/) {}

// The index must belong to `kind`: the descriptor does not record its kind, so a mismatch would
// add the wrong area's start.
void PropertySheet_ValuesAt(const PropertySheet* sheet, PropertyValuesView* out, int64_t index, int kind) {
    if (index < 0) {
        *out = {nullptr, 0};
        return;
    }
    const uint64_t d = sheet->entries[index];
    // The area's start is read as a signed 32-bit number. A negative sum gives null data while the
    // count is still reported, so callers test the pointer as well as the count.
    const int64_t offset = static_cast<int64_t>(d & kPropertyDescriptorOffsetMask) +
                           static_cast<int32_t>(static_cast<uint32_t>(sheet->dataStart[kind]));
    out->count = DescriptorCount(d);
    out->data = offset < 0 ? nullptr : sheet->data.data + offset;
}

// The hot read of every property lookup: the search and the descriptor
// decode in one body, as SortedIndexRange_Find and PropertySheet_ValuesAt.
uint64_t PropertySheet_CountFloats(const PropertySheet* s, int32_t id) {
    return CountOf(s, id, kPropertyKindFloat);
}
uint64_t PropertySheet_CountVectors(const PropertySheet* s, int32_t id) {
    return CountOf(s, id, kPropertyKindVector);
}
uint64_t PropertySheet_CountMatrices(const PropertySheet* s, int32_t id) {
    return CountOf(s, id, kPropertyKindMatrix);
}

void PropertySheet_ViewFloats(LabeledArray<float>* out, const PropertySheet* s, int32_t id) {
    ViewOf(out, s, id, kPropertyKindFloat);
}
void PropertySheet_ViewVectors(LabeledArray<float>* out, const PropertySheet* s, int32_t id) {
    ViewOf(out, s, id, kPropertyKindVector);
}
void PropertySheet_ViewMatrices(LabeledArray<float>* out, const PropertySheet* s, int32_t id) {
    ViewOf(out, s, id, kPropertyKindMatrix);
}

void PropertySheet_CopyFloats(void* d, const PropertySheet* s, int32_t id) {
    CopyOf(d, s, id, kPropertyKindFloat);
}
void PropertySheet_CopyVectors(void* d, const PropertySheet* s, int32_t id) {
    CopyOf(d, s, id, kPropertyKindVector);
}
void PropertySheet_CopyMatrices(void* d, const PropertySheet* s, int32_t id) {
    CopyOf(d, s, id, kPropertyKindMatrix);
}

namespace {
// Both forms: the array ends holding every value, grown when it is short.
template <class T>
void TakeValues(LabeledArray<T>* array, const PropertySheet* sheet, int32_t nameId, int kind) {
    // T must have the size of one value of the kind, because the copy below takes its byte count
    // from sizeof(T).
    static_assert(sizeof(T) == 4 || sizeof(T) == 16 || sizeof(T) == 64);
    PropertyValuesView v{nullptr, 0};
    if (sheet != nullptr) PropertySheet_FindValues(sheet, &v, nameId, kind);
    const uint64_t n = v.data != nullptr ? v.count : 0;
    if (n > array->Capacity()) {
        array->count = 0;  // nothing of the old contents is kept
        LabeledArray_SetCapacity(*array, n);
    }
    if (n != 0) std::memcpy(static_cast<void*>(array->data), v.data, n * sizeof(T));
    // The count is set even when nothing was copied, so an absent property empties the array. Room
    // for 10 elements that receives 3 ends with a count of 3 and its storage unchanged.
    array->count = n;
}

int32_t LengthOf(const PropertySheet* sheet, int32_t nameId, int kind) {
    return sheet != nullptr ? static_cast<int32_t>(PropertySheet_GetArrayCount(sheet, nameId, kind)) : 0;
}
}  // namespace

void PropertySheet_CopyFloatArray(LabeledArray<float>* out, const PropertySheet* s, int32_t id) {
    TakeValues(out, s, id, kPropertyKindFloat);
}
void PropertySheet_CopyVectorArray(LabeledArray<PropertyVectorElement>* out, const PropertySheet* s, int32_t id) {
    TakeValues(out, s, id, kPropertyKindVector);
}
void PropertySheet_CopyMatrixArray(LabeledArray<PropertyMatrixElement>* out, const PropertySheet* s, int32_t id) {
    TakeValues(out, s, id, kPropertyKindMatrix);
}
void PropertySheet_FillFloatArray(LabeledArray<float>* view, const PropertySheet* s, int32_t id) {
    TakeValues(view, s, id, kPropertyKindFloat);
}
void PropertySheet_FillVectorArray(LabeledArray<PropertyVectorElement>* view, const PropertySheet* s, int32_t id) {
    TakeValues(view, s, id, kPropertyKindVector);
}
void PropertySheet_FillMatrixArray(LabeledArray<PropertyMatrixElement>* view, const PropertySheet* s, int32_t id) {
    TakeValues(view, s, id, kPropertyKindMatrix);
}
int32_t PropertySheet_GetFloatArrayLength(const PropertySheet* s, int32_t id) {
    return LengthOf(s, id, kPropertyKindFloat);
}
int32_t PropertySheet_GetVectorArrayLength(const PropertySheet* s, int32_t id) {
    return LengthOf(s, id, kPropertyKindVector);
}
int32_t PropertySheet_GetMatrixArrayLength(const PropertySheet* s, int32_t id) {
    return LengthOf(s, id, kPropertyKindMatrix);
}

namespace {
template <class T>
const T* FirstValue(const PropertySheet* sheet, int32_t nameId, int kind) {
    // The zero is static, so the pointer outlives the call. A pointer to a found value instead
    // leads into the sheet and lasts only until the sheet changes.
    static constexpr T kZero{};
    if (sheet == nullptr) return &kZero;
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, nameId, kind);
    return v.data != nullptr && v.count != 0 ? static_cast<const T*>(v.data) : &kZero;
}
}  // namespace

const float* PropertySheet_GetValueA(const PropertySheet* sheet, const int32_t* nameId) {
    return FirstValue<float>(sheet, *nameId, kPropertyKindFloat);
}
const int32_t* PropertySheet_GetValueB(const PropertySheet* sheet, const int32_t* nameId) {
    return FirstValue<int32_t>(sheet, *nameId, kPropertyKindInteger);
}

int32_t PropertySheet_IntegerOperation(const PropertySheet* sheet, const int32_t* nameId) {
    if (sheet == nullptr) return -1;
    // The same name may be present under several kinds, since each group is searched on its own.
    // The lowest kind wins: a name held both as float and as texture answers 0.
    for (int kind = 0; kind < kPropertyKindCount; ++kind)
        if (SortedIndexRange_Find(sheet, *nameId, kind) >= 0) return kind;
    return -1;
}

int64_t SortedIdTable_LookupOffset(const PropertySheet* sheet, int32_t nameId) {
    const int64_t index = SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture);
    if (index == -1) return -1;
    // Unlike the descriptor's own offset, the result counts from the start of the blob: a value 32
    // bytes into an area that starts at 200 gives 232.
    return static_cast<int64_t>(sheet->entries[index] & kPropertyDescriptorOffsetMask) +
           static_cast<uint32_t>(sheet->dataStart[kPropertyKindTexture]);
}

PropertySheet* PropertySheet_Global() {
    // Built on the first call and kept from then on; later calls return the same pointer.
    static PropertySheet* sheet =
        new (MemoryLabel_Allocate(sizeof(PropertySheet), 8, kMemoryLabelNewDelete, __FILE__, __LINE__))
            PropertySheet(kMemoryLabelNewDelete);
    return sheet;
}

int64_t PropertySheet_EnsureTextureDerivedEntries(PropertySheet* sheet, int32_t nameId) {
    const int64_t texture = SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture);
    if (texture < 0) return -1;
    auto value = [&]() -> PropertyTextureValue* {
        PropertyValuesView v;
        PropertySheet_ValuesAt(sheet, &v, SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture),
                               kPropertyKindTexture);
        return static_cast<PropertyTextureValue*>(v.data);
    };
    if (value()->texelSizeIndex != -1 && value()->hdrIndex != -1)
        return SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture);
    // Adding a vector moves the indices every texture value holds past it,
    // this one's included; the value is fetched again as the blob may move.
    if (value()->texelSizeIndex == -1) {
        const int64_t added = EnsureDerivedVector(sheet, nameId, kTexelSizeSuffix);
        value()->texelSizeIndex = static_cast<int32_t>(added);
    }
    // This index is read only after the first vector was added, so it already reflects that
    // insertion. The second insertion likewise corrects the first index: if the texel size vector
    // sits at 5 and the HDR name sorts in at 5, the stored 5 becomes 6 before hdrIndex is set to
    // 5.
    if (value()->hdrIndex == -1) {
        const int64_t added = EnsureDerivedVector(sheet, nameId, kHdrSuffix);
        value()->hdrIndex = static_cast<int32_t>(added);
    }
    // The search is repeated because vectors lie ahead of textures, so each one added moves the
    // texture entry up: from 10 to 12 when both were missing.
    return SortedIndexRange_Find(sheet, nameId, kPropertyKindTexture);
}

int64_t PropertySheet_EnsureTextureDerivedEntries(int32_t nameId) {
    return PropertySheet_EnsureTextureDerivedEntries(PropertySheet_Global(), nameId);
}

const SortedIntPair* SortedIntMap_LowerBound(const SortedIntMap& map, const int32_t* key) {
    const SortedIntPair* at = std::lower_bound(map.begin(), map.end(), *key,
                                               [](const SortedIntPair& p, int32_t k) { return p.key < k; });
    // An exact match or end(), not the nearest key above: with keys 2, 5 and 9, looking for 6
    // stops at 9 and returns end(). The map must be sorted by key in ascending order.
    return at != map.end() && at->key == *key ? at : map.end();
}

int32_t NestedSortedMap_Lookup(const NestedSortedMapOwner* owner, int64_t outer, int64_t inner, int32_t key) {
    // Negative indices are ruled out before the cast, which would turn them into huge unsigned
    // numbers. A result of 0 can also be a stored value, so callers cannot tell it from a missing
    // key.
    if (outer < 0 || static_cast<uint64_t>(outer) >= owner->outer.count) return 0;
    const LabeledArray<SortedIntMap>& element = owner->outer[outer];
    if (inner < 0 || static_cast<uint64_t>(inner) >= element.count) return 0;
    const SortedIntMap& map = element[inner];
    const SortedIntPair* at = SortedIntMap_LowerBound(map, &key);
    return at == map.end() ? 0 : at->value;
}

PackedValue PackedValue_Sample(const PackedValueTable* tables, const PackedValueEntry* entry) {
    const uint32_t index = entry->indexWord & 0x0FFFFFFFu;
    // Index 0 and an empty mask both stand for no value, so slot 0 of a table is never read.
    if (index == 0 || entry->mask == 0) return kPackedValueDefault;
    const PackedValueTable& t = tables[entry->table];
    const float f = t.values[index];
    const uint8_t s = t.channelSets[index];
    // Scaled values saturate to the 16-bit range; NaN gives 0.
    auto scaled = [](float v) -> int16_t {
        const float x = v * kPackedValueScale;
        if (!(x == x)) return 0;
        // The cast drops the fraction, so 0.5 gives 16383. An input of 2.0 saturates at 32767, and
        // -2.0 at -32768. NaN is caught earlier, as clamping would not remove it and converting it
        // to an integer is undefined.
        return static_cast<int16_t>(std::clamp(x, -32768.0f, 32767.0f));
    };
    const int bits = std::popcount(static_cast<unsigned>(s));
    // For a single channel the kind only tells zero (0) from nonzero (1); the value is not limited
    // to 0 to 1 first.
    if (bits == 1) return {scaled(f), static_cast<uint8_t>(f != 0.0f ? 1 : 0)};
    // Two channels count only when the mask leaves at least one of them out; a mask covering both
    // falls through to the default.
    if (bits == 2 && (s & entry->mask) != s) {
        constexpr float kLower[2] = {0.0f, 0.5f};
        constexpr float kUpper[2] = {0.5f, 1.0f};
        // Exactly 0.5 belongs to the lower half. The two halves together limit the value to 0 to
        // 1: 0.7 stays, 1.4 becomes 1.0 and -0.2 becomes 0.
        const int range = f > 0.5f ? 1 : 0;
        float g = f;
        if (g < kLower[range]) g = kLower[range];
        if (g > kUpper[range]) g = kUpper[range];
        // The kind is 3 when a mask bit lies directly above a set channel, else 2. For channels
        // 0b0011, mask 0b0010 gives 3 and mask 0b0001 gives 2.
        return {scaled(g), static_cast<uint8_t>(((entry->mask >> 1) & s) != 0 ? 3 : 2)};
    }
    return kPackedValueDefault;
}

}  // namespace orrery
