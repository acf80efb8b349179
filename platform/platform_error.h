// PlatformErrorRecord: filled by an operating-system wrapper when a call
// fails, so the caller can report where it failed and with which status.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct PlatformErrorRecord {
    const char* sourceFile;  // file of the wrapper that failed
    const char* function;    // the wrapper, or the OS call it made
    int32_t line;
    int32_t status;        // errno-style status of the failed call
    uint64_t reserved[3];  // keeps the record at its fixed 48 bytes
};
static_assert(sizeof(PlatformErrorRecord) == 48);
static_assert(offsetof(PlatformErrorRecord, sourceFile) == 0);
static_assert(offsetof(PlatformErrorRecord, function) == 8);
static_assert(offsetof(PlatformErrorRecord, line) == 16);
static_assert(offsetof(PlatformErrorRecord, status) == 20);

// Fills `record` (when non-null) for a failure at the call site.
inline void PlatformError_Set(PlatformErrorRecord* record, const char* file, const char* function,
                              int32_t line, int32_t status) {
    if (record == nullptr) return;
    *record = PlatformErrorRecord{file, function, line, status, {0, 0, 0}};
}

}  // namespace orrery
