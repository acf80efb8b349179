// The engine module scripts hand wide records and arrays of small
// structures to: two arrays of 8-byte elements, a shared 256-byte settings
// block held as a draw state holds its property block, the records it
// created from spans, and what each operation received. Its operations
// answer what the wrappers need and keep a call record (operation, bytes
// seen, a checksum of them) that callers and tests read.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "render/loop/state_block.h"

namespace orrery {

inline constexpr uint16_t kWideRecordLabel = 28;
// The most elements an array operation takes.
inline constexpr uint64_t kWideRecordArrayLimit = 4096;
inline constexpr char kWideRecordArrayTooLongMessage[] = "The module takes at most 4096 elements";

enum class WideRecordOp : int32_t {
    Check = 1,
    Array4,
    Array8,
    Create,
    Copy,
    Fill,
    Arrays16,
    Strings,
    Forward,
};

struct WideRecordCall {
    WideRecordOp operation;
    uint64_t bytes;     // bytes handed over
    uint32_t checksum;  // sum of those bytes
    int64_t value;      // the operation's scalar argument, if any
};

// The element of the module's 16-byte arrays.
struct WideRecordElement16 {
    uint32_t words[4];
};
static_assert(sizeof(WideRecordElement16) == 16);

// The 24-byte handle scripts get from WideRecord_NewHandle: the module's
// handle type, a zeroed value and the label it was allocated under.
struct WideRecordHandle {
    const void* type;
    uint64_t value;
    uint16_t label;
};
static_assert(sizeof(WideRecordHandle) == 24);
extern const char kWideRecordHandleType[];

// The shared settings block as scripts pass it: the key word that names
// its contents, then the values.
struct WideSharedSettings {
    uint32_t keyWord;
    uint8_t values[236];
};
static_assert(sizeof(WideSharedSettings) == 240);

// A record made from an int cell and two spans.
struct WideRecordEntry {
    int32_t* cell;  // owned: freed with the module
    uint64_t bytesA;
    uint64_t bytesB;
};

struct WideRecordModule {
    LabeledArray<uint64_t> arrayA;
    LabeledArray<uint64_t> arrayB;
    StateBlock state;  // its propertyBlock is the shared settings block
    std::vector<WideRecordEntry> entries;
    std::vector<WideRecordCall> calls;
    uint32_t version = 0;  // raised by every copied record
};

// The engine's module, made on first use; Reset frees it and what it holds.
WideRecordModule* WideRecordModule_Get();
void WideRecordModule_Reset();

uint32_t WideRecord_Checksum(const void* bytes, size_t size);

// A reference-counted result (label 28) the caller releases.
RefCountedObject* WideRecordModule_Check(WideRecordModule* module, const void* argument);
// Takes an array view; false, taking nothing, for a view past
// kWideRecordArrayLimit.
bool WideRecordModule_TakeArray4(WideRecordModule* module, const LabeledArray<uint32_t>* view);
bool WideRecordModule_TakeArray8(WideRecordModule* module, const LabeledArray<uint64_t>* view);
// A record of the cell (which the module takes over) and the two spans'
// bytes; out gets {entry number (from 1), 0}.
void WideRecord_Create(WideRecordModule* module, uint64_t out[2], int32_t* cell, const void* spanA,
                       uint64_t bytesA, const void* spanB, uint64_t bytesB);
// Reads and updates a record in place: raises version and writes it into
// the record's first 4 bytes.
void WideRecordModule_Copy(WideRecordModule* module, void* record, size_t size);
// Fills a record: every byte the low byte of version + 1.
void WideRecordModule_Fill(WideRecordModule* module, void* record, size_t size);
void WideRecordModule_TakeArrays16(WideRecordModule* module, const LabeledArray<WideRecordElement16>* const views[3]);
void WideRecordModule_TakeStrings(WideRecordModule* module, const LabeledArray<ShortString>* const lists[4]);
void WideRecordModule_Forward(WideRecordModule* module, int32_t value);

}  // namespace orrery
