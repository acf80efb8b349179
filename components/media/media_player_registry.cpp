/*
 * Owns back ends from opening to destruction, with the script handles of each kept in a tree
 * ordered by address. Open lists a new back end as direct, or as active and secondary when it is
 * shared; Release destroys a direct one on the spot and passes a shared one to a job. One that may
 * not go yet is also listed as waiting, until a later Release or Destroy takes it. The lists and
 * the tree are used without a lock and so belong to one thread; the mutex guards the release
 * record shared with the jobs.
 */
#include "components/media/media_player_registry.h"

#include <thread>

#include "services/jobs/job_system.h"

namespace orrery {
namespace {

MediaPlayerRegistry* g_mediaPlayerRegistry = nullptr;

const MediaPlayerBackend* KeyOf(OrderedTreeLinks* links) {
    return reinterpret_cast<MediaHandleNode*>(links)->value.backend;
}
// Back ends are compared as unsigned addresses.
struct AddressKey {
    uintptr_t address;
    bool operator==(const AddressKey& other) const { return address == other.address; }
    bool operator<(const AddressKey& other) const { return address < other.address; }
};
AddressKey AddressOf(OrderedTreeLinks* links) { return {reinterpret_cast<uintptr_t>(KeyOf(links))}; }

MediaHandleNode* FindNode(const MediaPlayerRegistry* registry, const MediaPlayerBackend* backend) {
    OrderedTreeLinks* parent = nullptr;
    bool asLeft = false;
    return reinterpret_cast<MediaHandleNode*>(OrderedTree_FindUnique(
        &registry->handleMap, AddressKey{reinterpret_cast<uintptr_t>(backend)}, AddressOf, &parent, &asLeft));
}

void ReleaseHandles(MediaHandleBlock* block) {
    for (ManagedHandle& handle : block->handles) {
        if (handle == 0) continue;
        MediaHandle_Release(handle);
        handle = 0;
    }
    MemoryLabel_Release(block, kMemoryLabelMedia, __FILE__, kMediaHandleBlockFreeLine);
}

int64_t IndexOf(const LabeledArray<MediaPlayerBackend*>& list, const MediaPlayerBackend* backend) {
    for (uint64_t i = 0; i < list.count; ++i)
        if (list.data[i] == backend) return static_cast<int64_t>(i);
    return -1;
}
// Removes the first occurrence; the rest keep their order.
bool RemoveFirst(LabeledArray<MediaPlayerBackend*>& list, const MediaPlayerBackend* backend) {
    const int64_t index = IndexOf(list, backend);
    if (index < 0) return false;
    // Removing B from A, B, C, D has index 1 and moves 4 - 1 - 1 = 2 pointers. The count is
    // lowered afterwards because the size is worked out from the old one.
    std::memmove(list.data + index, list.data + index + 1, (list.count - index - 1) * sizeof(*list.data));
    --list.count;
    return true;
}
void RemoveAll(LabeledArray<MediaPlayerBackend*>& list, const MediaPlayerBackend* backend) {
    uint64_t kept = 0;
    // kept never passes i, so an entry is overwritten only after it has been read: A, B, A, C
    // without A becomes B, C.
    for (uint64_t i = 0; i < list.count; ++i)
        if (list.data[i] != backend) list.data[kept++] = list.data[i];
    list.count = kept;
}

void DeferredJob(void* record) {
    auto* shared = static_cast<MediaPlayerReleaseShared*>(record);
    MediaPlayerReleaseShared_RunDeferred(shared);
    // Counted down after the drain, because Destroy frees the record once its counts are zero. A
    // job that finds the list already emptied still has to count itself out.
    FutexMutexLock guard(shared->mutex);
    --shared->scheduledJobs;
}

}  // namespace

MediaPlayerRegistry** MediaPlayerRegistry_Slot() { return &g_mediaPlayerRegistry; }

void MediaPlayerRegistry_Create() {
    if (g_mediaPlayerRegistry != nullptr) return;
    auto* registry = new MediaPlayerRegistry{};
    auto* head = static_cast<OrderedTreeLinks*>(
        MemoryLabel_Allocate(sizeof(OrderedTreeLinks), alignof(OrderedTreeLinks), kMemoryLabelMedia, __FILE__, __LINE__));
    OrderedTree_Init(&registry->handleMap, head);
    for (auto* list : {&registry->active, &registry->secondary, &registry->direct, &registry->waiting})
        LabeledArray_Init(*list, kMemoryLabelMedia);
    registry->shared = new MediaPlayerReleaseShared{};
    LabeledArray_Init(registry->shared->pending, kMemoryLabelMedia);
    g_mediaPlayerRegistry = registry;
    HeldObject_Enter(registry);
}

void MediaPlayerRegistry_Destroy() {
    MediaPlayerRegistry* registry = g_mediaPlayerRegistry;
    if (registry == nullptr) return;
    HeldObject_Leave(registry);
    MediaPlayerReleaseShared* shared = registry->shared;
    // The deferred path finishes before its record goes: its jobs may still
    // be queued.
    for (;;) {
        // Destroy helps to drain the list and then waits for the rest: scheduledJobs covers queued
        // jobs that still hold the record's address, and releasing covers a back end another
        // thread has taken but not finished destroying. Testing pending alone would miss both.
        MediaPlayerReleaseShared_RunDeferred(shared);
        FutexMutex_Lock(&shared->mutex);
        const bool done = shared->scheduledJobs == 0 && shared->pending.count == 0 && shared->releasing == 0;
        FutexMutex_Unlock(&shared->mutex);
        if (done) break;
        std::this_thread::yield();
    }
    // What is still listed goes now, whether or not it says it may; a back
    // end can be in several lists and goes once.
    LabeledArray<MediaPlayerBackend*> all;
    LabeledArray_Init(all, kMemoryLabelMedia);
    // The secondary list is left out because Open adds to it only what it also adds to active.
    for (auto* list : {&registry->active, &registry->direct, &registry->waiting})
        for (MediaPlayerBackend* backend : *list)
            if (IndexOf(all, backend) < 0) LabeledArray_PushBack(all, backend);
    for (MediaPlayerBackend* backend : all) MediaPlayerBackend_DestroyAndFree(backend, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(all);
    // Children come before their parent, so freeing a node does not cut the walk off from links it
    // still needs.
    OrderedTree_ForEachPostOrder(registry->handleMap.head->parent, [](OrderedTreeLinks* links) {
        auto* node = reinterpret_cast<MediaHandleNode*>(links);
        ReleaseHandles(node->value.block);
        MemoryLabel_Release(node, kMemoryLabelMedia, __FILE__, kMediaHandleNodeFreeLine);
    });
    MemoryLabel_Release(registry->handleMap.head, kMemoryLabelMedia, __FILE__, __LINE__);
    for (auto* list : {&registry->active, &registry->secondary, &registry->direct, &registry->waiting})
        LabeledArray_FreeAndReset(*list);
    LabeledArray_FreeAndReset(shared->pending);
    delete shared;
    delete registry;
    g_mediaPlayerRegistry = nullptr;
}

uint64_t MediaPlayerRegistry_Open(MediaPlayerRegistry* registry, const ShortString* path, ScriptObject* m1,
                                  ScriptObject* m2, ScriptObject* m3, bool shared) {
    void* storage = MemoryLabel_Allocate(kMediaPlayerBackendBytes, kMediaPlayerBackendAlignment, kMemoryLabelMedia,
                                         __FILE__, __LINE__);
    auto* backend = static_cast<StreamMediaPlayerBackend*>(MediaPlayerBackend_Construct(storage));
    // A null or empty path still gives a back end, one that answers not ready.
    backend->stream.ready = path != nullptr && !ShortString_IsEmpty(*path);

    auto* block = static_cast<MediaHandleBlock*>(
        MemoryLabel_Allocate(sizeof(MediaHandleBlock), 8, kMemoryLabelMedia, __FILE__, __LINE__));
    ScriptObject* const references[3] = {m1, m2, m3};
    for (int i = 0; i < 3; ++i)
        block->handles[i] = references[i] != nullptr ? ScriptRuntimeApi_NewHandle(references[i], 0) : 0;
    OrderedTreeLinks* parent = nullptr;
    bool asLeft = false;
    // The address is new to the tree, since Release erases an entry before the storage is freed,
    // so the call is made for the parent and side it reports. The tree must not change before
    // InsertAt uses them.
    OrderedTree_FindUnique(&registry->handleMap, AddressKey{reinterpret_cast<uintptr_t>(backend)}, AddressOf,
                           &parent, &asLeft);
    auto* node = static_cast<MediaHandleNode*>(
        MemoryLabel_Allocate(sizeof(MediaHandleNode), alignof(MediaHandleNode), kMemoryLabelMedia, __FILE__, __LINE__));
    node->value = {backend, block};
    OrderedTree_InsertAt(&registry->handleMap, parent, asLeft, &node->links);

    if (shared) {
        LabeledArray_PushBack(registry->active, static_cast<MediaPlayerBackend*>(backend));
        LabeledArray_PushBack(registry->secondary, static_cast<MediaPlayerBackend*>(backend));
    } else {
        LabeledArray_PushBack(registry->direct, static_cast<MediaPlayerBackend*>(backend));
    }
    return reinterpret_cast<uintptr_t>(static_cast<MediaPlayerBackend*>(backend));
}

void MediaPlayerRegistry_Release(MediaPlayerRegistry* registry, MediaPlayerBackend* backend) {
    if (backend == nullptr) return;
    // On a repeated call for a waiting back end the entry is already gone and this step is
    // skipped.
    if (MediaHandleNode* node = FindNode(registry, backend)) {
        ReleaseHandles(node->value.block);
        OrderedTree_Erase(&registry->handleMap, &node->links);
        MemoryLabel_Release(node, kMemoryLabelMedia, __FILE__, kMediaHandleNodeFreeLine);
    }
    backend->BeginRelease();
    MediaPlayerBackend_Finish(backend);
    // A back end that has to wait keeps its place in active or direct, from which a later call
    // learns how to destroy it. The search keeps repeated calls from listing it twice.
    if (!backend->MayReleaseNow()) {
        backend->PrepareDeferredRelease();
        if (IndexOf(registry->waiting, backend) < 0) LabeledArray_PushBack(registry->waiting, backend);
        return;
    }
    RemoveFirst(registry->waiting, backend);
    if (RemoveFirst(registry->active, backend)) {
        RemoveAll(registry->secondary, backend);
        MediaPlayerReleaseShared* shared = registry->shared;
        FutexMutex_Lock(&shared->mutex);
        // Raised before the hand-over because RunDeferred lowers it for each back end it takes.
        // Any other caller of HandOver has to do the same.
        ++shared->handedOver;
        FutexMutex_Unlock(&shared->mutex);
        MediaPlayerBackend_HandOver(backend, shared);
        return;
    }
    RemoveFirst(registry->direct, backend);
    MediaPlayerBackend_DestroyAndFree(backend, __FILE__, kMediaBackendReleaseFreeLine);
}

int64_t MediaPlayerRegistry_LiveCount(MediaPlayerRegistry* registry) {
    MediaPlayerReleaseShared* shared = registry->shared;
    FutexMutex_Lock(&shared->mutex);
    // Both numbers are read under one lock, so a back end moving from handed over to releasing is
    // counted once. Waiting ones are not added because they are still in direct or active: 2
    // direct, 1 active and 1 handed over make 4, even if a direct one is waiting.
    const int64_t elsewhere = shared->releasing + static_cast<int64_t>(shared->handedOver);
    FutexMutex_Unlock(&shared->mutex);
    return elsewhere + static_cast<int64_t>(registry->direct.count) + static_cast<int64_t>(registry->active.count);
}

MediaHandleBlock* MediaPlayerRegistry_FindHandles(const MediaPlayerRegistry* registry,
                                                  const MediaPlayerBackend* backend) {
    // The block stays the registry's and is freed by Release, so the caller must not use it after
    // that.
    MediaHandleNode* node = FindNode(registry, backend);
    return node != nullptr ? node->value.block : nullptr;
}

int32_t MediaPlayerRegistry_CountOpen(const MediaPlayerRegistry* registry) {
    // Entries go at the first Release call, so a waiting back end still counts in LiveCount but no
    // longer here.
    return static_cast<int32_t>(registry->handleMap.count);
}

void MediaPlayerBackend_HandOver(MediaPlayerBackend* backend, MediaPlayerReleaseShared* shared) {
    {
        FutexMutexLock guard(shared->mutex);
        LabeledArray_PushBack(shared->pending, backend);
        // Raised before the job is scheduled; otherwise Destroy could read zero while the job is
        // still queued and free the record it is going to use.
        ++shared->scheduledJobs;
    }
    JobSystem_Schedule(JobSystem_Global(), &DeferredJob, shared);
}

void MediaPlayerReleaseShared_RunDeferred(MediaPlayerReleaseShared* shared) {
    for (;;) {
        MediaPlayerBackend* backend = nullptr;
        {
            FutexMutexLock guard(shared->mutex);
            if (shared->pending.count == 0) return;
            // The last one handed over goes first, which leaves the others in place. Taking it
            // under the lock gives each back end to one thread even when several drain the list
            // together.
            backend = shared->pending.data[--shared->pending.count];
            --shared->handedOver;
            ++shared->releasing;
        }
        // Destruction runs outside the lock, so hand-overs and LiveCount need not wait for it;
        // releasing keeps the back end counted meanwhile.
        MediaPlayerBackend_DestroyAndFree(backend, __FILE__, __LINE__);
        FutexMutexLock guard(shared->mutex);
        --shared->releasing;
    }
}

}  // namespace orrery
