// Many workers take outputs, ask for batch data and push their outputs at
// once; after they finish, one drain and merge hold every key asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/registry/batch_data_cache.h"
#include "gfx/registry/handle_registry.h"

namespace orrery {
namespace {

// One registry holding one batch, on the recording device.
struct BatchCacheThreads : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    HandleRegistry* registry = HandleRegistry_Create(nullptr, 0);
    const BatchPair pairs[1] = {{1, 11}};
    uint32_t batch = 0;
    const int32_t keys[1] = {1};
    const BatchDataRequest request{{1, 0, 0}, {keys, nullptr, nullptr}};

    BatchCacheThreads() { HandleRegistry_AddBatch(registry, &batch, pairs, 1, 0, 0, 0); }
    ~BatchCacheThreads() override {
        HandleRegistry_Destroy(registry);
        SetGraphicsDevice(previous);
    }
};

TEST_F(BatchCacheThreads, ConcurrentWorkerOutputsAreAllDrained) {
    constexpr uint32_t kThreads = 8, kOutputsPerThread = 50;
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (uint32_t i = 0; i < kOutputsPerThread; ++i) {
                WorkerOutput* output = HandleRegistry_AcquireOutput(registry);
                HandleRegistry_WorkerLookup(output, batch, t * kOutputsPerThread + i, request);
                HandleRegistry_PushOutput(registry, output);
            }
        });
    for (std::thread& w : workers) w.join();
    HandleRegistry_FlushDeferred(registry);
    for (uint32_t variant = 0; variant < kThreads * kOutputsPerThread; ++variant) {
        const BatchDataRecord* record = HandleRegistry_CachedRecord(registry, batch, variant);
        ASSERT_NE(record, nullptr) << variant;
        EXPECT_EQ(record->counts[0], 1);
    }
}

// A snapshot held by a reader that did not lock the cache is not freed under
// it: the merge waits for the holder to let go.
TEST_F(BatchCacheThreads, MergeFreesAHeldSnapshotOnlyAfterItsHolderLetsGo) {
    WorkerOutput* output = HandleRegistry_AcquireOutput(registry);
    HandleRegistry_WorkerLookup(output, batch, 0, request);
    HandleRegistry_PushOutput(registry, output);
    HandleRegistry_DrainWorkerOutputs(registry);
    ASSERT_EQ(registry->batchCache->snapshots.count, 1u);
    CacheSnapshot* held = registry->batchCache->snapshots[0];
    RwLock64_ReadLock(&held->lock);
    held->holders.fetch_add(1);

    std::atomic<bool> merged{false};
    std::thread merge([&] {
        HandleRegistry_FlushDeferred(registry);
        merged = true;
    });
    // Until the merge either finishes or queues as a writer on the snapshot.
    while (!merged && RwLock64_Writers(held->lock.state.load()) == 0) std::this_thread::yield();
    const bool freedWhileHeld = merged;
    EXPECT_FALSE(freedWhileHeld);
    if (!freedWhileHeld) {
        held->holders.fetch_sub(1);
        RwLock64_ReadUnlock(&held->lock);
    }
    merge.join();
    EXPECT_NE(HandleRegistry_CachedRecord(registry, batch, 0), nullptr);
}

}  // namespace
}  // namespace orrery
