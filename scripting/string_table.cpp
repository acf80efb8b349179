/*
 * Keeps the entries in one sorted array. Lookup and insertion share a binary search, and an
 * insertion shifts the later entries up to keep the order. Value pointers point into that array,
 * so a later insertion can leave them stale.
 */
#include "scripting/string_table.h"

#include <cstring>

namespace orrery {
namespace {

int CompareKey(const ShortString& key, const char* text, size_t length) {
    const size_t size = ShortString_Size(key);
    const int order = std::memcmp(ShortString_CStr(key), text, size < length ? size : length);
    if (order != 0) return order;
    // With an equal common prefix the shorter key comes first: "ab" against "abc" gives -1.
    return size < length ? -1 : (size > length ? 1 : 0);
}

// First entry whose key is not less than the text.
uint64_t LowerBound(const StringTable* table, const char* text, size_t length) {
    uint64_t low = 0;
    uint64_t high = table->entries.count;
    // The answer stays within low..high. With keys a, c, e and text d, c moves low to 2, e moves
    // high to 2, and 2 is returned, the place to insert; a text above every key gives count.
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (CompareKey(table->entries.data[middle].key, text, length) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

void StringTable_Init(StringTable* table, MemoryLabel label) { LabeledArray_Init(table->entries, label); }

void StringTable_Destroy(StringTable* table) {
    for (StringTableEntry& entry : table->entries) {
        ShortString_Destroy(entry.key);
        ShortString_Destroy(entry.value);
    }
    LabeledArray_FreeAndReset(table->entries);
}

ShortString* StringTable_FindOrInsert(StringTable* table, const ScriptStringArg* key) {
    const char* text = ShortString_CStr(key->text);
    const size_t length = ShortString_Size(key->text);
    LabeledArray<StringTableEntry>& entries = table->entries;
    const uint64_t at = LowerBound(table, text, length);
    if (at < entries.count && CompareKey(entries.data[at].key, text, length) == 0)
        return &entries.data[at].value;
    // The position is an index, so it stays valid if growing moves the storage.
    if (entries.count + 1 > entries.Capacity()) LabeledArray_Grow(entries);
    // Entries move as raw bytes, with no copy or destroy. With three entries and position 1, two
    // move; at the end, none.
    std::memmove(static_cast<void*>(entries.data + at + 1), entries.data + at,
                 (entries.count - at) * sizeof(StringTableEntry));
    ++entries.count;
    StringTableEntry& entry = entries.data[at];
    // After a shift this slot still holds the bytes of the entry moved up, so its strings are
    // initialised afresh; freeing them would release storage that entry still uses.
    ShortString_InitWithLabel(entry.key, entries.label);
    ShortString_Assign(entry.key, text, length);
    ShortString_InitWithLabel(entry.value, entries.label);
    return &entry.value;
}

const ShortString* StringTable_Find(const StringTable* table, const char* key) {
    const size_t length = std::strlen(key);
    const uint64_t at = LowerBound(table, key, length);
    if (at < table->entries.count && CompareKey(table->entries.data[at].key, key, length) == 0) {
        return &table->entries.data[at].value;
    }
    return nullptr;
}

}  // namespace orrery
