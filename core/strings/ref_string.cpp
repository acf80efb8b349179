/*
 * Represents a string as a bare character pointer, either into the builtin block, which is never
 * freed, or into a heap block with a count and a memory label before the characters. Assignment
 * looks for a builtin name first and allocates only when none matches; copies share the block, and
 * the release that drops the last reference frees it. The address alone decides whether a pointer
 * is counted. Builtin names are shared only while the table exists; without it, assignment still
 * works by allocating.
 */
#include "core/strings/ref_string.h"

#include <atomic>
#include <cstring>

namespace orrery {
namespace {

// These go to the memory functions beside __FILE__ and are fixed, so moving code does not change
// them.
constexpr int kTableAllocLine = 66;
constexpr int kTableFreeLine = 128;
constexpr int kBucketShrinkLine = 163;
constexpr int kStringAllocLine = 73;
constexpr int kStringFreeLine = 100;
// A heap block holds the count at byte 0, the label at byte 4 and the characters from byte 8.
constexpr size_t kCountOffset = 8;  // before the characters
constexpr size_t kLabelOffset = 4;

std::atomic_ref<int32_t> CountOf(const char* chars) {
    return std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(const_cast<char*>(chars) - kCountOffset));
}

MemoryLabel LabelOf(const char* chars) {
    MemoryLabel label;
    std::memcpy(&label, chars - kLabelOffset, sizeof label);
    return label;
}

// Null and builtin pointers have no header, so this must be asked before the count or label is
// touched.
bool IsCounted(const char* chars) { return chars != nullptr && !BuiltinStringBlock_Contains(chars); }

}  // namespace

InternedStringTable* g_internedStringTable = nullptr;

uint32_t InternedString_Hash(const char* chars, size_t length) {
    // Four bytes per step: the multiplies stay one chain, the loop's own
    // count and compare a quarter of it.
    const auto step = [](uint32_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * 0x01000193u; };
    // This is 32-bit FNV-1a; taking four bytes at a time gives the same hash as one at a time.
    uint32_t hash = 0x811C9DC5u;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        hash = step(step(step(step(hash, chars[i]), chars[i + 1]), chars[i + 2]), chars[i + 3]);
    for (; i < length; ++i) hash = step(hash, chars[i]);
    return hash;
}

InternedStringTable* InternedStringTable_Construct(InternedStringTable* table, MemoryLabel label) {
    table->label = label;
    // The table arrives as raw memory, so each bucket must be set up before the first push.
    for (auto& bucket : table->buckets) LabeledArray_Init(bucket, label);
    const char* cursor = BuiltinStringBlock;
    const char* end = BuiltinStringBlock + kBuiltinStringBlockSize;
    while (cursor < end) {
        const size_t length = std::strlen(cursor);
        const uint32_t hash = InternedString_Hash(cursor, length);
        LabeledArray_PushBack(table->buckets[hash % kInternedStringBucketCount],
                              InternedStringEntry{hash, cursor});
        // Steps over the name and its terminator: from "Object" the cursor moves 7 bytes. The
        // block's final zero byte enters the empty string and ends the walk.
        cursor += length + 1;
    }
    // Shrink to fit once: the table never grows after start-up.
    for (auto& bucket : table->buckets) {
        if (bucket.IsBorrowed()) continue;
        bucket.data = static_cast<InternedStringEntry*>(
            MemoryLabel_Reallocate(bucket.data, bucket.count * sizeof(InternedStringEntry), 8, bucket.label,
                                   __FILE__, kBucketShrinkLine));
        // The capacity is stored doubled, so this marks the bucket as exactly full.
        bucket.capacityWord = bucket.count * 2;
    }
    return table;
}

void InternedStringTable_Create() {
    void* block = MemoryLabel_Allocate(sizeof(InternedStringTable), 8, kInternedStringTableLabel, __FILE__,
                                       kTableAllocLine);
    g_internedStringTable =
        InternedStringTable_Construct(static_cast<InternedStringTable*>(block), kInternedStringTableLabel);
}

void InternedStringTable_Destroy() {
    InternedStringTable* table = g_internedStringTable;
    if (table != nullptr) {
        // The bucket headers lie inside the table, so their storage goes first. Strings that point
        // at builtin names stay valid, as the block is static.
        for (auto& bucket : table->buckets) LabeledArray_Free(bucket);
        MemoryLabel_Release(table, kInternedStringTableLabel, __FILE__, kTableFreeLine);
    }
    g_internedStringTable = nullptr;
}

const char* InternedString_Find(const InternedStringTable* table, const char* chars, uint64_t length) {
    if (chars == nullptr) return nullptr;
    if (BuiltinStringBlock_Contains(chars)) return chars;
    const uint32_t hash = InternedString_Hash(chars, length);
    for (const InternedStringEntry& entry : table->buckets[hash % kInternedStringBucketCount]) {
        // The hash covers length bytes but strcmp runs to the terminator, so the first 3
        // characters of "integer" hash like "int" yet do not match it.
        if (entry.hash == hash && std::strcmp(entry.text, chars) == 0) return entry.text;
    }
    return nullptr;
}

void RefString_Assign(RefString* target, const char* chars, int32_t length, MemoryLabel label) {
    // The new value is built before the old one is released, so assigning a
    // string its own characters never reads freed memory.
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    const char* value =
        g_internedStringTable != nullptr ? InternedString_Find(g_internedStringTable, chars, size) : nullptr;
    if (value == nullptr) {
        // Eight header bytes plus the terminator make 9, so five characters take 14 bytes.
        auto* block =
            static_cast<char*>(MemoryLabel_Allocate(size + 9, 16, label, __FILE__, kStringAllocLine));
        const int32_t one = 1;
        // The count starts at 1 for the target; a plain write is enough while no other thread can
        // see the block.
        std::memcpy(block, &one, sizeof one);
        std::memcpy(block + 4, &label, sizeof label);
        if (size > 0) std::memcpy(block + kCountOffset, chars, size);
        block[kCountOffset + size] = '\0';
        value = block + kCountOffset;
    }
    RefString_Release(target);
    target->chars = value;
}

void RefString_CopyAssign(RefString* target, const RefString* source) {
    const char* chars = source->chars;
    // Counting up before the release keeps a self-assignment from freeing the only reference.
    // Relaxed order suffices because the source already holds the block.
    if (IsCounted(chars)) CountOf(chars).fetch_add(1, std::memory_order_relaxed);
    RefString_Release(target);
    target->chars = chars;
}

void RefString_Release(RefString* target) {
    const char* chars = target->chars;
    // Clearing the pointer first makes a second release of the same string do nothing.
    target->chars = nullptr;
    if (!IsCounted(chars)) return;
    // fetch_sub returns the earlier value, so 1 means this was the last reference. Acquire-release
    // order makes other threads' use of the block finish before it is freed.
    if (CountOf(chars).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        MemoryLabel_Release(const_cast<char*>(chars) - kCountOffset, LabelOf(chars), __FILE__,
                            kStringFreeLine);
    }
}

int32_t RefString_Count(const RefString* value) {
    // With other threads copying or releasing, the number may be out of date as soon as it is
    // read.
    return IsCounted(value->chars) ? CountOf(value->chars).load(std::memory_order_relaxed) : 0;
}

}  // namespace orrery
