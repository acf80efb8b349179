// Records that binding folders hand between native arrays and managed
// objects, with their element hooks and managed conversions. Shared by every
// binding folder, so they live in the bridge.
//
// Named entries: two ShortStrings (each with its label) and plain data after
// them. Their arrays destroy the second string before the first and copy
// under the array's label; a borrowed array's entries belong to the lender
// and are never destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A local-switch record converted from the script's 24-byte record {space
// address; name string; index}: the space address and index copied, the
// name as a label-1 ShortString (empty for a null name).
struct LocalSwitchArg {
    const void* space;
    ShortString name;
    int32_t index;
};
static_assert(sizeof(LocalSwitchArg) == 56);
void LabeledArrayElement_Destroy(LocalSwitchArg& element);

template <size_t PlainBytes>
struct NamedEntryRecord {
    ShortString first;
    ShortString second;
    alignas(8) uint8_t plain[PlainBytes];
};
using NamedEntry120 = NamedEntryRecord<40>;
using NamedEntry128 = NamedEntryRecord<48>;
static_assert(sizeof(NamedEntry120) == 120 && offsetof(NamedEntry120, second) == 40);
static_assert(sizeof(NamedEntry128) == 128 && offsetof(NamedEntry128, second) == 40);

template <size_t PlainBytes>
void LabeledArrayElement_Destroy(NamedEntryRecord<PlainBytes>& entry) {
    ShortString_Destroy(entry.second);
    ShortString_Destroy(entry.first);
}
template <size_t PlainBytes>
void LabeledArrayElement_ConstructCopy(NamedEntryRecord<PlainBytes>* entry,
                                       const NamedEntryRecord<PlainBytes>& source, MemoryLabel label) {
    ShortString_CopyConstructWithLabel(entry->first, source.first, label);
    ShortString_CopyConstructWithLabel(entry->second, source.second, label);
    std::memcpy(entry->plain, source.plain, PlainBytes);
}

// Owned: destroys every entry, keeps the storage. Borrowed: forgotten.
inline void NamedEntryArray_Clear120(LabeledArray<NamedEntry120>& array) { OwningArray_Clear(array); }
inline void NamedEntryArray_Clear128(LabeledArray<NamedEntry128>& array) { OwningArray_Clear(array); }
inline void NamedEntryArray_Destroy128(LabeledArray<NamedEntry128>& array) { OwningArray_Destroy(array); }

inline void NamedEntryArray_Assign120(LabeledArray<NamedEntry120>& array, const NamedEntry120* first,
                                      const NamedEntry120* last) {
    OwningArray_AssignRange(array, first, last);
}
inline void NamedEntryArray_Assign128(LabeledArray<NamedEntry128>& array, const NamedEntry128* first,
                                      const NamedEntry128* last) {
    OwningArray_AssignRange(array, first, last);
}

// ---- Managed conversions -------------------------------------------------------
// The managed classes live in the engine's script assembly under these names.
inline constexpr char kBindingRecordsImage[] = "Orrery";
inline constexpr char kBindingRecordsNamespace[] = "Orrery";
inline constexpr char kNamedValueClass[] = "NamedValue";
inline constexpr char kFlagRecordClass[] = "FlagRecord";

// A name with three values and a byte. The managed object holds the name at
// its first field, then the values in this order.
struct NamedValueNative {
    ShortString name;
    int32_t first;
    float second;
    int32_t third;
    uint8_t flag;
};
inline constexpr size_t kNamedValueNameOffset = 16;
inline constexpr size_t kNamedValueFirstOffset = 24;
inline constexpr size_t kNamedValueSecondOffset = 28;
inline constexpr size_t kNamedValueThirdOffset = 32;
inline constexpr size_t kNamedValueFlagOffset = 36;

// Stores a new managed NamedValue into the out slot.
void NamedValue_ToManaged(ScriptObject** outSlot, const NamedValueNative* record);

struct FlagRecordNative {
    int32_t values[4];
    uint8_t kind;
    uint8_t flags[3];
};
static_assert(sizeof(FlagRecordNative) == 20);
static_assert(offsetof(FlagRecordNative, flags) == 17);

// The managed twin: the flag bytes packed into one word, bit 0 from the
// second, bit 1 from the first, bit 2 from the third.
struct FlagRecordManaged {
    int32_t values[4];
    uint8_t kind;
    uint32_t flagWord;
};
static_assert(sizeof(FlagRecordManaged) == 24);
static_assert(offsetof(FlagRecordManaged, flagWord) == 20);

uint32_t FlagRecord_PackFlags(const FlagRecordNative& record);

// Stores a new managed FlagRecord array of the records into the out slot.
ScriptObject** FlagRecordArray_ToManaged(ScriptObject** outSlot, const LabeledArray<FlagRecordNative>* records);

}  // namespace orrery
