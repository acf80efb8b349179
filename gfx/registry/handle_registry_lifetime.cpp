/*
 * Creates, ages and destroys handle registries. Each live registry has a place in one process-wide
 * list, and memory the device may still read waits in per-frame records until a fence has passed.
 * The end-of-frame callback frees passed records, stamps the current one with a new fence and
 * opens the next. Destruction takes the registry out of the list first, then waits for the device
 * and gives everything back. Captures read-lock the batch caches so that jobs can read them, and
 * must be released before their registries are destroyed.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/threading/futex_mutex.h"
#include "gfx/device/device_member.h"
#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "gfx/registry/batch_data_cache.h"
#include "gfx/registry/handle_registry.h"

#include "gfx/registry/handle_registry_dispatch.h"
#include "gfx/registry/profile_overrides.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/script_runtime_api.h"
#include "services/logging/log_report.h"
#include "gfx/registry/registry_id_service.h"

namespace orrery {

namespace {

// Being infinite, these values also make HandleRegistry_CombinedBounds skip the registry until all
// six components are finite.
constexpr float kDefaultBounds = std::numeric_limits<float>::infinity();  // no bounds until scripts give some
constexpr uint16_t kRequestQueueLabel = 77;

// An empty place is a null entry, and the vector never shrinks, so a registry keeps its index for
// as long as it lives. liveCount is the number of entries that are not null; both are guarded by
// the lock.
struct RegistryList {
    FutexMutex lock;
    std::vector<HandleRegistry*> places;
    uint32_t liveCount = 0;
    // The device the end-of-frame callback was added to, while any registry
    // lives; the last registry to go takes the callback off again. Touched
    // only where registries are created and destroyed (the main thread).
    GraphicsDevice* hookedDevice = nullptr;
};

RegistryList& List() {
    static auto* list = new RegistryList();  // lives for the process
    return *list;
}

// Inserts a new fence at each call. The caller owns it and has to store it in a frame record or
// destroy it. Without a device the result is null.
FenceHandle CurrentFence() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->InsertFence() : FenceHandle{};
}

// A null fence and a missing device both count as passed, since there is then nothing to wait for
// and the memory would otherwise never be freed.
bool FencePassed(FenceHandle fence) {
    GraphicsDevice* device = GetGraphicsDevice();
    return fence.IsNull() || device == nullptr || device->IsFencePassed(fence);
}

// The blocks go back under the label of the list they were put in. The record was made with
// placement new, so its destructor is called by hand before its memory is released. The caller
// still has to drop its pointer.
void FreeFrameRecord(FrameRecord* record) {
    for (void* block : record->label2Blocks) MemoryLabel_Release(block, 2, __FILE__, __LINE__);
    for (void* block : record->label10Blocks) MemoryLabel_Release(block, 10, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(record->label2Blocks);
    LabeledArray_FreeAndReset(record->label10Blocks);
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !record->fence.IsNull())
        device->DestroyFence(record->fence);
    record->~FrameRecord();
    MemoryLabel_Release(record, kFrameRecordLabel, __FILE__, __LINE__);
}

// Takes over the fence: it is stored in the current record, or destroyed if there is no record to
// hold it. A fence the record already had is destroyed first.
void StampCurrentRecord(HandleRegistry* registry, FenceHandle fence) {
    FutexMutexLock lock(registry->frameRecordLock);
    if (registry->frameRecords.count == 0) {
        if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !fence.IsNull())
            device->DestroyFence(fence);
        return;
    }
    FrameRecord* current = registry->frameRecords[registry->frameRecords.count - 1];
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !current->fence.IsNull())
        device->DestroyFence(current->fence);
    current->fence = fence;
    // Needed beside the fence, because without a device the fence is null and would count as
    // passed. This flag is what keeps the open record, still collecting blocks, from being freed.
    current->submitted = 1;
}

// Frees records from the front and closes the gap. With three submitted records of which the first
// and third have passed, only the first is freed; the other two move to indices 0 and 1.
void ReleasePassedFrameRecords(HandleRegistry* registry) {
    FutexMutexLock lock(registry->frameRecordLock);
    LabeledArray<FrameRecord*>& records = registry->frameRecords;
    uint64_t released = 0;
    // Strictly in order: a record whose fence has not passed keeps every later one.
    while (released < records.count && records[released]->submitted != 0 &&
           FencePassed(records[released]->fence))
        FreeFrameRecord(records[released++]);
    if (released == 0) return;
    for (uint64_t i = released; i < records.count; ++i) records[i - released] = records[i];
    records.count -= released;
}

// Only reports: a registry is created whether or not the object is found. Missing settings are
// passed over without a message, while an id of 0 or one that resolves to nothing gives a warning.
void LookUpProfileObject() {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    if (settings == nullptr) return;
    int32_t id = 0;
    ProfileOverrideId_Get(settings, &id);
    if (id == 0 || ResolveInstanceId(&id) == nullptr) {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "no settings profile object (instance id %d) for a new registry", id);
        Gfx_Report(kLogKindWarning, 0, message);
    }
}

}  // namespace

// The new record becomes the last in the array, and the last one is the current record that
// collects deferred blocks. It is built before the lock is taken, so the lock covers just the
// push.
void HandleRegistry_PushFrameRecord(HandleRegistry* registry) {
    void* memory = MemoryLabel_Allocate(sizeof(FrameRecord), alignof(FrameRecord), kFrameRecordLabel,
                                        __FILE__, __LINE__);
    auto* record = new (memory) FrameRecord{};
    LabeledArray_Init(record->label2Blocks, kFrameRecordLabel);
    LabeledArray_Init(record->label10Blocks, kFrameRecordLabel);
    FutexMutexLock lock(registry->frameRecordLock);
    LabeledArray_PushBack(registry->frameRecords, record);
}

// Builds the registry in memory the caller provides and does not enter it in the list. The arrays
// are set up before anything can push into them, and the change sets exist before the id service
// is given their address. The frame record pushed at the end ensures that later deferred frees
// have somewhere to wait.
HandleRegistry* HandleRegistry_Construct(void* memory, ScriptObject* owner, uint64_t userValue) {
    auto* registry = new (memory) HandleRegistry();
    LabeledArray_Init(registry->frameRecords, kFrameRecordLabel);
    LabeledArray_Init(registry->requests, kRequestQueueLabel);
    registry->boundsCentre = {kDefaultBounds, kDefaultBounds, kDefaultBounds};
    registry->boundsExtent = {kDefaultBounds, kDefaultBounds, kDefaultBounds};
    registry->passMask = kRegistryDefaultPassMask;
    registry->userValue = userValue;
    if (owner != nullptr) registry->managedOwner = ScriptRuntimeApi_NewUnpinnedHandle(owner);
    LookUpProfileObject();
    HandleRegistry_RegisterListener();
    registry->changeSets = new ChangeSets();
    registry->registryId = RegistryIdService_Register(registry->changeSets);
    registry->batchCache = BatchDataCache_Create();
    HandleRegistry_FlushDeferred(registry);
    HandleRegistry_PushFrameRecord(registry);
    return registry;
}

// The block is allocated with fixed constants instead of sizeof, so a registry that outgrows them
// has to fail the build here.
static_assert(sizeof(HandleRegistry) <= kHandleRegistryBlockBytes);
static_assert(alignof(HandleRegistry) <= kHandleRegistryBlockAlignment);

HandleRegistry* HandleRegistry_Create(ScriptObject* owner, uint64_t userValue) {
    void* memory = MemoryLabel_Allocate(kHandleRegistryBlockBytes, kHandleRegistryBlockAlignment,
                                        kHandleRegistryLabel, __FILE__, __LINE__);
    HandleRegistry* registry = HandleRegistry_Construct(memory, owner, userValue);

    RegistryList& list = List();
    {
        FutexMutexLock lock(list.lock);
        // Takes the lowest empty place: with A, null, C the new registry gets place 1. The list
        // grows only when no place is empty.
        size_t place = 0;
        while (place < list.places.size() && list.places[place] != nullptr) ++place;
        if (place == list.places.size()) list.places.push_back(nullptr);
        list.places[place] = registry;
        registry->placeIndex = static_cast<int32_t>(place);
        ++list.liveCount;
    }
    // Outside the list lock: the device may hold its own callback lock while
    // the callback takes the list lock.
    if (list.hookedDevice == nullptr) {
        // If there is no device yet, hookedDevice stays null and the next registry to be created
        // tries again.
        GraphicsDevice* device = GetGraphicsDevice();
        if (device != nullptr && device->AddFrameCallback(&HandleRegistry_OnEndOfFrame, nullptr))
            list.hookedDevice = device;
    }
    // The result is dropped; the call makes sure the cached value is worked out by the time the
    // first registry exists.
    HandleRegistry_DeviceKindClass();
    HeldObject_Enter(registry);
    return registry;
}

// The mode is asked for once and kept for the life of the process, so a later change of batch mode
// is not seen here.
int32_t HandleRegistry_DeviceKindClass() {
    static const int32_t deviceKindClass = HandleRegistry_BatchMode();
    return deviceKindClass;
}

// Empties the registry but leaves the block itself to the caller. The order matters: deferred
// memory is collected and stamped with the fence, the device is waited for, and only then are
// releases processed and the caches and handle spaces taken down.
void HandleRegistry_ReleaseNativeObjects(HandleRegistry* registry) {
    // The id goes before the sets are deleted, since the service was given their address when the
    // registry was built.
    RegistryIdService_Unregister(registry->registryId);
    delete registry->changeSets;
    registry->changeSets = nullptr;
    if (registry->managedOwner != 0) {
        // The handle is freed only if it is still valid in the domain; the field is cleared either
        // way.
        if (ScriptRuntimeApi_HandleIsValidInDomain(registry->managedOwner))
            ScriptRuntimeApi_FreeHandle(registry->managedOwner);
        registry->managedOwner = 0;
    }
    const FenceHandle fence = CurrentFence();
    // Submitted now, so that the wait below is on work the device has.
    GraphicsDevice_FlushCommands();
    {
        // Marks all live batches as removed and widens the range to cover them. A range of 5 to 8
        // with live keys 3 and 12 becomes 3 to 12. This has to be done before the batch cache is
        // cleared below.
        HandleRegistryBatchSets& sets = registry->batchSets;
        FutexMutexLock lock(sets.lock);
        for (auto& bucket : sets.live) {
            sets.removed.FindOrInsert(bucket.key);
            sets.removedLowest = std::min(sets.removedLowest, bucket.key);
            sets.removedHighest = std::max(sets.removedHighest, bucket.key);
        }
    }
    HandleRegistry_DrainWorkerOutputs(registry);
    HandleRegistry_ClearBatchCache(registry);
    HandleRegistry_FlushDeferred(registry);
    StampCurrentRecord(registry, fence);
    // The record now owns the fence, but the handle is still good: a registry has a current record
    // from construction on, and the fence is destroyed only with that record, in the step after
    // this wait.
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !fence.IsNull())
        device->WaitForFence(fence);
    HandleRegistry_ProcessReleases(registry);
    BatchDataCache_Destroy(registry->batchCache);
    registry->batchCache = nullptr;
    {
        // Records a device without fences never passed go now: the device waited.
        FutexMutexLock lock(registry->frameRecordLock);
        for (FrameRecord* record : registry->frameRecords) FreeFrameRecord(record);
        LabeledArray_FreeAndReset(registry->frameRecords);
    }
    LabeledArray_FreeAndReset(registry->requests);
    // Entries still registered give their references back with their pages.
    HandleRegistry_DestroyHandleSpaces(registry);
}

// Null is ignored, and a pointer not in the list is reported and left alone, so a second call does
// not free twice. Leaving the list comes first, so that neither the end-of-frame callback nor a
// capture can reach a registry that is being taken apart.
void HandleRegistry_Destroy(HandleRegistry* registry) {
    if (registry == nullptr) return;
    RegistryList& list = List();
    bool held = false;
    bool lastOne = false;
    {
        // Found by pointer, not by the registry's own place index: a block
        // freed already cannot be trusted to tell where it was.
        FutexMutexLock lock(list.lock);
        for (size_t place = 0; place < list.places.size(); ++place) {
            if (list.places[place] != registry) continue;
            list.places[place] = nullptr;
            held = true;
            // Decided under the lock together with the removal, so the count cannot change in
            // between.
            lastOne = --list.liveCount == 0;
            break;
        }
    }
    if (!held) {
        Gfx_Report(kLogKindError, 0, "destruction of a handle registry that is not live (destroyed already?)");
        return;
    }
    HeldObject_Leave(registry);
    // Uses the device the callback was added to, since another one may be installed by now. As in
    // creation, the list lock is not held during the call.
    if (lastOne && list.hookedDevice != nullptr) {
        list.hookedDevice->RemoveFrameCallback(&HandleRegistry_OnEndOfFrame, nullptr);
        list.hookedDevice = nullptr;
    }
    HandleRegistry_ReleaseNativeObjects(registry);
    // The registry was made with placement new, so its destructor is called by hand before the
    // block goes back under its label.
    registry->~HandleRegistry();
    MemoryLabel_Release(registry, kHandleRegistryLabel, __FILE__, __LINE__);
    // The next registry draw makes the buffer again.
    if (lastOne) SharedDrawConstants_Reset();
}

// Runs at each end of frame and once more in destruction, after the wait. Frame records are freed
// only as far as their fences allow.
void HandleRegistry_ProcessReleases(HandleRegistry* registry) {
    HandleRegistry_ProcessHandleReleases(registry);
    ReleasePassedFrameRecords(registry);
    HandleRegistry_FreeStaleRecords(registry);
}

// Acts on event 0 alone. Passed records are freed before the current one is stamped, so a record
// stamped in this call is looked at in the next one at the earliest. Each registry gets a fence of
// its own because its record will destroy it. All this runs under the list lock.
void HandleRegistry_OnEndOfFrame(void* /*context*/, int32_t event) {
    if (event != 0) return;
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void*) {
            HandleRegistry_ProcessReleases(registry);
            StampCurrentRecord(registry, CurrentFence());
            HandleRegistry_PushFrameRecord(registry);
        },
        nullptr);
}

// Takes over the nine blocks, of which any may be null. The label must be 2 or 10: any label other
// than 10 goes into the list that is later released under label 2.
void HandleRegistry_DeferFree9(HandleRegistry* registry, void* const blocks[9], uint16_t label) {
    if (registry != nullptr) {
        FutexMutexLock lock(registry->frameRecordLock);
        if (registry->frameRecords.count != 0) {
            FrameRecord* current = registry->frameRecords[registry->frameRecords.count - 1];
            LabeledArray<void*>& into = label == 10 ? current->label10Blocks : current->label2Blocks;
            for (int i = 0; i < 9; ++i)
                if (blocks[i] != nullptr) LabeledArray_PushBack(into, blocks[i]);
            return;
        }
    }
    // Reached with no registry or no frame record. There is nothing to wait on, so the blocks are
    // freed at once under the label given.
    for (int i = 0; i < 9; ++i)
        if (blocks[i] != nullptr) MemoryLabel_Release(blocks[i], label, __FILE__, __LINE__);
}

// The batch is not checked here. The dispatch applies the queue before it calls the script, and a
// request for an unknown batch is dropped then.
void HandleRegistry_QueueRequest(HandleRegistry* registry, uint32_t batch, uint32_t parameter) {
    FutexMutexLock lock(registry->requestLock);
    LabeledArray_PushBack(registry->requests, RegistryRequest{batch, parameter, ~uint64_t{0}});
}

// Joins the boxes of all registries with finite bounds. Centre 0 with extent 1 and centre 5 with
// extent 2 give -1 to 1 and 3 to 7, so -1 to 7 on that axis. If none counts, the result is false
// and the box is inside out, with min at plus and max at minus infinity.
bool HandleRegistry_CombinedBounds(RegistryVector3* min, RegistryVector3* max) {
    struct Box {
        RegistryVector3 min{kDefaultBounds, kDefaultBounds, kDefaultBounds};
        RegistryVector3 max{-kDefaultBounds, -kDefaultBounds, -kDefaultBounds};
        bool any = false;
    } box;
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void* user) {
            auto& b = *static_cast<Box*>(user);
            const RegistryVector3 c = registry->boundsCentre, e = registry->boundsExtent;
            // One component that is not finite leaves the whole registry out. Infinity minus
            // infinity is not a number and would spoil the comparisons below.
            for (float v : {c.x, c.y, c.z, e.x, e.y, e.z})
                if (!std::isfinite(v)) return;
            const RegistryVector3 lo{c.x - e.x, c.y - e.y, c.z - e.z}, hi{c.x + e.x, c.y + e.y, c.z + e.z};
            if (!b.any) {
                b.min = lo;
                b.max = hi;
                b.any = true;
                return;
            }
            b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y), std::min(b.min.z, lo.z)};
            b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y), std::max(b.max.z, hi.z)};
        },
        &box);
    *min = box.min;
    *max = box.max;
    return box.any;
}

namespace {

constexpr uint16_t kCaptureLabel = 2;

// The zeroing matters: empty places are never written, and the release tells them by their null
// pointers.
void* CaptureArray(size_t bytes) {
    void* memory = MemoryLabel_Allocate(bytes, 16, kCaptureLabel, __FILE__, __LINE__);
    std::memset(memory, 0, bytes);
    return memory;
}

// The count goes up after the lock is taken and, in DropHold, down before it is given back, so it
// never counts a holder without the lock.
void HoldForReading(CacheSnapshot* snapshot) {
    RwLock64_ReadLock(&snapshot->lock);
    snapshot->holders.fetch_add(1, std::memory_order_relaxed);
}

void DropHold(CacheSnapshot* snapshot) {
    snapshot->holders.fetch_sub(1, std::memory_order_relaxed);
    RwLock64_ReadUnlock(&snapshot->lock);
}

}  // namespace

// Returns null if no registry is live; otherwise the result must go to RegistryCapture_Release.
// The arrays are indexed by place, with null for empty ones. The list lock is held only while
// capturing, but the read locks stay until the release, which reaches the caches through the
// registries, so these must still exist then.
RegistryCapture* HandleRegistry_CaptureAll() {
    RegistryList& list = List();
    FutexMutexLock lock(list.lock);
    if (list.liveCount == 0) return nullptr;
    const auto count = static_cast<uint32_t>(list.places.size());
    auto* capture = static_cast<RegistryCapture*>(CaptureArray(sizeof(RegistryCapture)));
    capture->count = count;
    capture->registries = static_cast<HandleRegistry**>(CaptureArray(sizeof(HandleRegistry*) * count));
    capture->snapshots = static_cast<CacheSnapshot**>(CaptureArray(sizeof(CacheSnapshot*) * count));
    capture->filters = static_cast<RemovedBatchFilter*>(CaptureArray(sizeof(RemovedBatchFilter) * count));
    for (uint32_t place = 0; place < count; ++place) {
        HandleRegistry* registry = list.places[place];
        if (registry == nullptr) continue;
        BatchDataCache* cache = registry->batchCache;
        capture->registries[place] = registry;
        HoldForReading(&cache->cache);
        // The filter list goes at the next merge, which this capture holds
        // off only while it lives: the jobs get their own copy of the bits.
        if (cache->filters.count != 0) {
            const RemovedBatchFilter& newest = cache->filters[cache->filters.count - 1];
            RemovedBatchFilter copy = newest;
            if (newest.bits != nullptr) {
                // Whole 64-bit words, with both ends of the range included. From 10 to 73 there
                // are 64 bits and so 8 bytes; from 10 to 74 there are 65 and so 16. Widening to
                // size_t first keeps the sum from wrapping.
                const size_t bytes = ((size_t{newest.highest} - newest.lowest + 1 + 63) / 64) * 8;
                copy.bits = static_cast<uint64_t*>(CaptureArray(bytes));
                std::memcpy(copy.bits, newest.bits, bytes);
            }
            capture->filters[place] = copy;
        }
        if (cache->snapshots.count != 0) {
            // The pointer is stored, so the release unlocks this very snapshot even if a newer one
            // has been added since.
            CacheSnapshot* snapshot = cache->snapshots[cache->snapshots.count - 1];
            HoldForReading(snapshot);
            capture->snapshots[place] = snapshot;
        }
    }
    return capture;
}

// Drops the holds in the reverse order of taking them, the snapshot before the cache, and frees
// the copied filter bits. Null is accepted, so the result of a capture without registries can be
// passed on unchecked.
void RegistryCapture_Release(RegistryCapture* capture) {
    if (capture == nullptr) return;
    for (uint32_t place = 0; place < capture->count; ++place) {
        if (capture->snapshots[place] != nullptr) DropHold(capture->snapshots[place]);
        if (capture->registries[place] != nullptr) DropHold(&capture->registries[place]->batchCache->cache);
        if (capture->filters[place].bits != nullptr)
            MemoryLabel_Release(capture->filters[place].bits, kCaptureLabel, __FILE__, __LINE__);
    }
    MemoryLabel_Release(capture->registries, kCaptureLabel, __FILE__, __LINE__);
    MemoryLabel_Release(capture->snapshots, kCaptureLabel, __FILE__, __LINE__);
    MemoryLabel_Release(capture->filters, kCaptureLabel, __FILE__, __LINE__);
    MemoryLabel_Release(capture, kCaptureLabel, __FILE__, __LINE__);
}

// Includes the empty places, so it is an upper bound for place indices and not the number of live
// registries.
uint32_t HandleRegistryList_PlaceCount() {
    RegistryList& list = List();
    FutexMutexLock lock(list.lock);
    return static_cast<uint32_t>(list.places.size());
}

// Visits in order of place with the list lock held. The visitor must not create or destroy a
// registry, since both change the list being walked and take the same lock.
void HandleRegistryList_ForEach(void (*visit)(HandleRegistry* registry, void* user), void* user) {
    RegistryList& list = List();
    FutexMutexLock lock(list.lock);
    for (HandleRegistry* registry : list.places)
        if (registry != nullptr) visit(registry, user);
}

}  // namespace orrery
