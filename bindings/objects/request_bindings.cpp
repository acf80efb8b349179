/*
 * Lets scripts queue requests and follow them through handles that pair a pooled record with its
 * version. A submit call converts and checks its arguments, takes a record with a fence and a
 * completion, fills the descriptor and queues it; the completion stores the status and signals the
 * fence. Request objects are opened, named by id in later requests and closed, with the open fence
 * keeping that order. Records return to their pool through Request_Release, through the
 * auto-release completion or when an object's close completes.
 */
#include "bindings/objects/request_bindings.h"

#include "objects/request_pool.h"
#include "objects/request_queue.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_counts.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Every handle a script passes is tested before use: a stale or foreign
// handle releases nothing, closes nothing and reads as zero, so one record
// is never pushed on its pool twice.

constexpr const char kItemsMessage[] = "The request items are null or their count is negative";
constexpr const char kObjectHandleMessage[] = "The request object handle does not name an open request object";

// Does not return, and callers count on that: the code after a failed check runs on without an
// else branch.
[[noreturn]] void RaiseArgument(const char* message) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s", message);
    FatalError(&error);
}

// Names are converted before a record is taken, so a refused name leaves
// the pools as they were.
void SetName(RequestDescriptor* descriptor, const ScriptTextArg& text) {
    ShortString_Assign(descriptor->name, text.c_str(), text.size());
}

// The state is stored before the fence is signalled, so whoever waits on the fence finds the final
// status. The cast relies on NewRequest having set context to the record.
void CompleteRequest(RequestDescriptor* descriptor, int32_t status) {
    auto* record = static_cast<RequestRecord*>(descriptor->context);
    descriptor->state = status;
    JobFence_Signal(record->fence);
}

// The release comes last because the record still supplies the fence; once released, the record
// may be taken for another request.
void CompleteAndRelease(RequestDescriptor* descriptor, int32_t status) {
    auto* record = static_cast<RequestRecord*>(descriptor->context);
    descriptor->state = status;
    JobFence_Signal(record->fence);
    RequestRecord_Release(record);
}

// Status 0 means the object opened; any other value marks it as failed. The fence is signalled
// either way, so requests waiting for the open are not held up by a failure.
void CompleteOpen(RequestDescriptor* descriptor, int32_t status) {
    auto* record = static_cast<RequestObjectRecord*>(descriptor->context);
    descriptor->state = status;
    record->objectState = status == 0 ? kRequestObjectSucceeded : kRequestObjectFailed;
    JobFence_Signal(record->openFence);
}

// The fence is copied out first, because the record must not be read after its release. Signalling
// last means that a waiter on the close fence finds the record already given back. The status is
// ignored.
void CompleteClose(RequestDescriptor* descriptor, int32_t) {
    auto* record = static_cast<RequestObjectRecord*>(descriptor->context);
    const JobHandle fence = record->closeFence;
    RequestObjectRecord_Release(record);
    JobFence_Signal(fence);
}

// A record of pool A with its completion, context and fence.
RequestRecord* NewRequest(int32_t kind, RequestCompletion completion) {
    RequestRecord* record = RequestPool_TakeRecord();
    // The descriptor is all a completion receives, so this pointer is its only way back to the
    // record and the fence.
    record->descriptor.context = record;
    record->descriptor.completion = completion;
    record->descriptor.kind = kind;
    record->fence = JobQueue_CreateFence();
    return record;
}

// `room` holds at least count items (taken before the record was).
void CopyItems(RequestRecord* record, const RequestItem* items, int32_t count, LabeledArray<RequestItem>& room) {
    LabeledArray<RequestItem>& owned = record->descriptor.items;
    // A pooled record keeps its array between uses. With capacity 8, 5 items are written in place
    // and the spare room is freed; 12 items make the record take over the room instead.
    if (static_cast<uint64_t>(count) > owned.Capacity()) LabeledArray_MoveAssign(owned, room);
    LabeledArray_Free(room);
    // Needs no new memory, since either the old array or the one taken over already holds count
    // items.
    LabeledArray_Resize(owned, static_cast<uint64_t>(count));
    for (int32_t i = 0; i < count; ++i) owned.data[i] = items[i];
    // Set only after the resize, because it points into the array; growing the array later would
    // leave this pointer and the parameter built on it out of date.
    record->items = {owned.data, count, 0};
    record->descriptor.parameter = reinterpret_cast<uintptr_t>(&record->items);
}

// The handle is built before the record is queued. From then on the completion may run and release
// the record, so reading its version afterwards could give a handle to a later use.
RequestHandle Queue(RequestRecord* record) {
    const RequestHandle handle{record, record->version, 0};
    RequestQueue_Enqueue(&record->descriptor);
    return handle;
}

// The given handle, joined with the object's open fence while that is open.
JobHandle WithOpenFence(const JobHandle& given, const JobHandle& openFence) {
    // Nothing needs joining when the object is already open or both handles name the same job; the
    // given handle then serves alone.
    if (JobFence_IsComplete(openFence) || given.job == openFence.job) return given;
    const JobHandle pair[] = {given, openFence};
    JobHandle joined{};
    JobScheduler_JoinHandles(JobScheduler_Get(), &joined, 0, 0, pair, 2);
    return joined;
}

// Checks the items and takes room for them before any record is: a count
// the heap refuses queues nothing.
LabeledArray<RequestItem> CheckedItemRoom(const RequestItem* items, int32_t count) {
    // Null items are fine with a count of 0; null with 3, or any negative count, raises.
    if (count < 0 || (items == nullptr && count > 0)) RaiseArgument(kItemsMessage);
    LabeledArray<RequestItem> room;
    LabeledArray_Init(room, kRequestLabel);
    Script_ReserveOrRaise(room, count, "a request of %d items");
    return room;
}

void Request_Submit(const ScriptStringView* name, const RequestItem* items, int32_t count,
                    const ScriptStringView* second, RequestHandle* out) {
    // The steps that can raise, taking room and converting text, come before NewRequest, so a
    // failure there leaves no record behind.
    LabeledArray<RequestItem> room = CheckedItemRoom(items, count);
    ScriptTextArg text(name);
    { ScriptTextArg unused(second); }
    RequestRecord* record = NewRequest(kRequestKindPlain, CompleteRequest);
    SetName(&record->descriptor, text);
    CopyItems(record, items, count, room);
    *out = Queue(record);
}

void Request_SubmitWithResult(const ScriptStringView* name, RequestResult* result, RequestHandle* out) {
    ScriptTextArg text(name);
    RequestRecord* record = NewRequest(kRequestKindWithResult, CompleteRequest);
    SetName(&record->descriptor, text);
    // The descriptor keeps the caller's pointer, so the result must stay in place until the
    // request is done. It is cleared before queueing, so old contents cannot pass for an answer.
    // Null is allowed and skips the clearing.
    record->descriptor.result = result;
    if (result != nullptr) *result = RequestResult{};
    *out = Queue(record);
}

// Never returns null, so callers use the result without a test.
RequestObjectRecord* ObjectOrRaise(const RequestHandle* handle) {
    RequestObjectRecord* object = RequestHandle_Object(*handle);
    if (object == nullptr) RaiseArgument(kObjectHandleMessage);
    return object;
}

void Request_SubmitOnObject(const RequestHandle* object, uint64_t parameter, const JobHandle* dependency,
                            RequestHandle* out) {
    RequestObjectRecord* target = ObjectOrRaise(object);
    RequestRecord* record = NewRequest(kRequestKindPlain, CompleteRequest);
    record->descriptor.objectId = target->open.objectId;
    record->descriptor.parameter = parameter;
    // The request waits for the caller's dependency and, if the open is still running, for that
    // too, so it can be submitted right after RequestObject_Open.
    record->descriptor.dependency = WithOpenFence(*dependency, target->openFence);
    *out = Queue(record);
}

void Request_SubmitItemsOnObject(const RequestHandle* object, const RequestItems* items, RequestHandle* out) {
    // The handle is checked before room is taken, so a stale one raises without allocating.
    RequestObjectRecord* target = ObjectOrRaise(object);
    LabeledArray<RequestItem> room = CheckedItemRoom(items->items, items->count);
    RequestRecord* record = NewRequest(kRequestKindPlain, CompleteRequest);
    CopyItems(record, items->items, items->count, room);
    record->descriptor.objectId = target->open.objectId;
    // The caller passes no dependency of its own here, so the open fence is used alone and needs
    // no join.
    record->descriptor.dependency = target->openFence;
    *out = Queue(record);
}

void RequestObject_Open(const ScriptStringView* name, RequestHandle* out) {
    ScriptTextArg text(name);
    RequestObjectRecord* record = RequestPool_TakeObjectRecord();
    RequestDescriptor* open = &record->open;
    open->context = record;
    open->completion = CompleteOpen;
    open->kind = kRequestKindOpen;
    open->option = 1;
    open->objectId = RequestObject_NextId();
    SetName(open, text);
    // Pending state, fence and handle are all in place before the descriptor is queued;
    // CompleteOpen may run right after that and would otherwise have its state overwritten.
    record->objectState = kRequestObjectPending;
    record->openFence = JobQueue_CreateFence();
    *out = {record, record->version, 0};
    RequestQueue_Enqueue(open);
}

void RequestObject_Close(const RequestHandle* object, const JobHandle* dependency, JobHandle* out) {
    RequestObjectRecord* record = RequestHandle_Object(*object);
    // Closing through a stale handle is no error, unlike submitting on one: the script gets a
    // default fence and nothing is queued. A second close with the same handle ends here.
    if (record == nullptr) {
        *out = JobHandle{};
        return;
    }
    RequestDescriptor* close = &record->close;
    // The close descriptor is part of the pooled record, so values from an earlier use are cleared
    // before it is filled.
    RequestDescriptor_Reset(close);
    close->context = record;
    close->completion = CompleteClose;
    close->kind = kRequestKindClose;
    close->objectId = record->open.objectId;
    // Joined with the open fence, so the close cannot overtake an open that is still running.
    close->dependency = WithOpenFence(*dependency, record->openFence);
    record->closeFence = JobQueue_CreateFence();
    // The object's handles go stale now; the close fence is the script's.
    ++record->version;
    *out = record->closeFence;
    // Queued last: CompleteClose may release the record at once, so the fence has to be handed out
    // before this.
    RequestQueue_Enqueue(close);
}

void Request_SubmitAutoRelease(const ScriptStringView* name, const JobHandle* dependency, RequestHandle* out) {
    ScriptTextArg text(name);
    RequestRecord* record = NewRequest(kRequestKindAutoRelease, CompleteAndRelease);
    SetName(&record->descriptor, text);
    // Used as given, since no request object is involved. The completion releases the record, so
    // the returned handle is of use only until then.
    record->descriptor.dependency = *dependency;
    *out = Queue(record);
}

void Request_Release(const RequestHandle* handle) {
    if (RequestRecord* record = RequestHandle_Request(*handle)) RequestRecord_Release(record);
}

bool RequestHandle_IsValid(const RequestHandle* handle) { return RequestHandle_IsValidHandle(*handle); }

void RequestHandle_Default(RequestHandle* out) { *out = RequestHandle_MakeDefault(); }

// A stale handle also reads as 0, so RequestHandle_IsValid is needed to tell it from a request
// whose state is 0.
int32_t Request_GetState(const RequestHandle* handle) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    return record != nullptr ? record->descriptor.state : 0;
}

void Request_SetFlag(const RequestHandle* handle) {
    if (RequestRecord* record = RequestHandle_Request(*handle)) record->descriptor.flag = 1;
}

void Request_GetFence(const RequestHandle* handle, JobHandle* out) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    *out = record != nullptr ? record->fence : JobHandle{};
}

int32_t RequestObject_GetState(const RequestHandle* handle) {
    const RequestObjectRecord* record = RequestHandle_Object(*handle);
    return record != nullptr ? record->objectState : 0;
}

void RequestObject_GetOpenFence(const RequestHandle* handle, JobHandle* out) {
    const RequestObjectRecord* record = RequestHandle_Object(*handle);
    *out = record != nullptr ? record->openFence : JobHandle{};
}

uint64_t Request_GetValue(const RequestHandle* handle) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    return record != nullptr ? record->descriptor.value : 0;
}

int64_t Request_GetResultCount(const RequestHandle* handle) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    return record != nullptr ? static_cast<int64_t>(record->descriptor.results.count) : 0;
}

// Points at the record's own result array, not a copy, so it must not be used after the request is
// released. Its length comes from Request_GetResultCount.
uint64_t* Request_GetResultArray(const RequestHandle* handle) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    return record != nullptr ? record->descriptor.results.data : nullptr;
}

uint64_t Request_GetResult(const RequestHandle* handle, int32_t index) {
    const RequestRecord* record = RequestHandle_Request(*handle);
    // A stale handle reads as 0 silently; only a bad index on a live request is logged.
    if (record == nullptr) return 0;
    const LabeledArray<uint64_t>& results = record->descriptor.results;
    // With 3 results, indices 0 to 2 are read, while -1 and 3 are logged and give 0.
    if (index >= 0 && static_cast<uint64_t>(index) < results.count) return results.data[index];
    Binding_LogError(__FILE__, 267, kLogModeLookup, 0, "Request result index %d is out of range (%d items)", index,
                     record->items.count);
    return 0;
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT_NULL_ADDRESS(Request_Submit, 1),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(Request_SubmitWithResult, 1),
    ORRERY_ENTRY_POINT(Request_SubmitOnObject),
    ORRERY_ENTRY_POINT(Request_SubmitItemsOnObject),
    ORRERY_ENTRY_POINT(RequestObject_Open),
    ORRERY_ENTRY_POINT(RequestObject_Close),
    ORRERY_ENTRY_POINT(Request_SubmitAutoRelease),
    ORRERY_ENTRY_POINT(Request_Release),
    ORRERY_ENTRY_POINT(RequestHandle_IsValid),
    ORRERY_ENTRY_POINT(RequestHandle_Default),
    ORRERY_ENTRY_POINT(Request_GetState),
    ORRERY_ENTRY_POINT(Request_SetFlag),
    ORRERY_ENTRY_POINT(Request_GetFence),
    ORRERY_ENTRY_POINT(RequestObject_GetState),
    ORRERY_ENTRY_POINT(RequestObject_GetOpenFence),
    ORRERY_ENTRY_POINT(Request_GetValue),
    ORRERY_ENTRY_POINT(Request_GetResultCount),
    ORRERY_ENTRY_POINT(Request_GetResultArray),
    ORRERY_ENTRY_POINT(Request_GetResult),
};

}  // namespace

// The list returned here is the one Request_RegisterBindings registers.
BindingTable Request_Bindings() { return kBindings; }

void Request_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
