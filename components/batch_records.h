// Batches of 16-byte records whose objects accumulate what the records
// carry, and the text targets scripts hand texts to. Script thread only.
#pragma once

#include <cstdint>

#include "gfx/material.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A batch record as the script lays it out: 8 bytes of data (a signed
// 64-bit amount), then the record's object.
struct BatchRecord {
    int64_t amount;
    void* object;
};
static_assert(sizeof(BatchRecord) == 16);

// What a batch record's object is: a running total, and the index of the
// last record that reached it.
struct BatchRecordTarget {
    int64_t total;
    int32_t lastIndex;
    int32_t records;
};

// Adds the record's amount (scaled by value, then offset by extra) to the
// target; answers false for a negative amount, which the batch refuses.
bool BatchRecordTarget_Add(BatchRecordTarget* target, const BatchRecord* record, int64_t value, int64_t extra,
                           int32_t index);

// The target takes a copy of the text; first is the caller's context word.
void TextTarget_Assign(uint64_t first, TextTarget* target, const TextView* text);

}  // namespace orrery
