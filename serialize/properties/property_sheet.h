// PropertySheet: named shader property values of several kinds in one blob.
//
//   PropertySheet* sheet = PropertySheet_MakeUnique(&holder, label);  // copy-on-write
//   int64_t i = PropertySheet_AddEntry(sheet, nameId, kPropertyKindVector, 1);
//   PropertyValuesView v;
//   PropertySheet_FindValues(sheet, &v, nameId, kPropertyKindVector);
//
// Names are grouped by kind (group k is [kindStart[k], kindStart[k + 1]) of
// `names`) and sorted within their group; `entries` holds one descriptor per
// name: bits 0-27 the byte offset of the values inside the kind's data area,
// bits 28-47 the number of values, bit 49 set for the entries derived from a
// texture. The low 32 bits of dataStart[k] are the offset of kind k's area in
// `data`. Main thread.
#pragma once

#include <algorithm>

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "objects/identity/held_objects.h"

namespace orrery {

enum PropertyKind : int {
    kPropertyKindFloat = 0,
    kPropertyKindInteger = 1,
    kPropertyKindVector = 2,
    kPropertyKindMatrix = 3,
    kPropertyKindTexture = 4,
};
inline constexpr int kPropertyKindSlots = 8;  // seven kinds and the end
inline constexpr int kPropertyKindCount = 7;
inline constexpr uint64_t kPropertyDescriptorCountShift = 28;
inline constexpr uint64_t kPropertyDescriptorCountMask = 0xFFFFFull;  // 20 bits
inline constexpr uint16_t kPropertySheetViewLabel = 77;
inline constexpr uint64_t kPropertyDescriptorOffsetMask = 0x0FFFFFFFull;
inline constexpr uint64_t kPropertyDescriptorDerived = 1ull << 49;
// Values a read of an absent vector or matrix answers.
inline constexpr float kPropertyDefaultVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr float kPropertyDefaultMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The texture value: its handle and the kind-2 entries it refers to, as
// indices into `names` (-1 when missing).
struct PropertyTextureValue {
    uint32_t handle;
    int32_t vectorIndex;
    int32_t texelSizeIndex;
    int32_t hdrIndex;
};
static_assert(sizeof(PropertyTextureValue) == 16);

// Byte size of one value of a kind.
size_t PropertyKind_ValueSize(int kind);

// Scripts hold the sheets they make by address (and copy into them), and a
// sheet is shared by count with renderers, command lists and draw records:
// a sheet made for a script is entered when it is handed over, and stays
// live until the last reference destroys it. The engine's own sheets, made
// and copied many times a frame, are never entered: no script is given one.
inline constexpr HeldKind kPropertySheetHeld{"property sheet"};

class PropertySheet : public RefCountedObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kPropertySheetHeld;
    explicit PropertySheet(uint16_t label);
    PropertySheet(const PropertySheet& other, uint16_t label);
    ~PropertySheet() override;

    LabeledArray<int32_t> names;
    LabeledArray<uint64_t> entries;
    LabeledArray<uint8_t> data;
    int64_t kindStart[kPropertyKindSlots];
    uint64_t dataStart[kPropertyKindSlots];
    uint64_t reserved;
    uint8_t enabled;
    uint8_t heldByScripts;  // entered as held by scripts: left again when destroyed
};
static_assert(sizeof(PropertySheet) == 256);
// Enters a sheet made for a script as held by scripts (see kPropertySheetHeld).
void PropertySheet_HandToScripts(PropertySheet* sheet);
// The layout behind the virtual-table pointer is pinned in the source file.

struct PropertyValuesView {
    void* data;
    uint64_t count;
};

// Construction in place; returns the sheet.
PropertySheet* LabeledArrays4_Init(void* memory, uint16_t label);
void PropertySheet_CopyConstruct(void* memory, uint16_t label, const PropertySheet* source);
// The sheet held by the pointer, made private to the holder: a null pointer
// gets an empty sheet, a shared one is replaced by a copy (one reference of
// the old one dropped). Null only when the allocation failed.
PropertySheet* PropertySheet_MakeUnique(PropertySheet** holder, uint16_t label);
// Copy-assignment: the destination holds the source's values (its own
// storage, label and references kept). Assigning a sheet to itself is a no-op.
void PropertySheet_Assign(PropertySheet* destination, const PropertySheet* source);

// Index of the name in kind's group, -1 when missing.
int64_t SortedIndexRange_Find(const PropertySheet* sheet, int32_t nameId, int kind);
// Adds a name to kind's group (kept sorted) with count zeroed values at the
// end of the kind's data area; returns its index. Later groups and data
// areas move up.
int64_t PropertySheet_AddEntry(PropertySheet* sheet, int32_t nameId, int kind, uint32_t count);

// As PropertySheet_AddEntry, and the name indices held inside texture values
// follow the names that moved up. Writers adding properties use this one.
int64_t PropertySheet_AddProperty(PropertySheet* sheet, int32_t nameId, int kind, uint32_t count);
// The values of the id's property of kind: located, else added with one
// zeroed value. Null when the sheet cannot place it.
void* PropertySheet_FindOrAddValue(PropertySheet* sheet, int32_t nameId, int kind);
// Element count of the id's property of kind; 0 when absent.
uint64_t PropertySheet_GetArrayCount(const PropertySheet* sheet, int32_t nameId, int kind);
// Copies at most `room` values of the id's property of kind into out;
// answers the values copied (0 when absent).
uint64_t PropertySheet_CopyValues(const PropertySheet* sheet, int32_t nameId, int kind, void* out, uint64_t room);
// Makes the id's kind entry hold the count values copied from data, as
// GlobalPropertyStore_SetValues, keeping texture values' name indices right.
void PropertySheet_SetArray(PropertySheet* sheet, int32_t nameId, int kind, const void* data, uint32_t count);
// Keeps the handle under the id's texture value (added when missing); the
// two integers are the render code's, as for PropertySheet_SetTexture.
void PropertySheet_SetTextureHandle(PropertySheet* sheet, int32_t nameId, uint32_t handle);
void PropertySheet_SetTextureElement(PropertySheet* sheet, int32_t nameId, uint32_t handle, int32_t a,
                                     int32_t b);

// Sets the texture value of the name (adding an entry whose vector and
// derived indices are -1 when missing) to the handle. The dimension kind of
// the texture and the last argument are the render code's; this sheet keeps
// only the handle.
void PropertySheet_SetTexture(PropertySheet* sheet, int32_t nameId, uint32_t handle, int32_t dimensionKind,
                              int32_t reserved);
// Sets the first float value of the name, adding an entry when missing.
void PropertySheet_SetFloat(PropertySheet* sheet, int32_t nameId, float value, int32_t reserved);
// Sets the vector (4 floats) or matrix (16 floats) value of the id, adding
// an entry when missing. Render code records built-in slot values this way.
void PropertySheet_SetVector(PropertySheet* sheet, int32_t nameId, const float* value4, int32_t reserved);
void PropertySheet_SetMatrix(PropertySheet* sheet, int32_t nameId, const float* value16, int32_t reserved);
// Makes the id's entry of `kind` hold exactly `count` values copied from
// data: an entry of another count is taken out first (the values behind it
// move down), count 0 leaves the id without an entry. A caller that saved a
// global property's values puts them back this way, count and all.
void GlobalPropertyStore_SetValues(PropertySheet* store, int32_t nameId, int kind, const void* data,
                                   uint32_t count);
// Room for n more names and entries without growing (a writer that records
// several values reserves them up front).
void PropertySheet_ReserveEntries(PropertySheet* sheet, uint64_t n);
// Removes every value (the storage is kept for the next pass).
void PropertySheet_Clear(PropertySheet* sheet);
// Marks the end of a batch of writes. The sheet holds its values directly, so
// there is nothing pending to publish.
void PropertySheet_Commit(PropertySheet* sheet);

void PropertySheet_ValuesAt(const PropertySheet* sheet, PropertyValuesView* out, int64_t index, int kind);
// The values of the id's property of kind ({null, 0} when missing). Inline:
// draws look values up by id many times a frame, and the search is a few
// compares into the sheet's sorted ids.
inline void PropertySheet_FindValues(const PropertySheet* sheet, PropertyValuesView* out, int32_t nameId,
                                     int kind) {
    const int32_t* first = sheet->names.data + sheet->kindStart[kind];
    const int32_t* last = sheet->names.data + sheet->kindStart[kind + 1];
    const int32_t* at = std::lower_bound(first, last, nameId);
    if (at == last || *at != nameId) {
        *out = {nullptr, 0};
        return;
    }
    const uint64_t d = sheet->entries.data[at - sheet->names.data];
    const int64_t offset = static_cast<int64_t>(d & kPropertyDescriptorOffsetMask) +
                           static_cast<int32_t>(static_cast<uint32_t>(sheet->dataStart[kind]));
    out->count = (d >> kPropertyDescriptorCountShift) & kPropertyDescriptorCountMask;
    out->data = offset < 0 ? nullptr : sheet->data.data + offset;
}
uint64_t PropertySheet_CountFloats(const PropertySheet* sheet, int32_t nameId);
uint64_t PropertySheet_CountVectors(const PropertySheet* sheet, int32_t nameId);
uint64_t PropertySheet_CountMatrices(const PropertySheet* sheet, int32_t nameId);
// Borrowed views of the values (label 77, never freed by the array).
void PropertySheet_ViewFloats(LabeledArray<float>* out, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_ViewVectors(LabeledArray<float>* out, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_ViewMatrices(LabeledArray<float>* out, const PropertySheet* sheet, int32_t nameId);
// Copies the values into destination (room for all of them is the caller's).
void PropertySheet_CopyFloats(void* destination, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_CopyVectors(void* destination, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_CopyMatrices(void* destination, const PropertySheet* sheet, int32_t nameId);
// Elements of the kinds scripts pass as arrays: 4-byte floats, vectors of
// four floats, matrices of sixteen.
struct PropertyVectorElement {
    float v[4];
};
struct PropertyMatrixElement {
    float m[16];
};
static_assert(sizeof(PropertyVectorElement) == 16 && sizeof(PropertyMatrixElement) == 64);

// Copies: `out` (an empty array of the caller's label) ends holding the id's
// values, its storage grown to fit; empty when the property is absent.
// Fills: `view` (usually a borrowed view of the caller's storage) ends
// holding all of the id's values, moved to owned storage only when its
// capacity is too small. Lengths: the element count, 0 when absent. A null
// sheet has no properties.
void PropertySheet_CopyFloatArray(LabeledArray<float>* out, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_CopyVectorArray(LabeledArray<PropertyVectorElement>* out, const PropertySheet* sheet,
                                   int32_t nameId);
void PropertySheet_CopyMatrixArray(LabeledArray<PropertyMatrixElement>* out, const PropertySheet* sheet,
                                   int32_t nameId);
void PropertySheet_FillFloatArray(LabeledArray<float>* view, const PropertySheet* sheet, int32_t nameId);
void PropertySheet_FillVectorArray(LabeledArray<PropertyVectorElement>* view, const PropertySheet* sheet,
                                   int32_t nameId);
void PropertySheet_FillMatrixArray(LabeledArray<PropertyMatrixElement>* view, const PropertySheet* sheet,
                                   int32_t nameId);
int32_t PropertySheet_GetFloatArrayLength(const PropertySheet* sheet, int32_t nameId);
int32_t PropertySheet_GetVectorArrayLength(const PropertySheet* sheet, int32_t nameId);
int32_t PropertySheet_GetMatrixArrayLength(const PropertySheet* sheet, int32_t nameId);

// The 4-byte first value of the id's float (A) or integer (B) property;
// a zero when the property is absent or the sheet null. Never null.
const float* PropertySheet_GetValueA(const PropertySheet* sheet, const int32_t* nameId);
const int32_t* PropertySheet_GetValueB(const PropertySheet* sheet, const int32_t* nameId);

// The kind (0 to 6) of the id's property, -1 when the sheet (or null) has
// none: what the id is to the sheet, for callers that hold only the id.
int32_t PropertySheet_IntegerOperation(const PropertySheet* sheet, const int32_t* nameId);

// Offset in `data` of the name's texture value, -1 when missing.
int64_t SortedIdTable_LookupOffset(const PropertySheet* sheet, int32_t nameId);

// The sheet shared by the render code.
PropertySheet* PropertySheet_Global();
// Makes sure the texture entry of the name has its two derived vector
// entries; returns the texture entry's index, -1 when the name has none.
int64_t PropertySheet_EnsureTextureDerivedEntries(PropertySheet* sheet, int32_t nameId);
int64_t PropertySheet_EnsureTextureDerivedEntries(int32_t nameId);
inline constexpr const char kTexelSizeSuffix[] = "_TexelSize";  // 10 characters
inline constexpr const char kHdrSuffix[] = "_HDR";              // 4 characters

// Nested sorted maps: owner -> outer elements -> inner sorted {key, value}.
struct SortedIntPair {
    int32_t key;
    int32_t value;
};
using SortedIntMap = LabeledArray<SortedIntPair>;
struct NestedSortedMapOwner {
    LabeledArray<LabeledArray<SortedIntMap>> outer;
};
const SortedIntPair* SortedIntMap_LowerBound(const SortedIntMap& map, const int32_t* key);
// 0 for an index out of range or a missing key.
int32_t NestedSortedMap_Lookup(const NestedSortedMapOwner* owner, int64_t outer, int64_t inner, int32_t key);

// Samples one float of a value table into a 16-bit value with a kind code.
struct PackedValueTable {
    const uint8_t* channelSets;
    const float* values;
    uint64_t reserved;
};
static_assert(sizeof(PackedValueTable) == 24);
struct PackedValueEntry {
    uint16_t table;
    uint8_t mask;
    uint8_t pad;
    uint32_t indexWord;  // low 28 bits
};
struct PackedValue {
    int16_t value;
    uint8_t kind;
};
inline constexpr float kPackedValueScale = 32767.0f;
inline constexpr PackedValue kPackedValueDefault = {0, 0xFF};
PackedValue PackedValue_Sample(const PackedValueTable* tables, const PackedValueEntry* entry);

// A record of two packed words and a 64-bit value.
struct PackedFieldRecord {
    uint32_t split;  // 12-bit value in bits 0-11, 20-bit value in bits 12-31
    uint32_t bits;   // a 2-bit value in bits 1 and 2
    uint64_t wide;
};
inline uint32_t PackedField_Low12(const PackedFieldRecord* r) { return r->split & 0xFFFu; }
inline uint32_t PackedField_High20(const PackedFieldRecord* r) { return r->split >> 12; }
inline void PackedField_SetLow12(PackedFieldRecord* r, uint32_t v) {
    r->split = (r->split & ~0xFFFu) | (v & 0xFFFu);
}
inline void PackedField_SetHigh20(PackedFieldRecord* r, uint32_t v) {
    r->split = (r->split & 0xFFFu) | (v << 12);
}
inline uint32_t PackedField_SetBits12(PackedFieldRecord* r, uint32_t v) {
    const uint32_t old = r->bits;
    r->bits = (old & ~6u) | ((v & 3u) << 1);
    return old;
}
inline uint64_t PackedField_Wide(const PackedFieldRecord* r) { return r->wide; }
inline void PackedField_SetWide(PackedFieldRecord* r, uint64_t v) { r->wide = v; }

}  // namespace orrery
