/*
 * Checks the filters, the job-count formula, the range split and id resolution against small
 * inputs whose results can be worked out by hand. The filter tests call the run functions directly
 * on the test's thread, which makes the output order predictable and lets them compare whole
 * lists. The id tests need the global identity tables, so they run in a fixture that sets these up
 * and tears them down around each test.
 */
#include "render/passes/render_queue_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <vector>

#include "objects/identity/identity_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "render/passes/render_queue_jobs_test_support.h"

namespace orrery {
namespace {

using namespace ::orrery::testing;

TEST(RenderQueueJobs, SwarPopulationCountAgreesWithTheStandardOne) {
    // The fixed seed makes a failing mask come up again on the next run.
    std::mt19937_64 random(99);
    for (uint64_t m : {0ull, ~0ull, 1ull, 1ull << 63, 0x8000000000000001ull})
        EXPECT_EQ(Mask64_PopCount(m), static_cast<uint32_t>(std::popcount(m)));
    for (int i = 0; i < 10000; ++i) {
        const uint64_t m = random() & random();  // denser and sparser masks
        ASSERT_EQ(Mask64_PopCount(m), static_cast<uint32_t>(std::popcount(m))) << std::hex << m;
    }
}

TEST(RenderQueueJobs, RendererFilterKeepsVisibleOnesInOrderAndGathersSideResults) {
    // Renderer i is dropped when i % 3 is 0: 22 of the 65 go (0, 3, ... 63) and 43 stay, with the
    // last kept one alone in the second chunk.
    FilterFixtureData data(65);  // two chunks
    FilterJobShared shared;
    shared.camera = &data.camera;
    std::vector<RenderQueueRenderer*> out(65);
    RendererFilterJob job;
    PrepareJob(job, data.input.data(), 65, out.data(), &shared);
    RendererFilterJob_Run(&job);

    std::vector<RenderQueueRenderer*> expected;
    std::vector<int32_t> dropped;
    // Ids start at 1, so instanceId - 1 is the input index. The void() gives both branches of the
    // conditional the same type.
    for (RenderQueueRenderer* r : data.input)
        ((r->instanceId - 1) % 3 != 0 ? (expected.push_back(r), void()) : dropped.push_back(r->instanceId));
    LabeledArray<RenderQueueRenderer*> kept;
    LabeledArray_Init(kept, 1);
    LabeledArray_AssignRange(kept, out.data(), out.data() + out.size());
    // kept starts with all 65 output slots; this cuts it to the 43 the job filled.
    FilterJob_SetOutputCount(&kept, &job);
    EXPECT_EQ(std::vector<RenderQueueRenderer*>(kept.begin(), kept.end()), expected);
    EXPECT_EQ(std::vector<int32_t>(shared.droppedIds.begin(), shared.droppedIds.end()), dropped);
    for (const auto& r : data.renderers) EXPECT_EQ(r->cleared, (r->instanceId - 1) % 3 == 0 ? 1 : 0);
    // Materials of kept renderers only: i % 7 and 100 + i % 5 over kept i.
    std::set<uint32_t> materials;
    for (const auto& b : shared.materialIds) materials.insert(b.key);
    EXPECT_EQ(materials, (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104}));
    LabeledArray_FreeAndReset(kept);
    LabeledArray_FreeAndReset(shared.droppedIds);
}

TEST(RenderQueueJobs, CullJobClassifiesRefinesAndDrops) {
    FilterFixtureData data(4);
    // Id 1 is classified 0 and the others 2. Of those, only id 2 has a lightmap slot, and it is
    // refined to state 3 * 10 = 30; ids 3 and 4 depend on the force byte.
    data.camera.classify = [](void*, const RenderQueueRenderer* r) { return r->instanceId == 1 ? 0 : 2; };
    data.camera.refine = [](void*, const RenderQueueRenderer*, int32_t slot) { return uint8_t(slot * 10); };
    data.input[1]->lightmapSlot = 3;
    FilterJobShared shared;
    shared.camera = &data.camera;
    std::vector<RenderQueueRenderer*> out(4);
    // Both passes append to the same dropped list. The unforced pass records 3 and 4 and the
    // forced one adds nothing, so the check after the loop sees each id once.
    for (uint8_t force : {0, 1}) {
        data.camera.forceByte = force;
        // A new job for each pass, since the cursors must start at 0.
        RendererFilterJob job;
        PrepareJob(job, data.input.data(), 4, out.data(), &shared);
        RendererCullJob_Run(&job);
        EXPECT_EQ(job.outputCursor.load(), force ? 4u : 2u);
        EXPECT_EQ(data.input[0]->state, 1);
        EXPECT_EQ(data.input[1]->state, 30);
    }
    EXPECT_EQ(std::vector<int32_t>(shared.droppedIds.begin(), shared.droppedIds.end()),
              (std::vector<int32_t>{3, 4}));
    LabeledArray_FreeAndReset(shared.droppedIds);
}

TEST(RenderQueueJobs, JobCountsFollowTheInputAndTheWorkers) {
    struct Case {
        uint32_t n, workers, jobs;
    };
    // The cases cross each limit: 128 to 129 inputs starts a second job, 3 workers cap at 2 * 3 +
    // 2 = 8, and 100 workers would allow 202 but stop at 16.
    const Case cases[] = {{0, 4, 0},    {1, 4, 1},    {100, 0, 1},   {128, 3, 1},      {129, 3, 2},
                          {1000, 3, 8}, {5000, 3, 8}, {5000, 7, 16}, {100000, 100, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(RenderQueue_JobCount(c.n, c.workers), c.jobs) << c.n << " " << c.workers;
}

TEST(RenderQueueJobs, RangesCoverLargeInputsWithoutOverflow) {
    // (k + 1) x (n << 16) no longer fits 32 bits here; the ranges must still
    // tile the input exactly.
    for (uint32_t n : {17u, 4370u, 5000u, 1000000u}) {
        // With 17 inputs the first fifteen ranges hold one element each and the last holds two,
        // from 15 to 17.
        JobRange ranges[16];
        ASSERT_EQ(JobRanges_SplitEven(ranges, n, 16), 16u);
        uint32_t next = 0;
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_EQ(ranges[k].start, next);
            EXPECT_EQ(ranges[k].start + uint32_t(ranges[k].count),
                      k == 15 ? n : uint32_t(uint64_t(k + 1) * n / 16));
            next += uint32_t(ranges[k].count);
        }
        EXPECT_EQ(next, n);
    }
}

class IdResolution : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        InstanceIdCounter = 0;
    }
    void TearDown() override {
        // Objects go first, while the identity tables still exist.
        for (EngineObject* o : objects) Object_Destroy(o);
        IdentityTables_Shutdown();
    }
    std::vector<EngineObject*> objects;
};

TEST_F(IdResolution, IdsResolveToObjectsOfTheClassRangeOnly) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 6000; ++i) {
        TestObject* o = MakeObject(i % 3 == 0 ? &g_sound : &g_circle);
        Object_RegisterNewInstance(o);
        objects.push_back(o);
        ids.push_back(o->instanceId);
    }
    ids.push_back(12345);  // resolves to nothing
    // 6001 ids on 7 workers give min(47, 16, 16) = 16 ranges.
    JobSystem* system = JobSystem_Create(7);
    // The null system takes the other path, where the calling thread runs the ranges itself, and
    // must give the same result.
    for (JobSystem* s : {system, static_cast<JobSystem*>(nullptr)}) {
        // Slots start as a non-null dummy, so one that is never written cannot pass for a null
        // result.
        std::vector<EngineObject*> out(ids.size(), reinterpret_cast<EngineObject*>(1));
        // The Shape range: Shape and Circle, not Sound.
        IdsToObjects_Run(s, ids.data(), static_cast<uint32_t>(ids.size()), ClassRange{1, 2}, out.data());
        for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(out[i], i % 3 == 0 ? nullptr : objects[i]) << i;
        EXPECT_EQ(out.back(), nullptr);
    }
    JobSystem_Destroy(system);
}

TEST_F(IdResolution, IdFilterPairsIdsWithTheirIndexAndKeepsTheUnresolved) {
    TestObject* a = MakeObject();
    TestObject* b = MakeObject();
    for (TestObject* o : {a, b}) {
        Object_RegisterNewInstance(o);
        objects.push_back(o);
    }
    RenderQueueCamera camera;
    camera.camera = a;
    // The object a doubles as the camera pointer, so a gets index 0 and b gets 5; 777 names no
    // object and never reaches this call.
    camera.indexOf = [](void* cam, const EngineObject* o) { return o == cam ? 0u : 5u; };
    FilterJobShared shared;
    shared.camera = &camera;
    const int32_t ids[] = {a->instanceId, b->instanceId, 777};
    // With entries in the map, a (index 0) and 777 are kept. With an empty map a is dropped as
    // well, and 777 stays because it does not resolve.
    for (bool empty : {false, true}) {
        camera.indexMapEmpty = empty;
        int32_t out[3];
        uint64_t pairs[3];
        IdFilterJob job;
        PrepareJob(job, ids, 3, out, &shared);
        job.pairs = pairs;
        IdFilterJob_Run(&job);
        const std::vector<int32_t> kept(out, out + job.outputCursor.load());
        const std::vector<int32_t> expected =
            empty ? std::vector<int32_t>{777} : std::vector<int32_t>{a->instanceId, 777};
        EXPECT_EQ(kept, expected);
        // b is dropped in both passes, yet its pair is filled in.
        EXPECT_EQ(pairs[1], (uint64_t{5} << 32) | static_cast<uint32_t>(b->instanceId));
        EXPECT_EQ(pairs[2], 777u);
    }
}

}  // namespace
}  // namespace orrery
