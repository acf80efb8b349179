#include "objects/named_request.h"

#include <cstdio>
#include <new>

#include "core/memory/memory_label.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/main_thread.h"

namespace orrery {

namespace {

std::atomic<NamedRequestResolver> g_resolver{nullptr};

void DestroyRequest(NamedRequest* request) {
    HeldObject_Leave(request);
    ShortString_Destroy(request->name);
    request->~NamedRequest();
    MemoryLabel_Release(request, kNamedRequestLabel, __FILE__, __LINE__);
}

void ServeRequest(void* data) {
    auto* request = static_cast<NamedRequest*>(data);
    const NamedRequestResolver resolver = g_resolver.load(std::memory_order_acquire);
    const int32_t result =
        resolver != nullptr ? resolver(ShortString_CStr(request->name), ShortString_Size(request->name)) : 0;
    {
        RecursiveMutexLock lock(&request->lock, kNamedRequestSpinCount);
        request->result = result;
        request->done = 1;
    }
    NamedRequest_Release(request);
}

}  // namespace

NamedRequest* NamedRequest_Create(const char* name, size_t length) {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(NamedRequest), alignof(NamedRequest),
                                kNamedRequestLabel, 0, __FILE__, kNamedRequestAllocLine);
    // Nothing to lock or to hand a job without a request.
    if (memory == nullptr) return nullptr;
    auto* request = new (memory) NamedRequest{};
    request->result = kNamedRequestNoResult;
    request->done = 0;
    ShortString_ConstructFromBuffer(request->name, name, length, kMemoryLabelString);
    request->refCount.store(1, std::memory_order_relaxed);
    {
        RecursiveMutexLock lock(&request->lock, kNamedRequestSpinCount);
        request->refCount.fetch_add(1, std::memory_order_acq_rel);  // the job's reference
    }
    JobFence fence{};
    HeldObject_Enter(request);
    Job_Schedule(&fence, &ServeRequest, request);
    return request;
}

uint8_t NamedRequest_IsDone(NamedRequest* request) {
    RecursiveMutexLock lock(&request->lock, kNamedRequestSpinCount);
    return request->done;
}

int32_t NamedRequest_GetResult(NamedRequest* request) {
    RecursiveMutexLock lock(&request->lock, kNamedRequestSpinCount);
    return request->result;
}

void NamedRequest_Release(NamedRequest* request) {
    if (request->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) DestroyRequest(request);
}

void NamedRequest_ReleaseByScript(NamedRequest* request) {
    if (request->scriptReleased.exchange(1, std::memory_order_acq_rel) != 0) return;
    HeldObject_Leave(request);
    NamedRequest_Release(request);
}

NamedRequestResolver NamedRequest_SetResolver(NamedRequestResolver resolver) {
    return g_resolver.exchange(resolver, std::memory_order_acq_rel);
}

const ShortString& NamedRequest_ServiceText() {
    static const ShortString* text = [] {
        auto* s = new ShortString();
        const char kText[] = "named requests";
        ShortString_ConstructFromBuffer(*s, kText, sizeof(kText) - 1, kMemoryLabelString);
        return s;
    }();
    return *text;
}

RequestManager* RequestManager_Get() {
    static RequestManager* manager = [] {
        auto* m = new RequestManager();
        LabeledArray_Init(m->pending, kMemoryLabelNewDelete);
        LabeledArray_Init(m->taken, kMemoryLabelNewDelete);
        LabeledArray_Init(m->entries, kMemoryLabelNewDelete);
        LabeledArray_Init(m->channels, kMemoryLabelNewDelete);
        m->updates = 0;
        m->lastCall = {};
        return m;
    }();
    return manager;
}

int32_t RequestManager_AddEntry(RequestManager* manager) {
    RequestManagerEntry entry{};
    entry.limit = 1;
    for (int32_t& channel : entry.channels) channel = kRequestChannelNone;
    LabeledArray_PushBack(manager->entries, entry);
    return static_cast<int32_t>(manager->entries.count);
}

bool RequestManager_IsValidId(const RequestManager* manager, int32_t id) {
    return id >= 1 && static_cast<uint64_t>(id) <= manager->entries.count;
}

RequestManagerEntry* RequestManager_Entry(RequestManager* manager, int32_t id) {
    return RequestManager_IsValidId(manager, id) ? &manager->entries.data[id - 1] : nullptr;
}

void RequestManager_Take(RequestManager* manager, void* pointer) { LabeledArray_PushBack(manager->taken, pointer); }

void RequestManager_Update(RequestManager* manager) {
    LabeledArray<void*> queued;
    LabeledArray_Init(queued, kMemoryLabelNewDelete);
    {
        FutexMutexLock lock(manager->queueLock);
        LabeledArray_MoveAssign(queued, manager->pending);
    }
    for (void* pointer : queued) RequestManager_Take(manager, pointer);
    LabeledArray_FreeAndReset(queued);
    ++manager->updates;
}

void RequestManager_Submit(RequestManager* manager, void* pointer) {
    if (MainThread_IsCurrent()) {
        RequestManager_Take(manager, pointer);
        return;
    }
    FutexMutexLock lock(manager->queueLock);
    LabeledArray_PushBack(manager->pending, pointer);
}

int32_t RequestManager_RegisterChannel(RequestManager* manager, void* owner, uint32_t code) {
    RequestChannel* channel = LabeledArray_EmplaceBack(manager->channels);
    channel->owner = owner;
    channel->code = code;
    return static_cast<int32_t>(manager->channels.count);
}

void RequestManager_Call(RequestManager* manager, const RequestManagerCall& call) { manager->lastCall = call; }

void RequestManager_Reset(RequestManager* manager) {
    {
        FutexMutexLock lock(manager->queueLock);
        LabeledArray_FreeAndReset(manager->pending);
    }
    LabeledArray_FreeAndReset(manager->taken);
    LabeledArray_FreeAndReset(manager->entries);
    LabeledArray_FreeAndReset(manager->channels);
    manager->lastCall = {};
}

void SharedHandleHolder_Lock(SharedHandleHolder* holder) { SpinRwLock_AcquireWrite(&holder->lockWord); }

void SharedHandleHolder_Unlock(SharedHandleHolder* holder) { SpinRwLock_ReleaseWrite(&holder->lockWord); }

void SharedHandleHolder_DropReference(SharedHandleHolder* holder) {
    if (holder->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    HeldObject_Leave(holder);
    holder->Destroy();
}

}  // namespace orrery
