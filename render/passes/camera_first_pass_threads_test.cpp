// The first pass's jobs of two cameras on many threads at once, while the
// render thread writes the globals it owns: each job writes only its own
// device context's block and tests its own keyword mask.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "gfx/device/recording_device.h"
#include "render/loop/render_loop_test_support.h"
#include "render/passes/camera_first_pass.h"
#include "render/state/builtin_value_writers.h"
#include "render/state/shader_globals.h"

namespace orrery {
namespace {

// One item list is shared by the pipelines of both cameras. The jobs only read it, so it is filled
// completely before a thread starts.
class FirstPassThreads : public testing::RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        previous = SetGraphicsDevice(&device);
        LabeledArray_Init(list.items, 1);
        for (uint32_t i = 0; i < kItems; ++i) {
            DrawItem item{};
            LabeledArray_PushBack(list.items, item);
            fields.push_back(DrawItemPassFields{});
        }
        items.list = &list;
        items.fields = fields.data();
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(list.items);
        SetGraphicsDevice(previous);
        RenderLoopFixture::TearDown();
    }
    // Builds a pipeline with its own entries and camera state over the shared items. The camera
    // vectors are filled with a single number, so the two cameras publish different values. The
    // caller owns the reference and must release it.
    CameraPassPipeline* NewPipeline(Camera* camera, float vector) {
        auto* pipeline =
            new (MemoryLabel_Allocate(sizeof(CameraPassPipeline), alignof(CameraPassPipeline), kPipelineLabel,
                                      __FILE__, __LINE__)) CameraPassPipeline(camera, &items);
        for (uint32_t i = 0; i < kItems; ++i) {
            PassDrawRecord record{static_cast<int32_t>(i), 0, 1.0f, 0, 0};
            PipelineItems_Collect(&pipeline->entries, &record, 1);
        }
        for (auto& v : pipeline->cameraVectors) std::fill(std::begin(v), std::end(v), vector);
        return pipeline;
    }

    static constexpr uint32_t kItems = 64;
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    PassItemList items;
    std::vector<DrawItemPassFields> fields;
};

// Eight jobs, four for each camera, run on a thread each while this thread keeps changing global
// state. The test is most useful under a thread checker, since a data race need not alter the
// values compared at the end.
TEST_F(FirstPassThreads, JobsOfTwoCamerasBesideTheRenderThreadsProbeVolumePass) {
    CameraPassPipeline* pipelines[2] = {NewPipeline(camera, 1.0f), NewPipeline(AddCamera(), 2.0f)};
    constexpr uint32_t kJobsPerCamera = 4;
    std::vector<std::unique_ptr<RecordingGraphicsDevice>> contexts;
    std::vector<FirstPassJob*> jobs;
    std::vector<CameraPassPipeline*> owners;
    for (CameraPassPipeline* pipeline : pipelines) {
        for (uint32_t k = 0; k < kJobsPerCamera; ++k) {
            void* memory = MemoryLabel_Allocate(sizeof(FirstPassJob), alignof(FirstPassJob), kPipelineLabel,
                                                __FILE__, __LINE__);
            auto* job = new (memory) FirstPassJob(PassDrawState(kPipelineLabel), pipeline->cameraState);
            // Half-open ranges that meet without overlap: with 64 items and 4 jobs they are 0 to
            // 16, 16 to 32, 32 to 48 and 48 to 64.
            job->firstItem = k * kItems / kJobsPerCamera;
            job->endItem = (k + 1) * kItems / kJobsPerCamera;
            // A separate device for each job gives each its own constant block. The vector of
            // owners must outlive the threads, because a job holds only the raw pointer.
            contexts.push_back(std::make_unique<RecordingGraphicsDevice>());
            job->deviceContext = contexts.back().get();
            // Made on the same device that will apply it, so that the handle belongs to that
            // device.
            job->stencilState = contexts.back()->CreateStencilState(kFirstPassStencilBytes);
            jobs.push_back(job);
            owners.push_back(pipeline);
        }
    }

    std::vector<std::thread> threads;
    // The job and pipeline pointers are captured by value, as j changes while earlier threads are
    // already running.
    for (size_t j = 0; j < jobs.size(); ++j)
        threads.emplace_back([job = jobs[j], pipeline = owners[j]] {
            // Repeating the job keeps the threads busy long enough to overlap with the writes
            // below. A job is only ever run by its own thread, so its mutable state is not shared.
            for (int round = 0; round < 20; ++round) FirstPass_DrawItem(job, pipeline);
        });
    // Meanwhile the render thread writes what it owns: the global sheet's
    // camera vectors, the device block's probe-volume slots, the keyword mask.
    ShaderGlobals* globals = ShaderGlobals_Get();
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 2; ++i)
            GlobalProperties_SetVector(globals, kPipelineCameraVectorIds[i], pipelines[round % 2]->cameraVectors[i]);
        ProbeVolumeScope scope;
        ProbeVolumeSlots_ApplyDefaults(&scope, pipelines[0], nullptr);
        KeywordMask_Set(globals, 5, (round & 1) != 0);
    }
    // All threads must have ended before their blocks are read and the jobs and pipelines
    // released.
    for (std::thread& thread : threads) thread.join();

    for (size_t j = 0; j < jobs.size(); ++j)
        EXPECT_EQ(contexts[j]->GetGlobalConstantBlock()->dirty, 1) << "job " << j << " wrote its own block";
    for (FirstPassJob* job : jobs) RefCounted_Release(&job->refHeader);
    for (CameraPassPipeline* pipeline : pipelines) RefCounted_Release(&pipeline->refHeader);
}

}  // namespace
}  // namespace orrery
