/*
 * Turns the lookups that workers miss into uploaded records and moves those records through their
 * owners. An acquired output carries a read lock on the cache from the worker to the drain, which
 * gives it back, so a merge can take the write lock only after the outputs have been drained. A
 * record belongs to the unmerged snapshots, the cache or the stale list, and merging or clearing
 * passes the pointer on instead of freeing it. Only FreeStaleRecords and Destroy free records.
 */
#include "gfx/registry/batch_data_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/lockfree/compare_exchange_128.h"
#include "core/threading/futex_mutex.h"
#include "gfx/device/graphics_device.h"
#include "gfx/registry/handle_registry.h"

namespace orrery {

namespace {

constexpr uint16_t kRecordLabel = 60;
constexpr uint16_t kRecordDataLabel = 2;
constexpr uint16_t kFilterLabel = 77;

// Arrays and buffers are tested one by one because BuildRecord zeroes the record and fills only
// the slots that have keys, with either an array or a buffer.
void FreeRecord(BatchDataRecord* record) {
    GraphicsDevice* device = GetGraphicsDevice();
    for (int i = 0; i < 3; ++i) {
        if (record->arrays[i] != nullptr)
            MemoryLabel_Release(record->arrays[i], kRecordDataLabel, __FILE__, __LINE__);
        if (!record->buffers[i].IsNull() && device != nullptr) device->DestroyBuffer(record->buffers[i]);
    }
    MemoryLabel_Release(record, kRecordLabel, __FILE__, __LINE__);
}

void FreeRequest(OwnedBatchRequest* request) {
    for (auto& keys : request->keys) LabeledArray_FreeAndReset(keys);
    // The request was built by placement new in labeled memory, so its destructor is run by hand
    // before the memory goes back.
    request->~OwnedBatchRequest();
    MemoryLabel_Release(request, kRecordLabel, __FILE__, __LINE__);
}

// Frees the requests but only forgets reads and the filter. The read lock must have been given
// back already, and the filter's bits belong to the cache's filter list.
void ResetOutput(WorkerOutput* output) {
    for (auto& bucket : output->requests) FreeRequest(bucket.value);
    output->requests.Clear();
    output->reads = nullptr;
    output->filter = {0, 0, 0, nullptr};
    output->next = nullptr;
}

void FreeOutput(WorkerOutput* output) {
    ResetOutput(output);
    output->~WorkerOutput();
    MemoryLabel_Release(output, kRecordLabel, __FILE__, __LINE__);
}

// The whole stack at once: a 16-byte exchange that also advances the tag.
WorkerOutput* DetachOutputs(LockFreeStack* stack) {
    // Pooled outputs come back at the same address, so the pointer alone cannot show that the head
    // has changed in between; the tag can. An empty stack also gets its tag advanced, and the
    // result is null.
    LockFreeStackHead seen = LockFreeStack_ReadHead(stack);
    while (!CompareExchange128(&stack->head, seen, LockFreeStackHead{nullptr, seen.tag + 1})) {
    }
    return static_cast<WorkerOutput*>(seen.node);
}

// The value of the pair with `key` in a batch's sorted pairs, 0 without one.
uint32_t PairValue(const BatchEntry* batch, int32_t key) {
    if (batch == nullptr) return 0;
    const BatchPair* end = batch->pairs.end();
    // With the sorted keys -1, 4 and 9, a search for 5 stops at 9, which does not match, so the
    // result is 0. A stored value of 0 looks the same as a missing pair.
    const BatchPair* at = std::lower_bound(batch->pairs.begin(), end, key,
                                           [](const BatchPair& p, int32_t k) { return p.key < k; });
    return at != end && at->key == key ? at->value : 0;
}

// Builds one array per non-empty key list, in the order of the requested keys. Pairs {-1, 10}, {4,
// 40}, {9, 90} asked for keys 9, 5, -1 give 90, 0, 10. If the batch lookup gives null, the values
// are all 0 but the arrays keep their full size.
BatchDataRecord* BuildRecord(HandleRegistry* registry, uint64_t key, const OwnedBatchRequest& request) {
    auto* record = static_cast<BatchDataRecord*>(MemoryLabel_Allocate(
        sizeof(BatchDataRecord), alignof(BatchDataRecord), kRecordLabel, __FILE__, __LINE__));
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->key = key;
    const BatchEntry* batch = HandleRegistry_LookupBatch(registry, BatchDataKey_Batch(key));
    GraphicsDevice* device = GetGraphicsDevice();
    for (int i = 0; i < 3; ++i) {
        const auto count = static_cast<int32_t>(request.keys[i].count);
        record->counts[i] = count;
        if (count == 0) continue;
        auto* values = static_cast<uint32_t*>(
            MemoryLabel_Allocate(sizeof(uint32_t) * count, 16, kRecordDataLabel, __FILE__, __LINE__));
        for (int32_t j = 0; j < count; ++j) values[j] = PairValue(batch, request.keys[i][j]);
        // Uploaded at once: the GPU buffer holds the data from now on.
        if (device != nullptr) {
            record->buffers[i] = device->CreateBuffer(sizeof(uint32_t) * count, 0x200);
            device->UpdateBuffer(record->buffers[i], 0, values, sizeof(uint32_t) * count);
            MemoryLabel_Release(values, kRecordDataLabel, __FILE__, __LINE__);
        } else {
            record->arrays[i] = values;
        }
    }
    // Without a device the values stay in the arrays and this remains 0, which
    // HandleRegistry_WorkerLookup treats as a miss.
    record->uploaded = device != nullptr ? 1 : 0;
    return record;
}

// The drain's snapshot, write-locked: a copy of the newest published one, the
// newest when it is not published yet, or a new empty one.
CacheSnapshot* HandleRegistry_NewSnapshot(BatchDataCache* cache) {
    // New snapshots are appended, so the last one is the newest.
    CacheSnapshot* newest =
        cache->snapshots.count != 0 ? cache->snapshots[cache->snapshots.count - 1] : nullptr;
    if (newest != nullptr && newest->valid.load(std::memory_order_acquire) == 0) {
        RwLock64_WriteLock(&newest->lock);
        return newest;
    }
    // A published snapshot may have readers, so it is copied and not extended. The lock is taken
    // before the snapshot joins the list, and the caller has to unlock it after publishing.
    auto* fresh = new CacheSnapshot();
    RwLock64_WriteLock(&fresh->lock);
    if (newest != nullptr) {
        RwLock64_ReadLock(&newest->lock);
        // Only the pointers are copied, so both snapshots now share the same records.
        for (auto& bucket : newest->records) fresh->records.FindOrInsert(bucket.key, bucket.value);
        RwLock64_ReadUnlock(&newest->lock);
    }
    LabeledArray_PushBack(cache->snapshots, fresh);
    return fresh;
}

void FreeFilters(BatchDataCache* cache) {
    for (RemovedBatchFilter& filter : cache->filters)
        if (filter.bits != nullptr) MemoryLabel_Release(filter.bits, kFilterLabel, __FILE__, __LINE__);
    cache->filters.count = 0;
}

}  // namespace

bool RemovedBatchFilter_Contains(const RemovedBatchFilter& filter, uint32_t batch) {
    // The range test also keeps the subtraction below from wrapping for a batch under lowest.
    if (filter.count == 0 || filter.bits == nullptr || batch < filter.lowest || batch > filter.highest)
        return false;
    // With lowest 5, batch 69 is bit 64, the first bit of the second word.
    const uint32_t bit = batch - filter.lowest;
    return (filter.bits[bit / 64] >> (bit % 64) & 1u) != 0;
}

BatchDataCache* BatchDataCache_Create() {
    auto* cache = new BatchDataCache();
    LabeledArray_Init(cache->snapshots, kRecordLabel);
    LabeledArray_Init(cache->filters, kFilterLabel);
    LabeledArray_Init(cache->stale, kFilterLabel);
    LabeledArray_Init(cache->pool, kFilterLabel);
    // A CacheSnapshot starts unpublished and workers skip it until valid is 1. The registry's own
    // cache is readable from the start, even while empty.
    cache->cache.valid.store(1);
    return cache;
}

void BatchDataCache_Destroy(BatchDataCache* cache) {
    if (cache == nullptr) return;
    for (WorkerOutput* output = DetachOutputs(&cache->outputs); output != nullptr;) {
        WorkerOutput* next = output->next;
        FreeOutput(output);
        output = next;
    }
    for (WorkerOutput* output : cache->pool) FreeOutput(output);
    LabeledArray_FreeAndReset(cache->pool);
    // Records appear in several snapshots; the newest holds every one of them.
    if (cache->snapshots.count != 0)
        for (auto& bucket : cache->snapshots[cache->snapshots.count - 1]->records) FreeRecord(bucket.value);
    // The records are already freed through the newest snapshot, so only the maps go here. A merge
    // empties the snapshot list, so no record freed above turns up again in the cache or the stale
    // list.
    for (CacheSnapshot* snapshot : cache->snapshots) delete snapshot;
    LabeledArray_FreeAndReset(cache->snapshots);
    for (auto& bucket : cache->cache.records) FreeRecord(bucket.value);
    for (BatchDataRecord* record : cache->stale) FreeRecord(record);
    LabeledArray_FreeAndReset(cache->stale);
    FreeFilters(cache);
    LabeledArray_FreeAndReset(cache->filters);
    delete cache;
}

// Hands out a pooled or new output together with a read lock that outlives this call. The output
// must be pushed and drained, otherwise the next writer of the cache waits for it.
WorkerOutput* HandleRegistry_AcquireOutput(HandleRegistry* registry) {
    BatchDataCache* cache = registry->batchCache;
    WorkerOutput* output = nullptr;
    RemovedBatchFilter filter;
    {
        FutexMutexLock lock(cache->poolLock);
        if (cache->pool.count != 0) {
            output = cache->pool[cache->pool.count - 1];
            --cache->pool.count;
        }
        // Copied under the lock that HandleRegistry_PublishRemovedFilter writes it under, so
        // count, range and bits belong together.
        filter = cache->current;
    }
    if (output == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(WorkerOutput), alignof(WorkerOutput), kRecordLabel,
                                            __FILE__, __LINE__);
        output = new (memory) WorkerOutput();
    }
    output->filter = filter;
    // Workers read the registry's own cache; snapshots are the main thread's
    // until they are merged into it.
    CacheSnapshot* reads = &cache->cache;
    RwLock64_ReadLock(&reads->lock);
    reads->holders.fetch_add(1, std::memory_order_relaxed);
    output->reads = reads;
    return output;
}

// The push hands the output and its read lock to the drain, which may reset and pool it at once,
// so the worker must not touch it afterwards.
void HandleRegistry_PushOutput(HandleRegistry* registry, WorkerOutput* output) {
    LockFreeStack_Push(&registry->batchCache->outputs, output);
}

// A removed batch, an unpublished cache, an absent key and a record not uploaded all count as
// misses. A record that is returned stays in place while the output holds its read lock, since
// merging and clearing need the write lock.
const BatchDataRecord* HandleRegistry_WorkerLookup(WorkerOutput* output, uint32_t batch, uint32_t variant,
                                                   const BatchDataRequest& request) {
    const uint64_t key = BatchDataKey(batch, variant);
    if (!RemovedBatchFilter_Contains(output->filter, batch) && output->reads != nullptr &&
        output->reads->valid.load(std::memory_order_acquire) == 1) {
        auto* found = output->reads->records.Find(key);
        if (found != output->reads->records.End() && found->value->uploaded != 0) return found->value;
    }
    auto result = output->requests.FindOrInsert(key);
    // The first request for a key wins; later ones in the same output are ignored, even with other
    // key lists.
    if (result.inserted) {
        void* memory = MemoryLabel_Allocate(sizeof(OwnedBatchRequest), alignof(OwnedBatchRequest),
                                            kRecordLabel, __FILE__, __LINE__);
        auto* owned = new (memory) OwnedBatchRequest();
        for (int i = 0; i < 3; ++i) {
            LabeledArray_Init(owned->keys[i], kRecordLabel);
            // A negative count is taken as 0, and a null key pointer leaves the array empty, so
            // the record gets no data in that slot.
            const int32_t count = std::max(request.keyCounts[i], 0);
            if (count > 0 && request.keys[i] != nullptr)
                LabeledArray_AssignRange(owned->keys[i], request.keys[i], request.keys[i] + count);
        }
        result.bucket->value = owned;
    }
    return nullptr;
}

// Takes the whole stack, builds what is missing and returns every output to the pool. A call made
// while another drain runs returns at once, without waiting for it.
void HandleRegistry_DrainWorkerOutputs(HandleRegistry* registry) {
    BatchDataCache* cache = registry->batchCache;
    if (cache->draining.exchange(1, std::memory_order_acquire) != 0) return;  // another drain runs
    WorkerOutput* output = DetachOutputs(&cache->outputs);
    CacheSnapshot* snapshot = nullptr;
    while (output != nullptr) {
        // Read now because ResetOutput clears the link, and a worker may take the output as soon
        // as it is in the pool.
        WorkerOutput* next = output->next;
        for (auto& bucket : output->requests) {
            // Made only at the first request, so a drain without misses publishes nothing.
            if (snapshot == nullptr) snapshot = HandleRegistry_NewSnapshot(cache);
            // Tested before the insert because the argument BuildRecord would already have
            // allocated and uploaded a record. When two workers miss the same key, one record is
            // built; keys copied from an earlier snapshot are not built again.
            if (snapshot->records.Find(bucket.key) != snapshot->records.End()) continue;
            snapshot->records.FindOrInsert(bucket.key, BuildRecord(registry, bucket.key, *bucket.value));
        }
        if (CacheSnapshot* reads = output->reads; reads != nullptr) {
            // Gives back what HandleRegistry_AcquireOutput took, perhaps on another thread. The
            // count drops while the lock is still held.
            reads->holders.fetch_sub(1, std::memory_order_relaxed);
            RwLock64_ReadUnlock(&reads->lock);
        }
        ResetOutput(output);
        {
            FutexMutexLock lock(cache->poolLock);
            LabeledArray_PushBack(cache->pool, output);
        }
        output = next;
    }
    if (snapshot != nullptr) {
        // Published only once every record is in the map, and before the write lock opens the
        // snapshot to readers.
        snapshot->valid.store(1, std::memory_order_release);
        RwLock64_WriteUnlock(&snapshot->lock);
    }
    cache->draining.store(0, std::memory_order_release);
}

void HandleRegistry_DrainAll() {
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void*) { HandleRegistry_DrainWorkerOutputs(registry); }, nullptr);
}

// Merges the newest snapshot into the cache under the cache's write lock. Data that is out of date
// or duplicated goes to the stale list, where it lives until HandleRegistry_FreeStaleRecords.
void HandleRegistry_FlushDeferred(HandleRegistry* registry) {
    BatchDataCache* cache = registry->batchCache;
    // Outputs hold read locks on the cache: they go first (their worker
    // jobs have finished by now).
    HandleRegistry_DrainWorkerOutputs(registry);
    HandleRegistryBatchSets& sets = registry->batchSets;
    // Waits for every remaining read lock, including one held by an output that has not been
    // pushed yet.
    RwLock64_WriteLock(&cache->cache.lock);
    cache->cache.valid.store(0, std::memory_order_release);
    {
        FutexMutexLock lock(sets.lock);
        // Data of removed and of re-added batches is out of date.
        for (auto& bucket : cache->cache.records) {
            const uint32_t batch = BatchDataKey_Batch(bucket.key);
            if (sets.removed.Find(batch) == sets.removed.End() && sets.added.Find(batch) == sets.added.End())
                continue;
            LabeledArray_PushBack(cache->stale, bucket.value);
            cache->cache.records.EraseBucket(&bucket);
        }
        // Cleared once the old data is out, so that records built for these batches from now on
        // survive the next merge.
        sets.added.Clear();
    }
    FreeFilters(cache);
    if (cache->snapshots.count != 0) {
        // Each snapshot starts as a copy of the one before it, so the newest alone covers them
        // all.
        CacheSnapshot* newest = cache->snapshots[cache->snapshots.count - 1];
        FutexMutexLock lock(sets.lock);
        for (auto& bucket : newest->records) {
            const bool removed = sets.removed.Find(BatchDataKey_Batch(bucket.key)) != sets.removed.End();
            // If the cache already has the key, its record stays and the snapshot's goes stale, so
            // no record is lost or owned twice.
            if (removed || cache->cache.records.Find(bucket.key) != cache->cache.records.End())
                LabeledArray_PushBack(cache->stale, bucket.value);
            else
                cache->cache.records.FindOrInsert(bucket.key, bucket.value);
        }
    }
    // Holders read a snapshot under its read lock; taking the write lock
    // waits out the last of them, so a held snapshot is never freed even by
    // a caller that did not also lock the cache.
    for (CacheSnapshot* snapshot : cache->snapshots) {
        RwLock64_WriteLock(&snapshot->lock);
        RwLock64_WriteUnlock(&snapshot->lock);
        delete snapshot;
    }
    cache->snapshots.count = 0;
    cache->cache.valid.store(1, std::memory_order_release);
    RwLock64_WriteUnlock(&cache->cache.lock);
}

void HandleRegistry_PublishRemovedFilter() {
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void*) {
            BatchDataCache* cache = registry->batchCache;
            HandleRegistryBatchSets& sets = registry->batchSets;
            RemovedBatchFilter current{0, 0, 0, nullptr};
            {
                FutexMutexLock lock(sets.lock);
                const uint32_t newestCount =
                    cache->filters.count != 0 ? cache->filters[cache->filters.count - 1].count : 0;
                if (sets.removed.count != 0 && sets.removed.count != newestCount) {
                    // The bits span the range from lowest to highest, so both bounds must enclose
                    // every removed handle. For 5 to 70 that is 66 bits, and (66 + 63) / 64 gives
                    // 2 words; handle 70 is bit 65, in the second word.
                    const uint32_t bitCount = sets.removedHighest - sets.removedLowest + 1;
                    const size_t words = (size_t{bitCount} + 63) / 64;
                    auto* bits = static_cast<uint64_t*>(
                        MemoryLabel_Allocate(words * 8, 8, kFilterLabel, __FILE__, __LINE__));
                    std::memset(bits, 0, words * 8);
                    for (auto& bucket : sets.removed) {
                        const uint32_t bit = bucket.key - sets.removedLowest;
                        bits[bit / 64] |= uint64_t{1} << (bit % 64);
                    }
                    current = {sets.removed.count, sets.removedLowest, sets.removedHighest, bits};
                    // The list entry owns the bits; the copies in current and in the outputs share
                    // the pointer.
                    LabeledArray_PushBack(cache->filters, current);
                }
            }
            // The lock on the sets has been released by now, so the two are never nested. Outputs
            // already handed out keep the filter they were given.
            FutexMutexLock lock(cache->poolLock);
            cache->current = current;
        },
        nullptr);
}

// Waits for outputs that still read the cache, so they have to be drained first. Snapshots are
// left alone, and the next merge can still bring their records in.
void HandleRegistry_ClearBatchCache(HandleRegistry* registry) {
    BatchDataCache* cache = registry->batchCache;
    RwLock64_WriteLock(&cache->cache.lock);
    for (auto& bucket : cache->cache.records) LabeledArray_PushBack(cache->stale, bucket.value);
    cache->cache.records.Clear();
    RwLock64_WriteUnlock(&cache->cache.lock);
}

// No lock is taken. The listed records have already left the cache and the snapshots, so new
// lookups cannot find them, but pointers obtained earlier must be out of use.
void HandleRegistry_FreeStaleRecords(HandleRegistry* registry) {
    BatchDataCache* cache = registry->batchCache;
    if (cache == nullptr) return;
    for (BatchDataRecord* record : cache->stale) FreeRecord(record);
    cache->stale.count = 0;
}

// Looks without a lock and does not test uploaded, so unlike the worker lookup it also returns a
// record whose values are still in its arrays. Records waiting in a snapshot are not found.
const BatchDataRecord* HandleRegistry_CachedRecord(HandleRegistry* registry, uint32_t batch,
                                                   uint32_t variant) {
    BatchRecordMap& records = registry->batchCache->cache.records;
    auto* found = records.Find(BatchDataKey(batch, variant));
    return found == records.End() ? nullptr : found->value;
}

}  // namespace orrery
