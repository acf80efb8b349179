/*
 * Eight threads post usages and variants to one catalog while the main thread keeps running device
 * frames, and the catalog's totals are then compared with what was posted. The keys and variants
 * are set up before a thread starts, so the threads contend only over posting and draining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "render/catalog/pipeline_state_catalog.h"

namespace orrery {
namespace {

// Render threads post variant and usage requests while the device frame
// drains them on the main thread: every distinct usage arrives exactly once
// and no request is lost or freed twice.
TEST(PassStateCollectionThreads, ProducersPostWhileTheFrameCallbackDrains) {
    constexpr int kProducers = 8;
    constexpr int kUsagesEach = 400;
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    PipelineStateCatalog* collection = PipelineStateCatalog_Create(300);
    Shader shader(300);
    shader.name = "Threads";
    std::vector<VariantKey> keys;
    // Pass index p gives each producer a key of its own.
    for (int p = 0; p < kProducers; ++p) {
        keys.push_back(VariantKey_Compute(shader, p, 0, "", 0));
        ASSERT_TRUE(PassStateCollection_AddVariant(collection, keys.back(), shader, p, 0, "", 0));
    }
    ASSERT_TRUE(PassStateCollection_StartRecording(collection, &device, "Threads"));

    RenderPassDesc pass;
    RenderPassDesc_Init(&pass);
    RenderStateDesc state;
    RenderStateBlock_Init(&state);
    const VertexLayoutDesc layout{};
    std::atomic<int> running{kProducers};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kUsagesEach; ++i) {
                PipelineDrawValues values{};
                // A different value per iteration keeps the 400 usages of one key distinct.
                values.valueE = i;
                PassStateCollection_PostUsage(collection, keys[p], layout, pass, state, values);
                // Posts at i = 0, 50, ... 350, eight repeats per thread of a variant already
                // added.
                if (i % 50 == 0) PassStateCollection_PostVariant(collection, keys[p], &shader, p, 0, "", 0);
            }
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) {
        device.BeginFrame();
        device.EndFrame();
    }
    for (std::thread& t : producers) t.join();
    // Picks up requests posted after the loop's last frame.
    device.BeginFrame();
    device.EndFrame();

    EXPECT_EQ(collection->passes.count, static_cast<uint32_t>(kProducers));
    // 8 * 400 = 3200.
    EXPECT_EQ(PassStateCollection_TotalUsages(collection), uint64_t{kProducers} * kUsagesEach);
    EXPECT_EQ(collection->renderStates.count, 1u);
    PassStateCollection_StopFrameCallback();
    PipelineStateCatalog_Destroy(collection);
    // The device lives on this stack, so it must stop being the current one before returning.
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
