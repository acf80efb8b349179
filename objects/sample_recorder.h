// Sample recorders: a fixed ring of slots that collects the events of one
// trace marker, from every thread or from one.
//
//   SampleRecorder* r = nullptr;
//   SampleRecorder_CreateForMarker(&r, marker, 64, 0);   // 64 slots, flags 0
//   SampleRecorder_Start(r);     // listens to the marker from now on
//   ...                          // each event fills the next slot
//   SampleRecorder_CopyRaw(r, samples, n, true);
//   TraceManager_ReleaseRecorder(TraceManager_Get(), r);
//
// While started, every event of the marker (begin, end, sample) that comes
// from the owner thread (or any thread when the owner is 0) takes the next
// slot: the raw value is the first metadata element's value (up to 8 bytes,
// zero without metadata) and the slot's 32-bit value is the event kind.
// Once more events were taken than there are slots, the recorder is
// wrapped and the oldest slots are overwritten.
//
// Creation values: the first is the slot count (0 to kSampleRecorderMaxSlots),
// the second the flags byte. Recorders are made and released on the script
// thread (releasing unlinks the listener, which must not race a dispatch of
// the marker); events may fill slots from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/trace_manager.h"

namespace orrery {

inline constexpr int32_t kSampleRecorderMaxSlots = 1 << 20;

struct RecorderSlot {
    uint8_t raw[8];
    uint64_t thread;
    uint64_t order;  // the event's position among the recorder's samples
    int32_t value;
    uint32_t reserved;
};
static_assert(sizeof(RecorderSlot) == 32);
static_assert(offsetof(RecorderSlot, value) == 24);

struct RecorderSample {
    int64_t value;
    int64_t slotValue;
    int64_t zero;
};
static_assert(sizeof(RecorderSample) == 24);

struct SampleRecorder {
    std::atomic<uint64_t> ownerThread;  // 0: every thread
    uint8_t flags;
    uint32_t status;
    uint8_t recordingState[32];  // byte 0: started
    std::atomic<uint64_t> sampleCount;
    RecorderSlot* slots;
    uint32_t capacity;
    uint32_t rangeRecordCount;
    std::atomic<uint8_t> wrapped;
    TraceMarker* marker;
    uint32_t rangeBase;
    const uint32_t* offsetTable;
    bool listening;
};

// The recorder in *out, or null and the failure (the caller reports it).
enum class SampleRecorderCreated { Made, UnknownMarker, BadSlotCount };
SampleRecorderCreated SampleRecorder_CreateForMarker(SampleRecorder** out, TraceMarker* marker, int32_t first,
                                                    int32_t second);
void SampleRecorder_Start(SampleRecorder* recorder);
void SampleRecorder_Stop(SampleRecorder* recorder);
// Frees the recorder; a pointer that names no live recorder is ignored.
void TraceManager_ReleaseRecorder(TraceManager* manager, SampleRecorder* recorder);
// Every recorder still live, before the manager goes.
void SampleRecorder_ReleaseAll(TraceManager* manager);
// Whether the pointer names a live recorder (pointers from scripts).
bool SampleRecorder_IsLive(const SampleRecorder* recorder);
// The recorder's data type: its marker's descriptor's, else 4.
uint8_t SampleRecorder_DataType(const SampleRecorder* recorder);
// Slots available to read: every slot once wrapped, else the sample count.
uint64_t SampleRecorder_Available(const SampleRecorder* recorder);
// The sample of slot i as scripts read it.
RecorderSample SampleRecorder_SampleAt(const SampleRecorder* recorder, uint32_t slot);
// n samples (n at most the available ones) into out: oldest first when
// inOrder is set, else in slot order.
void SampleRecorder_CopyRaw(const SampleRecorder* recorder, RecorderSample* out, uint64_t n, bool inOrder);
// The range records WriteRanges fills: offsets (bytes into the script's
// buffer) from base, count of them; the table stays the caller's.
void SampleRecorder_SetRanges(SampleRecorder* recorder, const uint32_t* offsets, uint32_t base, uint32_t count);

// Four further operations: A clears the slots, B the owner thread, C reports
// whether the recorder is started, D the number of slots filled so far.
void SampleRecorder_OperationA(SampleRecorder* recorder);
void SampleRecorder_OperationB(SampleRecorder* recorder);
bool SampleRecorder_OperationC(SampleRecorder* recorder);
int64_t SampleRecorder_OperationD(SampleRecorder* recorder);

}  // namespace orrery
