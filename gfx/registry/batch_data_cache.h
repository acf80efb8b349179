// The cache of per-batch data of a handle registry. Worker jobs read it (or
// the newest published snapshot of it) under its read lock and hand what they
// miss to the main thread as WorkerOutput records on a lock-free stack; the
// main thread drains the stack into a new snapshot (building and uploading
// the missing records) and merges the snapshots into the cache.
//
//   WorkerOutput* out = HandleRegistry_AcquireOutput(registry);      // worker
//   if (!HandleRegistry_WorkerLookup(out, batch, variant, request)) ...  // asked for
//   HandleRegistry_PushOutput(registry, out);
//   HandleRegistry_DrainWorkerOutputs(registry);                     // main thread
//   HandleRegistry_FlushDeferred(registry);                          // main thread
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/threading/futex_mutex.h"
#include "core/containers/labeled_array.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/threading/rw_lock.h"
#include "gfx/device/device_handles.h"

namespace orrery {

struct HandleRegistry;

inline uint64_t BatchDataKey(uint32_t batch, uint32_t variant) { return batch | (uint64_t{variant} << 32); }
inline uint32_t BatchDataKey_Batch(uint64_t key) { return static_cast<uint32_t>(key); }

// Per-batch data built from the batch's pairs: before upload the three
// arrays hold the values (label 2), afterwards the GPU buffers do.
struct BatchDataRecord {
    uint64_t key;
    uint32_t* arrays[3];
    int32_t counts[3];
    uint8_t uploaded;
    BufferHandle buffers[3];
};

// What a worker asks for: per array, the keys whose pair values fill it.
struct BatchDataRequest {
    int32_t keyCounts[3];
    const int32_t* keys[3];  // the caller's; copied when the request is taken
};

using BatchRecordMap = DenseHashMap8<BatchDataRecord*>;

struct CacheSnapshot {
    BatchRecordMap records{60};
    std::atomic<uint32_t> valid{0};  // 1 once published
    RwLock64 lock;
    std::atomic<int32_t> holders{0};
};

// The removed batches at one moment: one bit per handle from lowest to highest.
struct RemovedBatchFilter {
    uint32_t count;
    uint32_t lowest;
    uint32_t highest;
    uint64_t* bits;  // freed at the next merge
};
bool RemovedBatchFilter_Contains(const RemovedBatchFilter& filter, uint32_t batch);

struct OwnedBatchRequest {
    LabeledArray<int32_t> keys[3];
};

struct WorkerOutput {
    WorkerOutput* next;         // the lock-free stack's link
    CacheSnapshot* reads;       // read-locked, holder counted
    RemovedBatchFilter filter;  // in force when handed out
    DenseHashMap8<OwnedBatchRequest*> requests{60};
};

struct BatchDataCache {
    CacheSnapshot cache;  // the registry's own
    LabeledArray<CacheSnapshot*> snapshots;
    LabeledArray<RemovedBatchFilter> filters;
    LabeledArray<BatchDataRecord*> stale;  // freed at the next release processing
    LockFreeStack outputs{};
    std::atomic<uint8_t> draining{0};
    FutexMutex poolLock;
    LabeledArray<WorkerOutput*> pool;
    RemovedBatchFilter current{0, 0, 0, nullptr};
};

BatchDataCache* BatchDataCache_Create();
// Frees everything; outputs must be back (drained) and no worker may read.
void BatchDataCache_Destroy(BatchDataCache* cache);

// Worker side.
WorkerOutput* HandleRegistry_AcquireOutput(HandleRegistry* registry);
void HandleRegistry_PushOutput(HandleRegistry* registry, WorkerOutput* output);
// The uploaded record of {batch, variant} in what the output reads, unless the
// batch is in the output's removed filter; otherwise null, with the request
// recorded in the output (once per key).
const BatchDataRecord* HandleRegistry_WorkerLookup(WorkerOutput* output, uint32_t batch, uint32_t variant,
                                                   const BatchDataRequest& request);

// What worker jobs read of every registry at once: per place of the registry
// list, the registry (its cache read-locked, holder counted), its newest
// snapshot (likewise, or null) and a copy of its newest removed filter
// (zeros without one). Empty places give null and zeros. Taken on the main
// thread; a registry's merge and destruction wait until the capture is
// released, so it must be released once its jobs have finished.
struct RegistryCapture {
    uint32_t count;
    HandleRegistry** registries;
    CacheSnapshot** snapshots;
    RemovedBatchFilter* filters;
};
// Null when no registry exists.
RegistryCapture* HandleRegistry_CaptureAll();
// Drops the locks and holder counts and frees the capture; null does nothing.
void RegistryCapture_Release(RegistryCapture* capture);

// Main thread.
void HandleRegistry_DrainWorkerOutputs(HandleRegistry* registry);
void HandleRegistry_DrainAll();
// Drains first: call once the worker jobs that took outputs have finished.
void HandleRegistry_FlushDeferred(HandleRegistry* registry);
void HandleRegistry_PublishRemovedFilter();
// Empties the cache: its records go to the stale list.
void HandleRegistry_ClearBatchCache(HandleRegistry* registry);
void HandleRegistry_FreeStaleRecords(HandleRegistry* registry);
// The record of a key in the registry's merged cache, or null.
const BatchDataRecord* HandleRegistry_CachedRecord(HandleRegistry* registry, uint32_t batch,
                                                   uint32_t variant);

}  // namespace orrery
