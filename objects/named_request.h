// Requests scripts make by name and poll, and the global request manager.
//
// A NamedRequest is counted: the script holds one reference and the job that
// serves it another; the last release frees it. The job asks the installed
// resolver for the request's result (0 without one) and marks it done.
//
//   NamedRequest* r = NamedRequest_Create("level", 5);   // count 2, job queued
//   while (!NamedRequest_IsDone(r)) ...
//   NamedRequest_ReleaseByScript(r);                     // the job holds the other
//
// The request manager keeps 40-byte entries addressed by 1-based ids and a
// queue of pointers submitted from other threads, which its main-thread
// update takes. Everything but RequestManager_Submit, the job and the
// request's own accessors runs on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/futex_mutex.h"
#include "core/threading/recursive_mutex.h"
#include "core/threading/spin_rw_lock.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kNamedRequestLabel = 63;
inline constexpr uint32_t kNamedRequestSpinCount = 200;
inline constexpr int32_t kNamedRequestNoResult = -1;
// Where the request's allocation says it was made.
inline constexpr int kNamedRequestAllocLine = 7;

// The lock keeps its word on a cache line of its own (core/threading), so a
// request takes three lines rather than the 136 bytes a packed lock would.
// Scripts hold requests by address; a request lives until its last release.
inline constexpr HeldKind kNamedRequestHeld{"named request"};

struct NamedRequest {
    static constexpr const HeldKind& kHeldByScripts = kNamedRequestHeld;
    int32_t result;
    uint8_t done;
    ShortString name;
    std::atomic<int32_t> refCount;
    RecursiveMutex lock;  // guards result and done
    std::atomic<uint8_t> scriptReleased;  // the script's one reference is gone
};

// Null only when the allocation fails; then no job is scheduled.
NamedRequest* NamedRequest_Create(const char* name, size_t length);
uint8_t NamedRequest_IsDone(NamedRequest* request);
int32_t NamedRequest_GetResult(NamedRequest* request);
void NamedRequest_Release(NamedRequest* request);
// Drops the script's reference, once: from then on the script holds no
// request (its calls are refused), while the job may still hold its own. A
// second release by the script drops nothing, so it cannot free the request
// under its job.
void NamedRequest_ReleaseByScript(NamedRequest* request);

// What the job asks for a request's result; installed by the service that
// answers named requests (null: every request answers 0).
using NamedRequestResolver = int32_t (*)(const char* name, size_t length);
NamedRequestResolver NamedRequest_SetResolver(NamedRequestResolver resolver);
// The text scripts read as the request service's name.
const ShortString& NamedRequest_ServiceText();

inline constexpr int32_t kRequestChannelSlots = 8;
inline constexpr int32_t kRequestChannelNone = -1;

struct RequestManagerEntry {
    int32_t limit;  // positive
    uint16_t channelCount;
    uint16_t reserved;
    int32_t channels[kRequestChannelSlots];  // channel id per kind, kRequestChannelNone when none
};
static_assert(sizeof(RequestManagerEntry) == 40);

struct RequestChannel {
    void* owner;  // the engine object the channel is for (may be null)
    uint32_t code;
};

// The last call of the manager's CallN operations, for the frame and tests.
struct RequestManagerCall {
    int32_t operation;  // 1..6
    int32_t first;
    void* object;
    int32_t value;
    void* objects[2];
    uint8_t flags[2];
};

struct RequestManager {
    FutexMutex queueLock;
    LabeledArray<void*> pending;  // submitted off the main thread
    LabeledArray<void*> taken;    // what the manager has taken, in order
    LabeledArray<RequestManagerEntry> entries;  // id - 1
    LabeledArray<RequestChannel> channels;      // id - 1
    uint64_t updates;
    RequestManagerCall lastCall;
};

RequestManager* RequestManager_Get();
// A new entry with limit 1 and no channels; answers its id.
int32_t RequestManager_AddEntry(RequestManager* manager);
bool RequestManager_IsValidId(const RequestManager* manager, int32_t id);
RequestManagerEntry* RequestManager_Entry(RequestManager* manager, int32_t id);
// Takes what other threads submitted (main thread).
void RequestManager_Update(RequestManager* manager);
void RequestManager_Take(RequestManager* manager, void* pointer);
// Main thread: taken at once; other threads: queued for the next update.
void RequestManager_Submit(RequestManager* manager, void* pointer);
// A channel for the object with the format code; answers its id (from 1).
int32_t RequestManager_RegisterChannel(RequestManager* manager, void* owner, uint32_t code);
void RequestManager_Call(RequestManager* manager, const RequestManagerCall& call);
// Drops every entry, channel and queued pointer (start-up's uninstall).
void RequestManager_Reset(RequestManager* manager);

// A counted native object scripts share, holding one runtime handle that
// several threads set and release: the handle slot is written only under the
// holder's spin lock. Each kind of holder says how it is destroyed.
inline constexpr uint64_t kSharedHandleHeld = kSpinRwLockWriter;

// Scripts hold a holder by address, so it is entered from construction until
// its last reference goes: a script's address of one already destroyed, or
// of none, is refused before its lock word is spun on.
inline constexpr HeldKind kSharedHandleHolderHeld{"shared handle holder"};

class SharedHandleHolder {
public:
    static constexpr const HeldKind& kHeldByScripts = kSharedHandleHolderHeld;
    SharedHandleHolder() { HeldObject_Enter(this); }
    // A holder destroyed while still referenced leaves here.
    virtual ~SharedHandleHolder() { HeldObject_Leave(this); }
    // Called by the release that drops the last reference, after unlocking.
    virtual void Destroy() = 0;

    SpinRwLock lockWord;  // held as its writer
    uintptr_t managedHandle = 0;  // 0: none
    std::atomic<int32_t> refCount{1};
};

// Compare-and-swap from 0, a pause after each failure and a yield after
// every 100 of them (the spin lock's writer side).
void SharedHandleHolder_Lock(SharedHandleHolder* holder);
void SharedHandleHolder_Unlock(SharedHandleHolder* holder);
// Drops one reference (after the caller has unlocked); the last destroys.
void SharedHandleHolder_DropReference(SharedHandleHolder* holder);

}  // namespace orrery
