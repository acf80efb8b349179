// RefString: a string value that is cheap to copy. Copies of a counted string
// share one allocation {i32 count; u16 label; characters; NUL} and count
// references atomically; texts equal to one of the engine's built-in strings
// point into BuiltinStringBlock and are never counted or freed.
//
// The interned-string table that finds built-in texts is written only while
// it is constructed at start-up; lookups afterwards only read it. A single
// RefString variable is not safe against concurrent assignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

inline constexpr size_t kBuiltinStringBlockSize = 1210;
extern const char BuiltinStringBlock[kBuiltinStringBlockSize];
inline bool BuiltinStringBlock_Contains(const char* p) {
    return p >= BuiltinStringBlock && p < BuiltinStringBlock + kBuiltinStringBlockSize;
}

struct RefString {
    const char* chars;  // null, inside BuiltinStringBlock, or a counted allocation's characters
};

struct InternedStringEntry {
    uint32_t hash;
    const char* text;
};
static_assert(sizeof(InternedStringEntry) == 16);

inline constexpr size_t kInternedStringBucketCount = 22;
inline constexpr MemoryLabel kInternedStringTableLabel = 75;

struct InternedStringTable {
    MemoryLabel label;
    LabeledArray<InternedStringEntry> buckets[kInternedStringBucketCount];
};

extern InternedStringTable* g_internedStringTable;

uint32_t InternedString_Hash(const char* chars, size_t length);  // 32-bit FNV-1a

void InternedStringTable_Create();
void InternedStringTable_Destroy();
InternedStringTable* InternedStringTable_Construct(InternedStringTable* table, MemoryLabel label);
const char* InternedString_Find(const InternedStringTable* table, const char* chars, uint64_t length);

void RefString_Assign(RefString* target, const char* chars, int32_t length, MemoryLabel label);
void RefString_CopyAssign(RefString* target, const RefString* source);
void RefString_Release(RefString* target);
// Reference count of a counted string (0 for null and built-in values).
int32_t RefString_Count(const RefString* value);

}  // namespace orrery
