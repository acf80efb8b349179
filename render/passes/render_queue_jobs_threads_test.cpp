/*
 * Runs the renderer filter twice over the same 20,000 renderers, first as a single call and then
 * as a group of 16 items on 8 workers, and compares the results. The single run is the reference,
 * as its output order is fixed. The group's lists are sorted by id first, because its chunks land
 * in whatever order the workers finish them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/passes/render_queue_jobs.h"
#include "render/passes/render_queue_jobs_test_support.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

using namespace ::orrery::testing;

// Many workers share the cursors, the lock and the shared set; the kept
// renderers, dropped ids and material ids must equal a one-job run's (as
// sets: chunks interleave), and each chunk's kept renderers stay in order.
TEST(RenderQueueJobsThreads, ChunkedFilterOnManyWorkersMatchesOneJob) {
    // Makes 313 chunks, the last one half full, so the workers have many chances to meet at the
    // cursors and the lock.
    constexpr uint32_t n = 20000;
    FilterFixtureData data(n);

    FilterJobShared single;
    single.camera = &data.camera;
    std::vector<RenderQueueRenderer*> singleOut(n);
    RendererFilterJob one;
    PrepareJob(one, data.input.data(), n, singleOut.data(), &single);
    RendererFilterJob_Run(&one);

    JobSystem* system = JobSystem_Create(8);
    FilterJobShared shared;
    shared.camera = &data.camera;
    std::vector<RenderQueueRenderer*> out(n);
    RendererFilterJob job;
    PrepareJob(job, data.input.data(), n, out.data(), &shared);
    // All 16 items get the same job record and draw chunks from it until none are left.
    const JobFence fence = JobQueue_ScheduleGroup(system, RendererFilterJob_Item, &job, 16, nullptr, nullptr);
    JobFence_Wait(system, fence, 1);
    JobSystem_Destroy(system);

    ASSERT_EQ(job.outputCursor.load(), one.outputCursor.load());
    out.resize(job.outputCursor.load());
    singleOut.resize(one.outputCursor.load());
    auto byId = [](const RenderQueueRenderer* a, const RenderQueueRenderer* b) {
        return a->instanceId < b->instanceId;
    };
    std::vector<RenderQueueRenderer*> sorted = out;
    std::sort(sorted.begin(), sorted.end(), byId);
    // The reference needs no sorting: one caller takes the chunks in turn and the input is in id
    // order.
    EXPECT_EQ(sorted, singleOut);
    std::vector<int32_t> dropped(shared.droppedIds.begin(), shared.droppedIds.end());
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, std::vector<int32_t>(single.droppedIds.begin(), single.droppedIds.end()));
    // Equal counts, with every reference key found below, mean equal sets.
    EXPECT_EQ(shared.materialIds.count, single.materialIds.count);
    for (const auto& b : single.materialIds)
        EXPECT_NE(shared.materialIds.Find(b.key), shared.materialIds.End());
    // Each run clears a hidden renderer once, which makes 2; a chunk handed out twice would show
    // as a higher count.
    for (const auto& r : data.renderers) EXPECT_EQ(r->cleared, (r->instanceId - 1) % 3 == 0 ? 2 : 0);
    LabeledArray_FreeAndReset(shared.droppedIds);
    LabeledArray_FreeAndReset(single.droppedIds);
}

}  // namespace
}  // namespace orrery
