/*
 * Carries script calls to the platform services: channels, exclusive streams, captured frames,
 * capture sources, service handles, the object registry and runtime options. An entry point first
 * raises for a missing object where it needs one, then works on the native record, the shared
 * g_platformServiceContext or a hook slot that start-up fills. Failures take one of two ways: some
 * raise a script error, others are logged and answer null, zero or nothing. Reference counts,
 * managed handles and labelled memory are paired by hand, so creation and destruction have to be
 * changed together.
 */
#include "bindings/objects/platform_service_bindings.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "scripting/message_senders.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

// May be null. The ServiceContext, ServiceCall, ServiceGlobal and ServiceHandle functions raise in
// that case, while PlatformChannel_Stop and ExclusiveStream_Start carry on and skip the steps that
// need it.
PlatformServiceContext* g_platformServiceContext = nullptr;

namespace {

constexpr char kChannelNotActiveText[] = "The channel is not active.";
constexpr char kChannelStopFailedFormat[] = "Stopping the channel failed (result 0x%08x).";
constexpr char kStreamAlreadyStartedText[] = "The stream is already started.";
constexpr char kStreamNotStartedText[] = "The stream is not started.";
constexpr char kStreamModeRefusedText[] = "Exclusive streams are not available in this service mode.";
constexpr char kStreamBusyText[] = "Another exclusive stream is already started.";
constexpr char kTimeStatusFailedText[] = "The stream's time source failed.";
constexpr char kNoOperationText[] = "The operation is not available.";

// The value last passed to RuntimeOption_Set, 0 before the first call.
int32_t g_runtimeOption = 0;

// The record borrows the message, so the text has to live until LogReport returns; callers that
// format one keep their std::string in scope for that long.
void Log(const char* message, int32_t line, int32_t kind) {
    LogRecord record;
    record.message = message;
    record.line = line;
    record.instanceId = -1;
    record.kind = kind;
    LogReport(record);
}

// Does not return, so callers can use it as a guard: what follows the call runs only when their
// check passed.
[[noreturn]] void RaiseText(const char* text) {
    ScriptError error{};
    Script_MakeErrorFromText(&error, text);
    FatalError(&error);
}

// The service's status check: a failure is logged and answers false.
bool TimeStatusOk(int32_t status) {
    // Zero and positive statuses both count as success; only negative ones are failures.
    if (status >= 0) return true;
    Log(kTimeStatusFailedText, __LINE__, kLogKindPlatformFailure);
    return false;
}

// The queue gets the stream as a bare pointer, so the stream has to outlive every callback posted
// for it. The state changes here and not in the functions that post.
void StreamStartCallback(void* context) { static_cast<ExclusiveStream*>(context)->state = kStreamStarted; }
void StreamStopCallback(void* context) { static_cast<ExclusiveStream*>(context)->state = 0; }

// Answers 0 for an unusable time, a missing source and a failed read alike, so a caller cannot
// tell these from a stream that really stands at 0. Only the failed read is logged.
float ReadTime(ExclusiveStream* stream, PlatformTimeSource* source) {
    Script_RequireObject(stream, "self");
    if (stream->state == kStreamTimeUnusable || source == nullptr) return 0.0f;
    int64_t ticks = 0;
    if (!TimeStatusOk(source->Read(&ticks))) return 0.0f;
    // The division is done in double and narrowed last: a float holds 24 significant bits, so
    // turning large tick counts into float first would lose the small steps between them.
    return static_cast<float>(static_cast<double>(ticks) / kStreamTimeScale);
}

// The counterpart of ReadTime: an unusable time or a missing source makes the call do nothing,
// without an error.
void WriteTime(ExclusiveStream* stream, PlatformTimeSource* source, float seconds) {
    Script_RequireObject(stream, "self");
    if (stream->state == kStreamTimeUnusable || source == nullptr) return;
    // A script's seconds: NaN, an infinity or a time past what 64-bit ticks
    // hold has no tick count, and converting it would be undefined.
    const double scaled = seconds * kTicksPerMicrosecond * kThousand * kThousand;
    // Written as a negated less-than because every comparison with NaN is false, which sends NaN
    // into the error as well. The bound 0x1p63 is 2 to the power 63, the first double above the
    // int64_t range. The cast below relies on the raise leaving this function.
    if (!(std::fabs(scaled) < 0x1p63))
        Script_RaiseArgumentError("A stream time of %g seconds is outside what the time source holds",
                                  static_cast<double>(seconds));
    // The answer is dropped on purpose: a failed write has been logged by then and a setter has
    // nothing to return.
    TimeStatusOk(source->Write(static_cast<int64_t>(scaled)));
}

// Shared body of the two record-pair conversions. The operation reports failure by filling the
// text, not by its return value: any text becomes a script error, and an empty one means the
// result counts.
int32_t ConvertPair(RecordPairOperation operation, ScriptObject* a, ScriptObject* b, int32_t value) {
    ScriptObject* localA = nullptr;
    ScriptObject* localB = nullptr;
    ScriptSlot_Store(&localA, a);
    ScriptSlot_Store(&localB, b);
    ScriptError error{};
    int32_t result = 0;
    if (operation == nullptr) {
        Script_MakeErrorFromText(&error, kNoOperationText);
    } else {
        ShortString text;
        ShortString_InitWithLabel(text, 75);
        result = operation(localA, localB, value, &text);
        if (!ShortString_IsEmpty(text)) {
            Script_MakeErrorFromText(&error, ShortString_CStr(text));
            result = 0;
        }
        ShortString_Destroy(text);
    }
    // Raised last, after the text has been destroyed, because a raise does not come back to clean
    // up. With no error pending the result is returned.
    Script_RaiseIfPending(error);
    return result;
}

}  // namespace

void PlatformChannel_Stop(PlatformChannel* channel) {
    Script_RequireObject(channel, "self");
    if (!channel->active) {
        Log(kChannelNotActiveText, 317, kLogKindValueWarning);
        return;
    }
    // The channel is marked inactive only after the platform has stopped it, so a refused stop
    // leaves it active and a script can try again.
    const int32_t result = channel->platform->Stop(0);
    if (result < 0) {
        std::string message;
        // The result goes through uint32_t because the format prints hexadecimal: -1 appears as
        // 0xffffffff.
        FormatString(message, kChannelStopFailedFormat, static_cast<uint32_t>(result));
        Log(message.c_str(), 324, kLogKindPlatformFailure);
        return;
    }
    channel->active = 0;
    // The service hears of the stop last, when the channel already reads as inactive.
    if (g_platformServiceContext != nullptr && g_platformServiceContext->stopChannel != nullptr)
        g_platformServiceContext->stopChannel(channel);
}

// Checks that the stream may start and leaves the start itself to the queue. The state becomes
// kStreamStarted when the posted callback runs, so a script reading it straight after this call
// may still see the old value.
void ExclusiveStream_Start(ExclusiveStream* stream) {
    Script_RequireObject(stream, "self");
    if (stream->state == kStreamStarted) {
        Log(kStreamAlreadyStartedText, 700, kLogKindValueWarning);
        return;
    }
    // Without a service context neither the mode nor the other streams are checked. With one, mode
    // 1 refuses every start, and any other listed stream that is started blocks this one; null
    // places in the list are skipped.
    if (g_platformServiceContext != nullptr) {
        if (g_platformServiceContext->mode == 1) RaiseText(kStreamModeRefusedText);
        for (ExclusiveStream* other : g_platformServiceContext->streams) {
            if (other != stream && other != nullptr && other->state == kStreamStarted)
                RaiseText(kStreamBusyText);
        }
    }
    // A stream with an unusable time or without a queue is left as it is, with no log and no
    // error.
    if (stream->state != kStreamTimeUnusable && stream->queue != nullptr)
        stream->queue->Post(&StreamStartCallback, stream);
}

// Only a started stream can be stopped; any other state, an unusable time included, gives the
// warning. As with starting, the state changes when the queue runs the callback.
void ExclusiveStream_Stop(ExclusiveStream* stream) {
    Script_RequireObject(stream, "self");
    if (stream->state != kStreamStarted) {
        Log(kStreamNotStartedText, 741, kLogKindValueWarning);
        return;
    }
    if (stream->queue != nullptr) stream->queue->Post(&StreamStopCallback, stream);
}

float ExclusiveStream_GetTimeA(ExclusiveStream* stream) {
    // The argument is evaluated before ReadTime can check the stream, hence the null test here;
    // ReadTime then raises for the null stream. The other three time functions do the same.
    return ReadTime(stream, stream ? stream->timeA : nullptr);
}
float ExclusiveStream_GetTimeB(ExclusiveStream* stream) {
    return ReadTime(stream, stream ? stream->timeB : nullptr);
}
void ExclusiveStream_SetTimeA(ExclusiveStream* stream, float seconds) {
    WriteTime(stream, stream ? stream->timeA : nullptr, seconds);
}
void ExclusiveStream_SetTimeB(ExclusiveStream* stream, float seconds) {
    WriteTime(stream, stream ? stream->timeB : nullptr, seconds);
}

void CaptureFrame_GetMatrixA(const CaptureFrame* frame, float* out) {
    Script_RequireObject(frame, "self");
    // The size is that of the frame's own array, so out has to have room for the whole matrix.
    std::memcpy(out, frame->matrixA, sizeof frame->matrixA);
}
void CaptureFrame_GetMatrixB(const CaptureFrame* frame, float* out) {
    Script_RequireObject(frame, "self");
    std::memcpy(out, frame->matrixB, sizeof frame->matrixB);
}

PlatformBuffer* CaptureFrame_GetBuffer(CaptureFrame* frame) {
    Script_RequireObject(frame, "self");
    // The added reference belongs to the caller, who has to release it; the frame keeps its own
    // until CaptureFrame_Destroy. A frame without a buffer answers null.
    if (frame->buffer != nullptr) frame->buffer->AddRef();
    return frame->buffer;
}

// Copies the smaller of the frame's byte size and the length the locked buffer reports. With a
// byte size of 100, a list of 40 and a buffer of 64, the list is bound for 100 bytes and 64 are
// copied.
void CaptureFrame_CopyBytes(CaptureFrame* frame, ScriptListRecord* bytes) {
    Script_RequireObject(frame, "self");
    // A negative size counts as 0; the conversion to unsigned further down would otherwise turn it
    // into a huge one.
    const int32_t byteSize = frame->byteSize > 0 ? frame->byteSize : 0;
    // Bound for at least the byte size, so the copy below stays inside it.
    BindingArray<uint8_t> binding{};
    const int32_t wanted = bytes->length > byteSize ? bytes->length : byteSize;
    BindingArray_Update(&binding, bytes->data, bytes->length, wanted);
    binding.out = bytes;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t maxLength = 0;
    // Unlock belongs to a successful Lock only, so it stays inside this branch. A missing buffer
    // or a refused lock copies nothing.
    if (frame->buffer != nullptr && frame->buffer->Lock(&data, &length, &maxLength) >= 0) {
        const uint32_t copied =
            static_cast<uint32_t>(byteSize) < length ? static_cast<uint32_t>(byteSize) : length;
        if (copied != 0) std::memcpy(binding.array.data, data, copied);
        frame->buffer->Unlock();
    }
    // Runs on every path, also when nothing was copied, so the binding is always completed.
    BindingArray_Finish(&binding);
}

// Null is accepted. The frame gives up its buffer and second reference before its own memory goes,
// and that memory has to have been allocated under kCaptureFrameLabel. References handed out by
// CaptureFrame_GetBuffer are not affected.
void CaptureFrame_Destroy(CaptureFrame* frame) {
    if (frame == nullptr) return;
    HeldObject_Leave(frame);
    if (frame->buffer != nullptr) {
        frame->buffer->Release();
        frame->buffer = nullptr;
    }
    if (frame->second != nullptr) {
        frame->second->Release();
        frame->second = nullptr;
    }
    MemoryLabel_Release(frame, kCaptureFrameLabel, __FILE__, __LINE__);
}

int32_t RecordPair_Convert(ScriptObject* a, ScriptObject* b, int32_t value) {
    // The operation is read from the slot at each call, so it follows what is installed at that
    // moment; an empty field arrives as null and raises in ConvertPair.
    return ConvertPair(g_recordPairOperations->convert, a, b, value);
}
int32_t RecordPair_ConvertB(ScriptObject* a, ScriptObject* b, int32_t value) {
    return ConvertPair(g_recordPairOperations->convertB, a, b, value);
}

// The slots through which the functions below and above reach their operations. Fields declared
// with ORRERY_HOST_HOOK_FIELD may stay empty and state what happens then; the registry's two are
// plain hook fields, though FindEntry still tests for a missing find.
ORRERY_HOOK_SLOT(RecordPairOperations, g_recordPairOperations, RecordPairOperations,
                 ORRERY_HOST_HOOK_FIELD(RecordPairOperations, convert,
                                        "converts a record pair; without it the call raises that it is not available"),
                 ORRERY_HOST_HOOK_FIELD(RecordPairOperations, convertB,
                                        "the second record-pair conversion; without it the call raises that it is "
                                        "not available"))
ORRERY_HOOK_SLOT(PlatformListOperations, g_platformLists, PlatformLists,
                 ORRERY_HOST_HOOK_FIELD(PlatformListOperations, devices,
                                        "the platform's device list; without it the list is empty"),
                 ORRERY_HOST_HOOK_FIELD(PlatformListOperations, frames,
                                        "the platform's frame list; without it the list is empty"),
                 ORRERY_HOST_HOOK_FIELD(PlatformListOperations, ints,
                                        "the platform's integer list for two keys; without it the list is empty"))
ORRERY_HOOK_SLOT(ObjectRegistryOperations, g_objectRegistry, ObjectRegistry,
                 ORRERY_HOOK_FIELD(ObjectRegistryOperations, find),
                 ORRERY_HOOK_FIELD(ObjectRegistryOperations, set))

namespace {

// Common path of the platform lists: the fetch fills a temporary native array, which is written
// out to the managed record and then freed. The array is initialised first, so a fetch that adds
// nothing yields an empty list.
template <class T, class Fetch>
void ListToManaged(BindingArrayOut* record, Fetch fetch) {
    LabeledArray<T> native;
    LabeledArray_Init(native, kBindingTempLabel);
    fetch(&native);
    BindingArray_EndWrite(&native, record, 0);
    LabeledArray_Free(native);
}

// A null object has key 0, so all calls with a null object share the entry of that key.
int32_t KeyOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

// Null both when no find operation is installed and when the object has no entry; the callers
// treat the two alike.
ObjectRegistryEntry* FindEntry(const EngineObject* object) {
    return g_objectRegistry->find != nullptr ? g_objectRegistry->find(KeyOf(object)) : nullptr;
}

}  // namespace

void DeviceList_ToManaged(BindingArrayOut* record) {
    ListToManaged<Record16>(record, [](LabeledArray<Record16>* out) {
        g_platformLists.Call(&PlatformListOperations::devices, out);
    });
}

void FrameList_ToManaged(BindingArrayOut* record) {
    ListToManaged<Record16>(record, [](LabeledArray<Record16>* out) {
        g_platformLists.Call(&PlatformListOperations::frames, out);
    });
}

void IntList_ToManaged(int32_t a, int32_t b, BindingArrayOut* record) {
    ListToManaged<int32_t>(record, [a, b](LabeledArray<int32_t>* out) {
        g_platformLists.Call(&PlatformListOperations::ints, a, b, out);
    });
}

void ObjectRegistry_SetByObject(EngineObject* object, ScriptObject* reference, uint64_t value) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, reference);
    g_objectRegistry.Call(&ObjectRegistryOperations::set, KeyOf(object), local, value);
}

// Answers -2 for a null reference, -1 for one that is not registered, and otherwise its handle. If
// A was set with 10 and then B with 20, B gives handle 1, and ObjectRegistry_ResolveHandle turns 1
// back into 20.
int32_t ObjectRegistry_FindHandle(EngineObject* object, ScriptObject* reference) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, reference);
    if (local == nullptr) return -2;
    ObjectRegistryEntry* entry = FindEntry(object);
    return entry != nullptr ? entry->HandleFor(local) : -1;
}

uint64_t ObjectRegistry_ResolveHandle(EngineObject* object, int32_t handle) {
    // The handle of a null reference resolves to 0 without a lookup. An unknown handle, -1
    // included, is refused by ValueFor and gives 0 too, so 0 may also be a value that was really
    // set.
    if (handle == -2) return 0;
    ObjectRegistryEntry* entry = FindEntry(object);
    uint64_t value = 0;
    if (entry == nullptr || !entry->ValueFor(handle, &value)) return 0;
    return value;
}

// The place in the resulting list is the handle: item 1 is the value that handle 1 resolves to.
// The values are copied into a local array, which leaves the entry's own untouched, and an object
// without an entry gives an empty list.
void ObjectRegistry_ListToManaged(EngineObject* object, BindingArrayOut* record) {
    ObjectRegistryEntry* entry = FindEntry(object);
    LabeledArray<uint64_t> values;
    LabeledArray_Init(values, 77);
    if (entry != nullptr) LabeledArray_AssignRange(values, entry->Values().begin(), entry->Values().end());
    BindingArray_EndWrite(&values, record, 0);
    LabeledArray_Free(values);
}

int32_t ServiceContext_GetMode() {
    Script_RequireObject(g_platformServiceContext, "service");
    return g_platformServiceContext->mode;
}

// Body of both raising entry points. The operation gets an error record to fill, supplied by
// Script_CallWithErrorPair; when none is set, the record is left as it came.
static void RunRaising() {
    Script_RequireObject(g_platformServiceContext, "service");
    Script_CallWithErrorPair([](ScriptErrorRecord* error) {
        if (g_platformServiceContext->operation != nullptr) g_platformServiceContext->operation(error);
    });
}
void ServiceContext_RunRaising() { RunRaising(); }
void ServiceCall_Raising() { RunRaising(); }

void ServiceContext_RunTail() {
    Script_RequireObject(g_platformServiceContext, "service");
    // Unlike RunRaising, this passes no error record, so the operation has no such way to report a
    // failure.
    if (g_platformServiceContext->tailOperation != nullptr) g_platformServiceContext->tailOperation();
}

int32_t ServiceGlobal_GetValue() {
    Script_RequireObject(g_platformServiceContext, "service");
    return g_platformServiceContext->globalValue;
}

// Reports bad settings through errorText and still completes the object, so whoever constructs it
// has to look at the text and destroy the object if there is any. Zero is accepted for both
// settings.
ServiceHandleObject::ServiceHandleObject(void* handle, int32_t a, int32_t b, ShortString* errorText)
    : handle(handle), a(a), b(b), state{} {
    // The 33 is the length of the text without its terminator and has to change with it.
    if (a < 0 || b < 0) ShortString_Assign(*errorText, "Negative service handle settings.", 33);
}

// Ends the object and frees its memory, so the pointer must not be used afterwards. It fits only
// objects placed in memory of kServiceHandleLabel, as ServiceHandle_Create does.
void ServiceHandleObject::Destroy() {
    this->~ServiceHandleObject();
    MemoryLabel_Release(this, kServiceHandleLabel, __FILE__, __LINE__);
}

// Returns a new handle object or raises. A service without an acceptance test refuses every
// handle, because the missing function counts as a no.
ServiceHandleObject* ServiceHandle_Create(void* handle, int32_t a, int32_t b) {
    Script_RequireObject(g_platformServiceContext, "service");
    ScriptError error{};
    ServiceHandleObject* object = nullptr;
    if (g_platformServiceContext->handleAcceptable == nullptr ||
        !g_platformServiceContext->handleAcceptable(handle)) {
        Script_MakeErrorFromText(&error, "The handle is not accepted by the service.");
    } else {
        ShortString text;
        ShortString_InitWithLabel(text, 75);
        void* memory =
            MemoryLabel_Allocate(sizeof(ServiceHandleObject), 8, kServiceHandleLabel, __FILE__, __LINE__);
        object = new (memory) ServiceHandleObject(handle, a, b, &text);
        // Any text means the constructor turned the settings down: with a = -1 the object is
        // destroyed again and the text becomes the script error.
        if (!ShortString_IsEmpty(text)) {
            object->Destroy();
            object = nullptr;
            Script_MakeErrorFromText(&error, ShortString_CStr(text));
        }
        ShortString_Destroy(text);
    }
    // Comes after the text and a refused object have been cleaned up, since a raise would skip
    // whatever followed it.
    Script_RaiseIfPending(error);
    return object;
}

PlatformObject* PlatformObject_Create(bool flag, ScriptObject* owner) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, owner);
    void* memory = MemoryLabel_TryAllocate(sizeof(PlatformObject), 8, kCaptureFrameLabel, __FILE__, __LINE__);
    // Memory is tested before the managed handle is made, so a refused allocation leaves no handle
    // behind. An object without an owner stores handle 0.
    if (memory == nullptr) return nullptr;
    return new (memory)
        PlatformObject(flag ? 1 : 0, local != nullptr ? ScriptRuntimeApi_NewHandle(local, 0) : 0);
}

PlatformUnknown* PlatformObject_Query(PlatformObject* object) {
    Script_RequireObject(object, "self");
    if (object->platform == nullptr) {
        Log("The platform object has no interface.", 548, kLogKindPlatformFailure);
        return nullptr;
    }
    PlatformUnknown* out = nullptr;
    const int32_t result = object->platform->Query(&out);
    // A failed query may still have set the pointer; that reference is released so it does not
    // leak.
    if (result < 0) {
        std::string message;
        FormatString(message, "The platform query failed (result 0x%08x).", static_cast<uint32_t>(result));
        Log(message.c_str(), 558, kLogKindPlatformFailure);
        if (out != nullptr) out->Release();
        return nullptr;
    }
    if (out == nullptr) return nullptr;
    // The pair leaves the count where it was, say from 1 to 2 and back to 1. The one remaining
    // reference goes to the caller, who has to release it.
    out->AddRef();
    out->Release();  // the temporary reference of the query
    return out;
}

namespace {
// Ids of 16 bytes each, passed as they are to the create and query hooks in
// PlatformCapture_Create.
constexpr uint8_t kCaptureSourceId[16] = {0x43, 0x61, 0x70, 0x74, 0x75, 0x72, 0x65, 0x53,
                                          0x6F, 0x75, 0x72, 0x63, 0x65, 0x00, 0x00, 0x01};
constexpr uint8_t kCaptureInterfaceId[16] = {0x43, 0x61, 0x70, 0x74, 0x75, 0x72, 0x65, 0x49,
                                             0x66, 0x61, 0x63, 0x65, 0x00, 0x00, 0x00, 0x02};
void ReleaseIf(PlatformUnknown* object) {
    if (object != nullptr) object->Release();
}
}  // namespace

// Takes a reference of its own on the platform interface, so the creator still has to release the
// one it got from the query. The owner handle is taken over and freed by the destructor.
PlatformCapture::PlatformCapture(uint8_t flag, ManagedHandle owner, PlatformCaptureInterface* platform)
    : flag(flag), owner(owner), platform(platform) {
    if (platform != nullptr) platform->AddRef();
    HeldObject_Enter(this);
}

// Undoes the constructor: the capture leaves the held objects first, then gives back its platform
// reference and its owner handle. An owner of 0 means there is none to free.
PlatformCapture::~PlatformCapture() {
    HeldObject_Leave(this);
    ReleaseIf(platform);
    if (owner != 0) ScriptRuntimeApi_FreeHandle(owner);
}

// Builds a capture in three steps, each feeding the next: create yields first and second, start
// turns second into started, and query asks started for the capture interface. All three hooks
// have to be present; without them the call logs a warning and answers null.
PlatformCapture* PlatformCapture_Create(bool flag, ScriptObject* owner) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, owner);
    if (g_platformCapture->create == nullptr || g_platformCapture->start == nullptr ||
        g_platformCapture->query == nullptr) {
        Log("Capture is not available on this platform.", 237, kLogKindValueWarning);
        return nullptr;
    }
    PlatformUnknown* first = nullptr;
    PlatformUnknown* second = nullptr;
    PlatformUnknown* started = nullptr;
    int32_t result =
        g_platformCapture->create(kCaptureSourceId, kPlatformCaptureCreateValue, &first, &second);
    // Start runs only after a successful create, so one test below covers both failures.
    if (result >= 0) result = g_platformCapture->start(second, &started);
    if (result < 0) {
        Log("Starting the capture source failed.", 237, kLogKindValueWarning);
        // All pointers begin as null and ReleaseIf skips null, so this clean-up fits whichever
        // step failed. They are released in the opposite order to how they were obtained.
        ReleaseIf(started);
        ReleaseIf(second);
        ReleaseIf(first);
        return nullptr;
    }
    PlatformCaptureInterface* platform = nullptr;
    // A query that reports success but gives no interface counts as a failure as well.
    if (g_platformCapture->query(started, kCaptureInterfaceId, &platform) < 0 || platform == nullptr) {
        Log("The capture source has no capture interface.", 244, kLogKindPlatformFailure);
        ReleaseIf(platform);
        ReleaseIf(started);
        ReleaseIf(second);
        ReleaseIf(first);
        return nullptr;
    }
    void* memory = MemoryLabel_Allocate(sizeof(PlatformCapture), 64, kCaptureFrameLabel, __FILE__, __LINE__);
    PlatformCapture* capture = nullptr;
    if (memory != nullptr) {
        capture = new (memory) PlatformCapture(
            flag ? 1 : 0, local != nullptr ? ScriptRuntimeApi_NewHandle(local, 0) : 0, platform);
    }
    // Drops the reference from the query. The constructor has added the capture's own, so the
    // count goes from 1 to 2 and back to 1; if no capture was made, nothing of it is kept.
    platform->Release();
    ReleaseIf(started);
    ReleaseIf(second);
    ReleaseIf(first);
    return capture;
}

void PlatformCapture_Destroy(PlatformCapture* capture) {
    if (capture == nullptr) return;
    // The object was built by placement new, so the destructor is called by hand and the memory
    // returned under the label it was allocated with.
    capture->~PlatformCapture();
    MemoryLabel_Release(capture, kCaptureFrameLabel, __FILE__, __LINE__);
}

int32_t PlatformCapture_QueryValue(PlatformCapture* capture) {
    Script_RequireObject(capture, "self");
    int32_t value = 0;
    // The status is ignored: without an interface, or if the query writes nothing, the answer is
    // 0.
    if (capture->platform != nullptr) capture->platform->QueryValue(&value);
    return value;
}

// Slots for routines a host may supply to the forwarding entry points and the managed-reference
// calls. Every field may stay empty, and its text says what the call does then.
ORRERY_HOOK_SLOT(PlatformServiceRoutines, g_platformServiceRoutines, PlatformServiceRoutines,
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, context,
                                        "the platform service's routine behind ServiceContext_Forward; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, channel,
                                        "the platform service's routine behind PlatformChannel_ForwardB; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, stream,
                                        "the platform service's routine behind ExclusiveStream_ForwardC; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, capture,
                                        "the platform service's routine behind PlatformCapture_ForwardD; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, frame,
                                        "the platform service's routine behind CaptureFrame_ForwardE; without it the call answers 0"),
                 ORRERY_HOST_HOOK_FIELD(PlatformServiceRoutines, object,
                                        "the platform service's routine behind PlatformObject_ForwardF; without it the call answers 0"))
ORRERY_HOOK_SLOT(ManagedRefRoutines, g_managedRefRoutines, ManagedRefRoutines,
                 ORRERY_HOST_HOOK_FIELD(ManagedRefRoutines, a,
                                        "a host's routine ManagedRefCall_A hands the object and the held reference; without it nothing runs"),
                 ORRERY_HOST_HOOK_FIELD(ManagedRefRoutines, b,
                                        "a host's routine ManagedRefCall_B hands the object, the held reference and a value; without it nothing runs"),
                 ORRERY_HOST_HOOK_FIELD(ManagedRefRoutines, c,
                                        "a host's routine ManagedRefCall_C hands the object, the held reference and two values; without it the call answers 0"))
const HookSlot<PlatformServiceRoutines>& PlatformServiceRoutines::Installed() {
    return g_platformServiceRoutines;
}
// Gives const access to the slot, so a caller can use what is installed but not replace it this
// way.
const HookSlot<ManagedRefRoutines>& ManagedRefRoutines::Installed() { return g_managedRefRoutines; }

// The size is a script's: a block the heap refuses is its out-of-memory
// error, not the end of the process.
void* NativeBlock_Allocate(int32_t n) {
    if (n < 0) return nullptr;
    void* block = MemoryLabel_TryAllocate(static_cast<size_t>(n), 16, kBindingTempLabel, __FILE__, __LINE__);
    // A size of 0 never raises, whatever the allocator answers; a negative size has already been
    // answered with null.
    if (block == nullptr && n > 0) {
        ScriptError error{};
        Script_MakeOutOfMemoryError(&error, "a native block of %d bytes", n);
        FatalError(&error);
    }
    return block;
}

void NativeBlock_Free(void* block) {
    // The label has to match the one in NativeBlock_Allocate, so only blocks from there may be
    // passed. Null is ignored.
    if (block != nullptr) MemoryLabel_Release(block, kBindingTempLabel, __FILE__, __LINE__);
}

// Hands the value to the runtime and then remembers it. RuntimeOption_Get answers from that copy
// without asking the runtime, while RuntimeOption_Query does ask it.
void RuntimeOption_Set(int32_t value) {
    ScriptRuntimeApi_ApplyIntOption(value);
    g_runtimeOption = value;
}
int32_t RuntimeOption_Get() { return g_runtimeOption; }
bool RuntimeOption_Query() { return ScriptRuntimeApi_QueryOption(); }
void RuntimeOption_ActionA(void* argument) { ScriptRuntimeApi_OptionalActionA(argument); }
void RuntimeOption_ActionB(void* argument) { ScriptRuntimeApi_OptionalActionB(argument); }

void PlatformChannel_SendEventA(PlatformChannel* channel) {
    Script_RequireObject(channel, "self");
    // The channel is the sender and its stored target the receiver's side of the message.
    // ExclusiveStream_SendEventB does the same for a stream with its own event.
    Message_SendWithTarget(kPlatformChannelEventA, channel, channel->target);
}

void ExclusiveStream_SendEventB(ExclusiveStream* stream) {
    Script_RequireObject(stream, "self");
    Message_SendWithTarget(kExclusiveStreamEventB, stream, stream->target);
}

}  // namespace orrery
