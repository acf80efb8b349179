/*
 * Lets scripts create, control and read sample recorders through native handles. Each call on an
 * existing recorder first resolves its handle with Recorder, which yields null for anything not
 * live, and then picks a neutral answer or a script error for that case. Creation and control
 * change recorders; the queries and copies read the same counters, sampleCount, wrapped and
 * capacity, which together decide which samples exist. The entry points sit in a nested namespace
 * because several share their name with the engine function they call.
 */
#include "bindings/objects/sample_recorder_bindings.h"

#include <algorithm>

#include "objects/sample_recorder.h"
#include "platform/thread.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

constexpr char kUnknownMarkerMessage[] = "The marker does not name a trace marker";
constexpr char kSlotCountMessage[] = "A sample recorder holds 0 to %d slots, not %d";
constexpr char kNoSlotsMessage[] = "A sample recorder without slots cannot start";
constexpr char kSampleIndexMessage[] = "The sample index is out of range";

// Operation codes as scripts pass them to SampleRecorder_Control. The value 3 has no name here
// and, like any other unlisted code, reaches the default case, which does nothing.
constexpr int32_t kControlStart = 0;
constexpr int32_t kControlStop = 1;
constexpr int32_t kControlReset = 2;
constexpr int32_t kControlRelease = 4;
constexpr int32_t kControlOwnThread = 5;
constexpr int32_t kControlAllThreads = 6;

// The recorder a handle names, or null.
SampleRecorder* Recorder(const NativePtrHandle* handle) {
    // Nothing is read through the pointer before SampleRecorder_IsLive has answered. That function
    // is also asked about null, when the handle is null or empty, so it has to accept null.
    auto* recorder = handle != nullptr ? static_cast<SampleRecorder*>(handle->native) : nullptr;
    return SampleRecorder_IsLive(recorder) ? recorder : nullptr;
}

// Yields the marker only if its kTraceMarkerHasMetadata bit is set. A null recorder, a recorder
// without a marker and a marker without the bit all give null, so callers need a single test.
const TraceMarker* DescribedMarker(const SampleRecorder* recorder) {
    if (recorder == nullptr || recorder->marker == nullptr) return nullptr;
    return (recorder->marker->flags & kTraceMarkerHasMetadata) != 0 ? recorder->marker : nullptr;
}

void SampleRecorder_Create(const NativePtrHandle* marker, int32_t first, int32_t second, SampleRecorder** out) {
    ErrorSlotCall([&](ScriptError* error) {
        // A null handle goes on as a null target; the verdict on it is left to
        // SampleRecorder_CreateForMarker, whose result selects the error below.
        auto* target = marker != nullptr ? static_cast<TraceMarker*>(marker->native) : nullptr;
        switch (SampleRecorder_CreateForMarker(out, target, first, second)) {
            case SampleRecorderCreated::Made:
                break;
            case SampleRecorderCreated::UnknownMarker: {
                ScriptError built{};
                ValidatedCall_Fail(error, *Script_MakeArgumentError(&built, "%s", kUnknownMarkerMessage));
                break;
            }
            case SampleRecorderCreated::BadSlotCount: {
                ScriptError built{};
                // The message shows first as the refused slot count; second appears in no error.
                ValidatedCall_Fail(error,
                                   *Script_MakeArgumentError(&built, kSlotCountMessage, kSampleRecorderMaxSlots, first));
                break;
            }
        }
    });
}

void SampleRecorder_Control(const NativePtrHandle* handle, int32_t operation) {
    SampleRecorder* recorder = Recorder(handle);
    ValidatedCall(
        [&](ScriptError* error) {
            // A start is the one operation that raises for a dead handle or a recorder with no
            // slots.
            if (operation == kControlStart && (recorder == nullptr || recorder->capacity == 0)) {
                ScriptError built{};
                Script_MakeExceptionFromMessage(&built, kNoSlotsMessage);
                return ValidatedCall_Fail(error, built);
            }
            return false;
        },
        [&] {
            // Operations other than a start pass the check even on a dead handle, so null has to
            // be caught again here; they then do nothing and raise nothing.
            if (recorder == nullptr) return 0;
            switch (operation) {
                case kControlStart:
                    SampleRecorder_Start(recorder);
                    break;
                case kControlStop:
                    SampleRecorder_Stop(recorder);
                    break;
                case kControlReset:
                    // Stopping comes first so that the counters are not cleared under a running
                    // recording. With sampleCount and wrapped both 0, SampleRecorder_GetSample
                    // refuses even index 0 until new samples arrive.
                    SampleRecorder_Stop(recorder);
                    recorder->sampleCount.store(0);
                    std::fill(std::begin(recorder->recordingState), std::end(recorder->recordingState), 0);
                    recorder->wrapped.store(0);
                    recorder->status = 0;
                    break;
                case kControlRelease:
                    // The script's handle is not cleared here, so later calls through it rely on
                    // the live check in Recorder.
                    TraceManager_ReleaseRecorder(TraceManager_Get(), recorder);
                    break;
                case kControlOwnThread:
                    recorder->ownerThread.store(Platform_CurrentThreadId());
                    break;
                case kControlAllThreads:
                    // Zero stands for no owning thread, whereas kControlOwnThread stores the id of
                    // the thread that makes the call.
                    recorder->ownerThread.store(0);
                    break;
                default:
                    break;
            }
            return 0;
        },
        0);
}

uint8_t SampleRecorder_GetDataUnit(const NativePtrHandle* handle) {
    const TraceMarker* marker = DescribedMarker(Recorder(handle));
    // DescribedMarker tests the flag bit alone, so the metadata pointer needs its own check.
    // Whatever is missing on the way, the answer is 1.
    return marker != nullptr && marker->metadata != nullptr ? marker->metadata->unit : 1;
}

uint8_t SampleRecorder_GetDataType(const NativePtrHandle* handle) {
    const SampleRecorder* recorder = Recorder(handle);
    return recorder != nullptr ? SampleRecorder_DataType(recorder) : 4;
}

// A handle without a live recorder or marker also reads as not visible, so false does not prove
// that the hidden bit is set.
bool SampleRecorder_IsVisible(const NativePtrHandle* handle) {
    const SampleRecorder* recorder = Recorder(handle);
    return recorder != nullptr && recorder->marker != nullptr && (recorder->marker->flags & kTraceMarkerHidden) == 0;
}

// Selector 0 gives the samples counted so far, 1 the number of slots; any other selector gives 0,
// the same answer as a dead handle.
int64_t SampleRecorder_GetCount(const NativePtrHandle* handle, int32_t selector) {
    const SampleRecorder* recorder = Recorder(handle);
    if (recorder == nullptr) return 0;
    if (selector == 0) return static_cast<int64_t>(recorder->sampleCount.load());
    if (selector == 1) return recorder->capacity;
    return 0;
}

bool SampleRecorder_IsWrapped(const NativePtrHandle* handle) {
    const SampleRecorder* recorder = Recorder(handle);
    return recorder != nullptr && recorder->wrapped.load() != 0;
}

bool SampleRecorder_GetFlag(const NativePtrHandle* handle) {
    const SampleRecorder* recorder = Recorder(handle);
    return recorder != nullptr && (recorder->flags & 1) != 0;
}

void SampleRecorder_GetSample(const NativePtrHandle* handle, int32_t index, RecorderSample* out) {
    const SampleRecorder* recorder = Recorder(handle);
    // A missing recorder counts as capacity 0, so the check refuses every index and neither lambda
    // reads through a null recorder.
    const uint32_t capacity = recorder != nullptr ? recorder->capacity : 0;
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            ScriptError built{};
            // The sign is tested before the cast, because -1 as an unsigned value would be
            // reported correctly only by luck of its size.
            if (index < 0 || static_cast<uint32_t>(index) >= capacity)
                return ValidatedCall_Fail(error, *Script_MakeIndexOutOfRangeError(&built, kSampleIndexMessage, index,
                                                                                  static_cast<int32_t>(capacity)));
            const auto count = static_cast<int32_t>(recorder->sampleCount.load());
            // Until the recorder wraps, only slots below the count have been filled. With capacity
            // 8 and count 3, index 2 passes and 3 is refused with bound 3; once wrapped, 0 to 7
            // all pass.
            if (recorder->wrapped.load() == 0 && index >= count)
                return ValidatedCall_Fail(error,
                                          *Script_MakeIndexOutOfRangeError(&built, kSampleIndexMessage, index, count));
            return false;
        },
        [&] { return SampleRecorder_SampleAt(recorder, static_cast<uint32_t>(index)); }, RecorderSample{});
}

void SampleRecorder_CopySamples(const NativePtrHandle* handle, ScriptListRecord* out, bool inOrder) {
    const SampleRecorder* recorder = Recorder(handle);
    LabeledArray<RecorderSample> view;
    LabeledArray_Init(view, kMemoryLabelTemp);
    // Both lengths are widened to unsigned below, where a negative one would turn into a huge
    // count, so bad records are refused first. A null buffer with length 0 is valid and leaves
    // view empty.
    if (out->length < 0 || out->size < out->length || (out->data == nullptr && out->length > 0))
        ManagedArray_RaiseBadLength("Array out record", out->length, out->size);
    if (out->data != nullptr) {
        view.data = static_cast<RecorderSample*>(out->data);
        view.count = static_cast<uint64_t>(out->length);
        // The capacity sits above the low bit, which is set here for a buffer that belongs to the
        // script: a size of 10 gives the word 21.
        view.capacityWord = static_cast<uint64_t>(out->size) * 2 + 1;
    }
    out->status = kBindingArrayCopied;
    const uint64_t available = recorder != nullptr ? SampleRecorder_Available(recorder) : 0;
    // A buffer with room for 4 cannot take 6 available samples, so a new block for 6 replaces it
    // in view; with room for 8 the samples go straight into the script's buffer.
    if (view.Capacity() < available) {
        LabeledArray<RecorderSample> owned;
        LabeledArray_Init(owned, kMemoryLabelTemp);
        LabeledArray_SetCapacity(owned, available);
        view = owned;
    }
    // SampleRecorder_CopyRaw gets only the bare pointer and cannot update view, so the count is
    // set by hand.
    view.count = available;
    if (available > 0) SampleRecorder_CopyRaw(recorder, view.data, available, inOrder);
    // The result is passed to out while view still holds the samples; freeing view has to stay
    // last.
    BindingArray_EndWrite(&view, out, 0);
    LabeledArray_FreeAndReset(view);
}

int32_t SampleRecorder_CopySamplesTo(const NativePtrHandle* handle, RecorderSample* destination, int32_t count,
                                     bool inOrder) {
    const SampleRecorder* recorder = Recorder(handle);
    // A negative count copies nothing, so no caller buffer is written past.
    if (recorder == nullptr || destination == nullptr || count <= 0) return 0;
    // The minimum is taken in 64 bits and cannot exceed count, so the cast back to int32_t loses
    // nothing. With 10 available and a count of 4, the result is 4.
    const uint64_t n = std::min<uint64_t>(SampleRecorder_Available(recorder), static_cast<uint64_t>(count));
    SampleRecorder_CopyRaw(recorder, destination, n, inOrder);
    return static_cast<int32_t>(n);
}

int32_t SampleRecorder_WriteRanges(const NativePtrHandle* handle, uint8_t* buffer, int32_t start, int32_t count) {
    const SampleRecorder* recorder = Recorder(handle);
    if (recorder == nullptr || buffer == nullptr || recorder->offsetTable == nullptr) return 0;
    // Computed in 64 bits, since start plus count can exceed the int32_t range.
    const int64_t stop = static_cast<int64_t>(start) + count;
    uint32_t i = 0;
    for (; i < recorder->rangeRecordCount; ++i) {
        // Each offset locates three int32_t words in the buffer: word 0 is an input, words 1 and 2
        // are written. No buffer size is passed, so the caller must provide twelve bytes at every
        // offset.
        auto* words = reinterpret_cast<int32_t*>(buffer + recorder->offsetTable[recorder->rangeBase + i]);
        words[1] = start;
        // Word 2 is the last index, inclusive, capped by word 0. With start 10 and count 5, a word
        // 0 of 12 gives 10 to 11, and a word 0 of 100 gives 10 to 14.
        words[2] = static_cast<int32_t>(std::min<int64_t>(words[0], stop) - 1);
    }
    return static_cast<int32_t>(i);
}

// Runs an engine operation on a live recorder; otherwise returns the value-initialised result,
// which is false, 0 or nothing, depending on the operation's return type.
template <auto Operation>
auto Forward(const NativePtrHandle* handle) {
    SampleRecorder* recorder = Recorder(handle);
    using Result = decltype(Operation(recorder));
    if (recorder == nullptr) return Result();
    return Operation(recorder);
}

// The full qualification is required: inside this namespace the bare name would find the wrapper
// itself instead of the engine function.
void SampleRecorder_OperationA(const NativePtrHandle* handle) { Forward<&::orrery::SampleRecorder_OperationA>(handle); }
void SampleRecorder_OperationB(const NativePtrHandle* handle) { Forward<&::orrery::SampleRecorder_OperationB>(handle); }
bool SampleRecorder_OperationC(const NativePtrHandle* handle) {
    return Forward<&::orrery::SampleRecorder_OperationC>(handle);
}
int64_t SampleRecorder_OperationD(const NativePtrHandle* handle) {
    return Forward<&::orrery::SampleRecorder_OperationD>(handle);
}

}  // namespace
}  // namespace script

namespace {

// The entry points have internal linkage, so this table is how they leave the file; a new one must
// be listed here to be registered.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SampleRecorder_Create),       ORRERY_SCRIPT_ENTRY(SampleRecorder_Control),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_GetDataUnit),  ORRERY_SCRIPT_ENTRY(SampleRecorder_GetDataType),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_IsVisible),    ORRERY_SCRIPT_ENTRY(SampleRecorder_GetCount),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_IsWrapped),    ORRERY_SCRIPT_ENTRY(SampleRecorder_GetFlag),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_GetSample),    ORRERY_SCRIPT_ENTRY(SampleRecorder_CopySamples),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_CopySamplesTo), ORRERY_SCRIPT_ENTRY(SampleRecorder_WriteRanges),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_OperationA),   ORRERY_SCRIPT_ENTRY(SampleRecorder_OperationB),
    ORRERY_SCRIPT_ENTRY(SampleRecorder_OperationC),   ORRERY_SCRIPT_ENTRY(SampleRecorder_OperationD),
};

}  // namespace

BindingTable SampleRecorder_Bindings() { return kBindings; }

void SampleRecorder_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
