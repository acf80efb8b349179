// Records of asynchronous requests, kept in two lock-free pools: pool A of
// single requests and pool B of request objects (opened by one request,
// closed by another). Scripts hold a record through a versioned handle;
// releasing raises the version, so an old handle is told apart. Records are
// never freed while their pool lives, so a stale handle still reads a
// version. Any thread may take and return records.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/strings/short_string.h"
#include "services/handles/script_handle_kind.h"
#include "services/jobs/job_queue.h"

namespace orrery {

inline constexpr MemoryLabel kRequestLabel = 62;

// Descriptor states: idle after a reset, queued, then the status the
// completion stored.
inline constexpr int32_t kRequestStateIdle = 3;
inline constexpr int32_t kRequestStateQueued = 1;
// Request kinds.
inline constexpr int32_t kRequestKindPlain = 0;
inline constexpr int32_t kRequestKindWithResult = 1;
inline constexpr int32_t kRequestKindOpen = 4;
inline constexpr int32_t kRequestKindClose = 5;
inline constexpr int32_t kRequestKindAutoRelease = 6;
// Request object states.
inline constexpr int32_t kRequestObjectPending = 1;
inline constexpr int32_t kRequestObjectSucceeded = 2;
inline constexpr int32_t kRequestObjectFailed = 3;

// One item of a request's list, as the script passes it.
struct RequestItem {
    uint64_t words[3];
};
static_assert(sizeof(RequestItem) == 24);

// The items the record hands the executor: {pointer, count}.
struct RequestItems {
    const RequestItem* items;
    int32_t count;
    uint32_t unused;
};
static_assert(sizeof(RequestItems) == 16);

// Where a kind-1 request writes its result; cleared before it is queued.
struct RequestResult {
    void* pointer;
    int32_t value;
    uint32_t unused;
};
static_assert(sizeof(RequestResult) == 16);

struct RequestDescriptor;
using RequestCompletion = void (*)(RequestDescriptor* descriptor, int32_t status);

struct RequestDescriptor {
    ShortString name;  // label 62
    int32_t state;
    int32_t kind;
    int32_t option;
    uint32_t unused;
    RequestCompletion completion;
    void* context;          // the record itself
    RequestResult* result;  // kind 1; may be null
    uint64_t value;
    uint8_t flag;
    uint8_t unusedBytes[7];
    LabeledArray<uint64_t> results;  // label 62
    uint64_t parameter;  // the parameter word, or the address of the record's RequestItems
    LabeledArray<RequestItem> items;  // owned copy of the script's items
    uint64_t objectId;
    JobHandle dependency;  // the worker starts the request after it
    uint64_t executorWords[2];
};
static_assert(sizeof(RequestDescriptor) == 208);
static_assert(offsetof(RequestDescriptor, state) == 40);
static_assert(offsetof(RequestDescriptor, completion) == 56);
static_assert(offsetof(RequestDescriptor, dependency) == 176);

// Pool A. The first word links free records; the descriptor sits at the
// same offset as a request object's open descriptor, so a handle of the
// wrong pool is recognised by the descriptor's kind.
struct RequestRecord {
    void* link;
    uint32_t version;
    uint32_t unused;
    RequestDescriptor descriptor;
    RequestItems items;
    JobHandle fence;
    uint64_t executorArea[5];
};
static_assert(sizeof(RequestRecord) == 296);
static_assert(offsetof(RequestRecord, descriptor) == 16);

// Pool B.
struct RequestObjectRecord {
    void* link;
    uint32_t version;
    int32_t objectState;
    RequestDescriptor open;
    RequestDescriptor close;
    JobHandle openFence;
    JobHandle closeFence;
};
static_assert(sizeof(RequestObjectRecord) == 464);
static_assert(offsetof(RequestObjectRecord, open) == offsetof(RequestRecord, descriptor));

// {record, version}: valid while the record's version is the handle's.
inline constexpr ScriptHandleKind kRequestHandleKind{"request", 0, 8, 8, 4, true};
struct RequestHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kRequestHandleKind;
    void* record;
    uint32_t version;
    uint32_t unused;
};
static_assert(sizeof(RequestHandle) == 16);

struct RequestPool {
    LockFreeStack* stack;
    size_t recordSize;
};

inline constexpr int32_t kRequestPoolInitialRecords = 32;

// The two pools, made on first use with 32 records each.
RequestPool* RequestPool_A();
RequestPool* RequestPool_B();
// Frees a pool and every record on its stack (the loser of the race to
// publish a pool does this with its own).
void RequestPool_Destroy(RequestPool* pool);

// A record from the pool (a new one when the stack is empty), reset.
RequestRecord* RequestPool_TakeRecord();
RequestObjectRecord* RequestPool_TakeObjectRecord();
// The record reset (owned storage freed, descriptor idle, fences cleared),
// its version raised and the record pushed back on its pool.
void RequestRecord_Release(RequestRecord* record);
void RequestObjectRecord_Release(RequestObjectRecord* record);

// Back to idle: name emptied, every field cleared, state 3, owned arrays freed.
void RequestDescriptor_Reset(RequestDescriptor* descriptor);

// A handle that names the live request of pool A it was made for.
bool RequestHandle_IsValidHandle(const RequestHandle& handle);
RequestRecord* RequestHandle_Request(const RequestHandle& handle);
RequestObjectRecord* RequestHandle_Object(const RequestHandle& handle);
// {sentinel record, 0}: names no request.
RequestHandle RequestHandle_MakeDefault();

// A new object id: never 0.
uint64_t RequestObject_NextId();

}  // namespace orrery
