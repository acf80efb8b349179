// The main pass with its draw jobs on several threads at once: the jobs
// share the pass record and the global shader state.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/temporary_target_pool.h"
#include "objects/identity/engine_object.h"
#include "render/device/render_device_state.h"
#include "render/lighting/light_settings.h"
#include "render/passes/main_pass.h"
#include "render/state/shader_globals.h"

namespace orrery {
namespace {

// Runs every job on a thread of its own, each drawing through a device of
// its own, as a device with parallel command recording does.
class ThreadedJobsDevice : public RecordingGraphicsDevice {
public:
    void RunRenderJobs(int32_t jobCount, RenderJobCallback callback, RenderJobRecord* const* jobs,
                       void* userData, const JobFence*) override {
        contexts_.clear();
        for (int32_t j = 0; j < jobCount; ++j) contexts_.push_back(std::make_unique<RecordingGraphicsDevice>());
        std::vector<std::thread> threads;
        for (int32_t j = 0; j < jobCount; ++j) {
            jobs[j]->deviceContext = contexts_[uint64_t(j)].get();
            threads.emplace_back([=] { callback(jobs[j], userData); });
        }
        for (auto& thread : threads) thread.join();
        ++runs;
    }
    int runs = 0;

private:
    std::vector<std::unique_ptr<RecordingGraphicsDevice>> contexts_;
};

std::atomic<uint32_t> g_draws{0};
void CountDraw(DrawItemList*, uint32_t, int32_t, uint32_t) { g_draws.fetch_add(1); }

bool OneLight(uint32_t record, MainPassObjectLights* out, void*) {
    out->lightCount = 1 + int32_t(record % 2);  // every other record has a vertex light
    out->pixelCount = 1;
    out->lights[0] = out->lights[1] = 0;
    out->factors[0] = out->factors[1] = 1.0f;
    out->mainLight = -1;
    out->shadowedLight = -1;
    return true;
}

TEST(MainPassThreads, JobsOnManyThreadsKeepTheirKeywordsApartAndPublishTheLastJobs) {
    IdentityTables_Init();
    ThreadedJobsDevice device;
    device.SetMaxRenderJobs(8);
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderDeviceState_Reset();
    auto light = std::make_unique<LightSettings>();
    light->range = 5.0f;
    MainPassLight lights[1] = {{nullptr, nullptr, light.get()}};

    DrawItemList list;
    LabeledArray_Init(list.items, 1);
    std::vector<PassDrawRecord> records;
    constexpr uint32_t kRecords = 400;
    for (uint32_t r = 0; r < kRecords; ++r) {
        DrawItem item{};
        item.drawCallback = CountDraw;
        item.probeIndex = 0xFFFF;
        LabeledArray_PushBack(list.items, item);
        records.push_back({int32_t(r), 0, 1.0f, 0, 1000 + r});
    }
    MainPassInput input;
    input.list = &list;
    input.records = records.data();
    input.recordCount = kRecords;
    input.lights = lights;
    input.lightCount = 1;
    input.services = {OneLight, nullptr, nullptr};

    // What one job, one record after another, leaves in the mask.
    KeywordMask* mask = ShaderGlobals_Get()->keywords;
    *mask = 0;
    input.flags = kMainPassOneJob;
    MainPass_Release(MainPass_Prepare(input));
    const KeywordMask sequential = *mask;

    *mask = 0;
    g_draws = 0;
    input.flags = 0;
    MainPassRecord* pass = MainPass_Prepare(input);
    EXPECT_EQ(device.runs, 2);  // one per pass: the transparent range is empty
    EXPECT_EQ(pass->undrawn, 0u);
    EXPECT_EQ(g_draws.load(), kRecords);
    EXPECT_EQ(*mask, sequential);
    MainPass_Release(pass);

    LabeledArray_FreeAndReset(list.items);
    TemporaryTargetPool_Clear();
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
