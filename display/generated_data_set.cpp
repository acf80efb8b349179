/*
 * Creates, fills, counts and destroys a set of three zeroed record arrays described by a line of
 * text. Filling parses and checks the three counts before it touches an array, and raises the
 * valid flag last. The count functions go through that flag, so records kept from an earlier fill
 * stay hidden after a refused one.
 */
#include "display/generated_data_set.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "display/generated_data_set.cpp";
// A description asks for no more records of a kind than this.
constexpr long kMaxRecords = 1 << 20;

// Discards the old contents and leaves exactly count zeroed records, growing the storage only when
// the capacity is too small. The guard on the memset keeps an empty array's data pointer out of
// it.
template <class T>
void Fill(LabeledArray<T>& array, long count) {
    array.count = 0;
    if (static_cast<uint64_t>(count) > array.Capacity()) LabeledArray_Reserve(array, static_cast<uint64_t>(count), true);
    if (count > 0) std::memset(static_cast<void*>(array.data), 0, static_cast<size_t>(count) * sizeof(T));
    array.count = static_cast<uint64_t>(count);
}

// The narrowing cast fits because a fill accepts at most kMaxRecords of a kind.
template <class T>
int32_t CountOf(const GeneratedDataSet* set, const LabeledArray<T>& array) {
    return set->valid != 0 ? static_cast<int32_t>(array.count) : 0;
}

}  // namespace

GeneratedDataSet* GeneratedDataSet_Create() {
    // The alignment of 16 matches the alignas of the struct, and the label must be the one
    // GeneratedDataSet_Destroy releases with.
    void* memory = MemoryLabel_Allocate(sizeof(GeneratedDataSet), 16, kGeneratedDataSetLabel, kFile, __LINE__);
    auto* set = new (memory) GeneratedDataSet{};
    LabeledArray_Init(set->recordsA, kGeneratedRecordsLabel);
    LabeledArray_Init(set->recordsB, kGeneratedRecordsLabel);
    LabeledArray_Init(set->recordsC, kGeneratedRecordsLabel);
    return set;
}

void GeneratedDataSet_Destroy(GeneratedDataSet* set) {
    if (set == nullptr) return;
    LabeledArray_FreeAndReset(set->recordsA);
    LabeledArray_FreeAndReset(set->recordsB);
    LabeledArray_FreeAndReset(set->recordsC);
    MemoryLabel_Release(set, kGeneratedDataSetLabel, kFile, __LINE__);
}

int32_t GeneratedDataSet_CountA(const GeneratedDataSet* set) { return CountOf(set, set->recordsA); }
int32_t GeneratedDataSet_CountB(const GeneratedDataSet* set) { return CountOf(set, set->recordsB); }
int32_t GeneratedDataSet_CountC(const GeneratedDataSet* set) { return CountOf(set, set->recordsC); }

bool GeneratedDataSet_FillFromText(GeneratedDataSet* set, std::string_view text) {
    set->valid = 0;
    // strtol and strtof need a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    const char* at = copy.c_str();
    long counts[3];
    for (long& count : counts) {
        char* end = nullptr;
        count = std::strtol(at, &end, 10);
        // A number too large for long comes back from strtol as LONG_MAX, so the limit refuses it
        // too: 1048576 passes, 1048577 does not.
        if (end == at || count < 0 || count > kMaxRecords) return false;
        at = end;
    }
    float extra[2] = {0.0f, 0.0f};
    for (float& value : extra) {
        char* end = nullptr;
        const float parsed = std::strtof(at, &end);
        // The floats are optional: "3 2 1 0.5" gives 0.5 and 0.
        if (end == at) break;
        value = parsed;
        at = end;
    }
    Fill(set->recordsA, counts[0]);
    Fill(set->recordsB, counts[1]);
    Fill(set->recordsC, counts[2]);
    set->extraValue[0] = extra[0];
    set->extraValue[1] = extra[1];
    set->valid = 1;
    return true;
}

}  // namespace orrery
