// Lists of named records that scripts fill: six integers and a name each.
// The holder keeps one list; records are appended as copies (their names
// re-made under the name's own label) and destroyed with the list. Main
// thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kStringListLabel = 16;
inline constexpr MemoryLabel kStringListNameLabel = 75;
inline constexpr uint32_t kStringListHolderWord = 16;

struct StringListRecord {
    int32_t values[6];
    ShortString name;
};
static_assert(sizeof(StringListRecord) == 64);
static_assert(offsetof(StringListRecord, name) == 24);

// Scripts hold lists by address, from StringList_Create to StringList_Destroy.
inline constexpr HeldKind kStringListHeld{"string list"};

struct StringList {
    static constexpr const HeldKind& kHeldByScripts = kStringListHeld;
    uint32_t word;  // kStringListHolderWord
    LabeledArray<StringListRecord> records;
};
static_assert(sizeof(StringList) == 40);

// A holder (label 16) with an empty list (label 16).
StringList* StringList_Create();
// Destroys the records and frees the holder; null does nothing.
void StringList_Destroy(StringList* holder);
// Destroys the records and frees the list's storage; the holder stays.
void StringList_Clear(StringList* holder);
// Empties the list: owned storage keeps its capacity, borrowed storage is
// dropped (null, count 0, capacity word 1).
void StringList_Empty(StringList* holder);
// Copies of the records, in order, at the end of the holder's list.
void StringList_AppendRecords(StringList* holder, const LabeledArray<StringListRecord>& records);
// Destroys each record's name, then frees the array.
void StringListRecords_Free(LabeledArray<StringListRecord>& records);

}  // namespace orrery
