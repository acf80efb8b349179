/*
 * Records the events of one trace marker into a fixed ring of slots and reads them back as 64-bit
 * samples. Starting a recorder registers a callback with the trace manager; each accepted event
 * claims the next number from an atomic counter, and that number modulo the capacity picks its
 * slot. Readers work out from the counter and the wrap mark how many slots are filled and where
 * the oldest lies. A locked set of live recorders tells known pointers from others and decides
 * which caller frees one.
 */
#include "objects/sample_recorder.h"

#include <cstring>
#include <mutex>
#include <new>

#include "platform/thread.h"

namespace orrery {
namespace {

constexpr MemoryLabel kRecorderLabel = kTraceLabel;

// The live recorders, so a pointer from a script is checked before use.
std::mutex g_recordersLock;
PointerSet<const SampleRecorder*>* g_recorders = nullptr;

void Listen(const TraceMarker*, int32_t kind, uint16_t count, const TraceMetadata* metadata, void* user) {
    auto* recorder = static_cast<SampleRecorder*>(user);
    // The capacity test also keeps the modulo below from dividing by zero.
    if (recorder->recordingState[0] == 0 || recorder->capacity == 0) return;
    const uint64_t owner = recorder->ownerThread.load(std::memory_order_relaxed);
    // Events of other threads are dropped before the counter moves, so they use up no slot.
    if (owner != 0 && owner != Platform_CurrentThreadId()) return;
    const uint64_t order = recorder->sampleCount.fetch_add(1, std::memory_order_acq_rel);
    RecorderSlot& slot = recorder->slots[order % recorder->capacity];
    // Clearing first means a payload under 8 bytes leaves zeros behind it, and an event without
    // metadata reads as all zero bytes.
    std::memset(&slot, 0, sizeof slot);
    if (count > 0 && metadata != nullptr && metadata[0].value != nullptr)
        std::memcpy(slot.raw, metadata[0].value, metadata[0].size < 8 ? metadata[0].size : 8);
    slot.thread = Platform_CurrentThreadId();
    slot.order = order;
    slot.value = kind;
    // With capacity 4, orders 0 to 3 fill the ring; order 4 overwrites slot 0 and sets the mark.
    if (order >= recorder->capacity) recorder->wrapped.store(1, std::memory_order_release);
}

}  // namespace

SampleRecorderCreated SampleRecorder_CreateForMarker(SampleRecorder** out, TraceMarker* marker, int32_t first,
                                                    int32_t second) {
    *out = nullptr;
    // A null marker is accepted, but SampleRecorder_Start then registers no callback. Both
    // argument checks come before the first allocation, so a refusal leaves nothing to free and
    // *out null.
    if (marker != nullptr && !TraceManager_IsMarker(TraceManager_Get(), marker))
        return SampleRecorderCreated::UnknownMarker;
    if (first < 0 || first > kSampleRecorderMaxSlots) return SampleRecorderCreated::BadSlotCount;
    void* memory =
        MemoryLabel_Allocate(sizeof(SampleRecorder), alignof(SampleRecorder), kRecorderLabel, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(SampleRecorder));
    auto* recorder = new (memory) SampleRecorder();
    recorder->flags = static_cast<uint8_t>(second);
    recorder->capacity = static_cast<uint32_t>(first);
    recorder->marker = marker;
    if (first > 0) {
        recorder->slots = static_cast<RecorderSlot*>(MemoryLabel_Allocate(
            sizeof(RecorderSlot) * static_cast<size_t>(first), alignof(RecorderSlot), kRecorderLabel, __FILE__, __LINE__));
        std::memset(recorder->slots, 0, sizeof(RecorderSlot) * static_cast<size_t>(first));
    }
    {
        std::lock_guard<std::mutex> lock(g_recordersLock);
        if (g_recorders == nullptr) g_recorders = new PointerSet<const SampleRecorder*>(kRecorderLabel);
        g_recorders->FindOrInsert(recorder);
    }
    *out = recorder;
    return SampleRecorderCreated::Made;
}

// The listening flag keeps a repeated start from adding the callback twice. Stopping leaves the
// callback registered and only makes Listen drop events, so a later start just sets the state
// again.
void SampleRecorder_Start(SampleRecorder* recorder) {
    if (recorder->marker != nullptr && !recorder->listening) {
        TraceManager_AddCallback(TraceManager_Get(), recorder->marker, Listen, recorder);
        recorder->listening = true;
    }
    recorder->recordingState[0] = 1;
}

void SampleRecorder_Stop(SampleRecorder* recorder) { recorder->recordingState[0] = 0; }

void TraceManager_ReleaseRecorder(TraceManager* manager, SampleRecorder* recorder) {
    {
        std::lock_guard<std::mutex> lock(g_recordersLock);
        // The erase decides ownership: of two callers with the same pointer only one gets past it,
        // and an unknown pointer is turned away without being dereferenced.
        if (g_recorders == nullptr || g_recorders->Erase(recorder) == 0) return;
        if (g_recorders->count == 0) {
            delete g_recorders;
            g_recorders = nullptr;
        }
    }
    // Listen writes into the slots through this recorder, so the callback is removed before either
    // block is released.
    if (recorder->listening && manager != nullptr)
        TraceManager_RemoveCallback(manager, recorder->marker, Listen, recorder);
    if (recorder->slots != nullptr) MemoryLabel_Release(recorder->slots, kRecorderLabel, __FILE__, __LINE__);
    recorder->~SampleRecorder();
    MemoryLabel_Release(recorder, kRecorderLabel, __FILE__, __LINE__);
}

void SampleRecorder_ReleaseAll(TraceManager* manager) {
    // Takes one recorder per round and drops the lock before releasing it, because the release
    // locks the same non-recursive mutex and changes the set being walked. The loop ends once the
    // last release has deleted the set.
    for (;;) {
        SampleRecorder* recorder = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_recordersLock);
            if (g_recorders == nullptr) return;
            for (const auto& bucket : *g_recorders) {
                recorder = const_cast<SampleRecorder*>(bucket.key);
                break;
            }
        }
        if (recorder == nullptr) return;
        TraceManager_ReleaseRecorder(manager, recorder);
    }
}

// Compares the address only and never reads the recorder. The answer holds for the moment of the
// check, since the lock is gone on return.
bool SampleRecorder_IsLive(const SampleRecorder* recorder) {
    if (recorder == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_recordersLock);
    return g_recorders != nullptr && g_recorders->Find(recorder) != g_recorders->End();
}

uint8_t SampleRecorder_DataType(const SampleRecorder* recorder) {
    const TraceMarker* marker = recorder->marker;
    if (marker == nullptr || (marker->flags & kTraceMarkerHasMetadata) == 0 || marker->metadata == nullptr) return 4;
    return marker->metadata->dataType;
}

uint64_t SampleRecorder_Available(const SampleRecorder* recorder) {
    return recorder->wrapped.load(std::memory_order_acquire) != 0 ? recorder->capacity
                                                                  : recorder->sampleCount.load(std::memory_order_acquire);
}

RecorderSample SampleRecorder_SampleAt(const SampleRecorder* recorder, uint32_t slot) {
    const RecorderSlot& s = recorder->slots[slot];
    return {TraceValue_ToInt64(s.raw, SampleRecorder_DataType(recorder)), s.value, 0};
}

void SampleRecorder_CopyRaw(const SampleRecorder* recorder, RecorderSample* out, uint64_t n, bool inOrder) {
    const uint64_t available = SampleRecorder_Available(recorder);
    if (n > available) n = available;
    // Once wrapped, the oldest sample sits where the next one goes.
    const uint64_t first =
        inOrder && recorder->wrapped.load() != 0 ? recorder->sampleCount.load() % recorder->capacity : 0;
    // With capacity 4 and 6 samples taken, first is 6 % 4 = 2, so slots 2, 3, 0, 1 give orders 2
    // to 5. A smaller n gets the oldest samples. At capacity 0 nothing is available and the loop
    // body never runs.
    for (uint64_t i = 0; i < n; ++i)
        out[i] = SampleRecorder_SampleAt(recorder, static_cast<uint32_t>((first + i) % recorder->capacity));
}

// Keeps the pointer, not a copy, so the table has to outlive its use through the recorder. A null
// table forces the count to 0.
void SampleRecorder_SetRanges(SampleRecorder* recorder, const uint32_t* offsets, uint32_t base, uint32_t count) {
    recorder->offsetTable = offsets;
    recorder->rangeBase = base;
    recorder->rangeRecordCount = offsets != nullptr ? count : 0;
}

// Clears the slots' contents only; the counter and the wrap mark stay, so the available count is
// unchanged.
void SampleRecorder_OperationA(SampleRecorder* recorder) {
    if (recorder->slots != nullptr) std::memset(recorder->slots, 0, sizeof(RecorderSlot) * recorder->capacity);
}

// Owner 0 makes Listen accept events from every thread.
void SampleRecorder_OperationB(SampleRecorder* recorder) { recorder->ownerThread.store(0); }

bool SampleRecorder_OperationC(SampleRecorder* recorder) { return recorder->recordingState[0] != 0; }

int64_t SampleRecorder_OperationD(SampleRecorder* recorder) {
    return static_cast<int64_t>(SampleRecorder_Available(recorder));
}

}  // namespace orrery
