// Batch data through the worker path: a miss becomes a request, the drain
// builds and uploads the record, the merge makes it visible to the next
// worker; removed batches never reach the cache and removed filters hide
// them from workers. The threads test pushes outputs from many workers.
#include "gfx/registry/batch_data_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/registry/handle_registry.h"

namespace orrery {
namespace {

struct BatchCacheTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    HandleRegistry* registry = HandleRegistry_Create(nullptr, 0);
    const BatchPair pairs[3] = {{4, 40}, {-1, 10}, {9, 90}};
    const int32_t keys[3] = {9, 5, -1};  // 5 has no pair: 0
    const BatchDataRequest request{{3, 1, 0}, {keys, keys, nullptr}};
    uint32_t batch = 0;

    BatchCacheTest() { HandleRegistry_AddBatch(registry, &batch, pairs, 3, 0, 0, 0); }
    ~BatchCacheTest() override {
        HandleRegistry_Destroy(registry);
        SetGraphicsDevice(previous);
    }
    const BatchDataRecord* Ask(uint32_t variant) {
        WorkerOutput* output = HandleRegistry_AcquireOutput(registry);
        const BatchDataRecord* found = HandleRegistry_WorkerLookup(output, batch, variant, request);
        HandleRegistry_PushOutput(registry, output);
        return found;
    }
};

TEST_F(BatchCacheTest, AMissIsBuiltUploadedAndThenFound) {
    EXPECT_EQ(Ask(2), nullptr);
    HandleRegistry_DrainWorkerOutputs(registry);
    EXPECT_EQ(HandleRegistry_CachedRecord(registry, batch, 2), nullptr);  // in a snapshot until the merge
    const auto updates = device.Calls<device_call::UpdateBuffer>();
    ASSERT_EQ(updates.size(), 2u);  // two non-empty arrays
    EXPECT_EQ(ExpectCall<device_call::CreateBuffer>(device).usage, 0x200u);
    const std::vector<uint8_t>* bytes = device.BufferBytes(updates[0].buffer);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->size(), 12u);
    const uint32_t expected[3] = {90, 0, 10};  // the values of keys 9, 5 (no pair) and -1
    EXPECT_EQ(std::memcmp(bytes->data(), expected, 12), 0);

    HandleRegistry_FlushDeferred(registry);
    const BatchDataRecord* record = HandleRegistry_CachedRecord(registry, batch, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->uploaded, 1);
    EXPECT_EQ(record->counts[0], 3);
    EXPECT_EQ(record->counts[2], 0);
    EXPECT_EQ(Ask(2), record);
    EXPECT_EQ(Ask(3), nullptr);  // another variant is another key
    HandleRegistry_FlushDeferred(registry);
}

TEST_F(BatchCacheTest, ABatchAddedAndRemovedBetweenMergesNeverReachesTheCache) {
    uint32_t other = 0;
    HandleRegistry_AddBatch(registry, &other, pairs, 3, 0, 0, 0);
    WorkerOutput* output = HandleRegistry_AcquireOutput(registry);
    HandleRegistry_WorkerLookup(output, other, 0, request);
    HandleRegistry_PushOutput(registry, output);
    HandleRegistry_RemoveBatch(registry, other);
    HandleRegistry_FlushDeferred(registry);
    EXPECT_EQ(HandleRegistry_CachedRecord(registry, other, 0), nullptr);
    EXPECT_EQ(registry->batchCache->stale.count, 1u);
    HandleRegistry_ProcessReleases(registry);
    EXPECT_EQ(registry->batchCache->stale.count, 0u);
    ExpectCallCount<device_call::DestroyBuffer>(device, 2);
}

TEST_F(BatchCacheTest, RemovedFiltersHideBatchesFromWorkers) {
    Ask(0);
    HandleRegistry_FlushDeferred(registry);
    ASSERT_NE(HandleRegistry_CachedRecord(registry, batch, 0), nullptr);
    HandleRegistry_RemoveBatch(registry, batch);
    HandleRegistry_PublishRemovedFilter();
    WorkerOutput* output = HandleRegistry_AcquireOutput(registry);
    EXPECT_TRUE(RemovedBatchFilter_Contains(output->filter, batch));
    EXPECT_FALSE(RemovedBatchFilter_Contains(output->filter, batch + 1));
    EXPECT_EQ(HandleRegistry_WorkerLookup(output, batch, 0, request), nullptr);
    HandleRegistry_PushOutput(registry, output);
    HandleRegistry_FlushDeferred(registry);  // the removed batch's data goes stale
    EXPECT_EQ(HandleRegistry_CachedRecord(registry, batch, 0), nullptr);
}

// A capture must keep each registry's data readable for the jobs that got it:
// the merge may not free a snapshot under them, and their filter must not be
// the list entry the merge frees. Releasing gives every hold back.
TEST_F(BatchCacheTest, ACaptureHoldsEveryRegistryUntilItIsReleased) {
    HandleRegistry* other = HandleRegistry_Create(nullptr, 0);
    HandleRegistry* gone = HandleRegistry_Create(nullptr, 0);
    const int32_t gonePlace = gone->placeIndex;
    HandleRegistry_Destroy(gone);
    EXPECT_EQ(Ask(2), nullptr);
    HandleRegistry_DrainWorkerOutputs(registry);  // a published snapshot
    HandleRegistry_RemoveBatch(registry, batch);
    HandleRegistry_PublishRemovedFilter();
    BatchDataCache* cache = registry->batchCache;
    ASSERT_EQ(cache->snapshots.count, 1u);
    ASSERT_EQ(cache->filters.count, 1u);
    CacheSnapshot* snapshot = cache->snapshots[0];

    RegistryCapture* capture = HandleRegistry_CaptureAll();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->count, HandleRegistryList_PlaceCount());
    const uint32_t place = registry->placeIndex;
    EXPECT_EQ(capture->registries[place], registry);
    EXPECT_EQ(capture->snapshots[place], snapshot);
    EXPECT_EQ(capture->registries[gonePlace], nullptr);
    EXPECT_EQ(capture->snapshots[gonePlace], nullptr);
    EXPECT_EQ(capture->filters[gonePlace].count, 0u);
    EXPECT_EQ(capture->registries[other->placeIndex], other);
    EXPECT_EQ(capture->snapshots[other->placeIndex], nullptr);  // no snapshot, no filter
    EXPECT_EQ(capture->filters[other->placeIndex].bits, nullptr);
    for (CacheSnapshot* held : {&cache->cache, snapshot}) {
        EXPECT_EQ(held->holders.load(), 1);
        EXPECT_EQ(RwLock64_Readers(held->lock.state.load()), 1u);
    }
    const RemovedBatchFilter& copy = capture->filters[place];
    EXPECT_NE(copy.bits, cache->filters[0].bits);
    EXPECT_TRUE(RemovedBatchFilter_Contains(copy, batch));

    RegistryCapture_Release(capture);
    for (CacheSnapshot* held : {&cache->cache, snapshot}) {
        EXPECT_EQ(held->holders.load(), 0);
        EXPECT_EQ(held->lock.state.load(), 0u);
    }
    HandleRegistry_FlushDeferred(registry);  // would wait forever on a hold left behind
    HandleRegistry_Destroy(other);
    HandleRegistry_Destroy(registry);
    registry = nullptr;
    EXPECT_EQ(HandleRegistry_CaptureAll(), nullptr);  // no registry left
    RegistryCapture_Release(nullptr);
}

}  // namespace
}  // namespace orrery
