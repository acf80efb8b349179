// StringTable: key texts to value texts, kept sorted by key bytes, storage
// under the table's memory label. Not locked: its owner guards it.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/managed_strings.h"

namespace orrery {

inline constexpr MemoryLabel kStringTableLabel = 78;

struct StringTableEntry {
    ShortString key;
    ShortString value;
};

struct StringTable {
    LabeledArray<StringTableEntry> entries;  // sorted by key
};

void StringTable_Init(StringTable* table, MemoryLabel label);
void StringTable_Destroy(StringTable* table);
// The value stored under the key, created empty (under the table's label)
// for a new key. The caller holds the owner's write lock.
ShortString* StringTable_FindOrInsert(StringTable* table, const ScriptStringArg* key);
// The value under the zero-terminated key, null when absent.
const ShortString* StringTable_Find(const StringTable* table, const char* key);

}  // namespace orrery
