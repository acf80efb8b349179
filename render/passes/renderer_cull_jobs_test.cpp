/*
 * Runs the culling jobs on small scenes built in memory and compares the visible lists with lists
 * worked out by hand or by the general two-step form. The Scene fixture owns the records, boxes,
 * index storage and job system, and its Run schedules the jobs, waits on the fence and copies out
 * the visible indices. The culling service, the parallel switch and the split log are globals, so
 * a test that changes one puts it back before it ends. The split jobs are tested apart from the
 * scenes, through a service whose callbacks count what they are asked to do.
 */
#include "render/passes/renderer_cull_jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The top two bits are 01, so the state word is valid; bit 29 and the low bits that select a group
// slot are clear.
constexpr uint32_t kVisible = 0x40000000u;

// One group of renderers in front of the plane z = 0 unless a case moves
// them behind it.
struct Scene {
    // A room of 0 gives the visible list as many entries as there are records; another value makes
    // it shorter or longer than the group. The storage starts as -1, which is never a valid index,
    // so a test can tell entries that were not written.
    explicit Scene(size_t n, size_t room = 0) : records(n), bounds(n), indices(room != 0 ? room : n, -1) {
        for (size_t i = 0; i < n; ++i) {
            // The renderer only has to be non-null to pass the filter, so each record uses its own
            // address.
            records[i] = {&records[i], 0, 0, 0, 0, 0, kVisible};
            bounds[i] = {{0, 0, 5}, {1, 1, 1}};
        }
        scene.parameters = CullingParameters{};
        // This plane keeps z >= 0. A box at z = 5 with extent 1 lies wholly in front; moved to z =
        // -5 its nearest point is still at -4, so it is culled.
        scene.parameters.planes[0] = {0, 0, 1, 0};
        scene.parameters.planeCount = 1;
        scene.parameters.layerMask = 1;
        group = {bounds.data(), records.data(), n};
        scene.groups = &group;
        scene.groupCount = 1;
        // Slot 1 shows member bit 1 only. A record in slot 1 is kept when its member mask shares
        // that bit: 0x03 & 0x02 is 2, while 0x04 & 0x02 is 0.
        groupBytes[1] = 0x02;
        table = {groupBytes, 4};
        scene.visibilityTables = {&table, 1};
        list = {indices.data(), 0, int32_t(indices.size())};
        visibility.groupLists = &list;
        visibility.groupListCount = 1;
        scene.visibility = &visibility;
        params.scene = &scene;
        // The default initializer of jobs has already run here. This is a copied pointer, so a
        // test that swaps the job system has to set params.jobs as well.
        params.jobs = jobs;
    }
    ~Scene() { JobSystem_Destroy(jobs); }
    // The scene, its list and the parameters point into this object, and the destructor destroys
    // the job system; a copy would share both.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // The list's count is not reset before scheduling, so repeated runs on one scene agree only if
    // the jobs set the count afresh instead of adding to it.
    std::vector<int32_t> Run() {
        JobFence fence;
        CullingJobs_Schedule(&fence, nullptr, &scene, &params);
        JobFence_Wait(jobs, fence, 1);
        return std::vector<int32_t>(list.indices, list.indices + list.count);
    }
    std::vector<CullingRecord> records;
    std::vector<CenterExtentBox> bounds;
    std::vector<int32_t> indices;
    uint8_t groupBytes[4] = {};
    VisibilityGroupTable table{};
    RendererGroup group{};
    VisibleIndexList list{};
    SceneVisibility visibility{};
    CullingScene scene{};
    RendererCullParams params;
    JobSystem* jobs = JobSystem_CreateInline();
};

TEST(CullingSliceJob, TheRecordFilterAndTheFrustum) {
    struct Case {
        const char* what;
        void (*change)(CullingRecord&, CenterExtentBox&);
        bool kept;
    } cases[] = {
        {"plain", [](CullingRecord&, CenterExtentBox&) {}, true},
        {"both top bits set", [](CullingRecord& r, CenterExtentBox&) { r.state = 0xC0000000u; }, false},
        {"layer outside the mask", [](CullingRecord& r, CenterExtentBox&) { r.layer = 3; }, false},
        {"no renderer", [](CullingRecord& r, CenterExtentBox&) { r.renderer = nullptr; }, false},
        {"bit 29", [](CullingRecord& r, CenterExtentBox&) { r.state |= 0x20000000u; }, false},
        {"flags bit 1", [](CullingRecord& r, CenterExtentBox&) { r.flags = 2; }, false},
        {"flags bit 2", [](CullingRecord& r, CenterExtentBox&) { r.flags = 4; }, false},
        {"group member visible",
         [](CullingRecord& r, CenterExtentBox&) {
             r.state |= 1;
             r.groupMemberMask = 0x03;
         },
         true},
        {"group member hidden",
         [](CullingRecord& r, CenterExtentBox&) {
             r.state |= 1;
             r.groupMemberMask = 0x04;
         },
         false},
        {"behind the plane", [](CullingRecord&, CenterExtentBox& b) { b.center[2] = -5; }, false},
    };
    for (const Case& c : cases) {
        // Only the middle record of three is changed, so a wrong rejection of a neighbour shows up
        // as well as a wrong result for the record itself.
        Scene s(3);
        c.change(s.records[1], s.bounds[1]);
        const std::vector<int32_t> want = c.kept ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{0, 2};
        EXPECT_EQ(s.Run(), want) << c.what;
    }
}

// The slice job filters and culls in one pass; the pre-test followed by
// CullRenderers_Frustum is the general form it must agree with, record for
// record, over every plane count and layer mode (boxes on plane boundaries,
// NaN bounds, group slots and every filter bit among the records).
TEST(CullingSliceJob, OnePassKeepsWhatThePreTestAndTheFrustumKeep) {
    // With at most 1024 records to a slice, 3000 records need at least three slices, so the
    // comparison also covers the joins between them.
    constexpr size_t kCount = 3000;
    Scene s(kCount);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> position(-12.0f, 12.0f), extent(0.0f, 3.0f);
    const uint32_t states[] = {kVisible, 0x80000000u, 0xC0000000u, 0, kVisible | 0x20000000u,
                               kVisible | 1, kVisible | 2};
    for (size_t i = 0; i < kCount; ++i) {
        CullingRecord& r = s.records[i];
        r.state = states[rng() % std::size(states)];
        // Layers run from 0 to 3 and the mask set below is 0x7, so layer 3 is filtered out.
        r.layer = rng() % 4;
        // Bits 1 and 2 reject a record, so of the eight values only 0 and 1 can pass.
        r.flags = uint8_t(rng() % 8);
        r.groupMemberMask = uint8_t(rng() % 4);
        if (rng() % 16 == 0) r.renderer = nullptr;
        CenterExtentBox& b = s.bounds[i];
        for (int a = 0; a < 3; ++a) {
            // Whole numbers put many boxes exactly on the planes.
            b.center[a] = i % 3 == 0 ? std::round(position(rng)) : position(rng);
            b.extent[a] = i % 3 == 0 ? std::round(extent(rng)) : extent(rng);
        }
        // The axis changes with the index: record 0 gets the NaN in x, record 97 in y, record 194
        // in z. Comparisons with NaN are false, so a test written the other way round would give a
        // different answer.
        if (i % 97 == 0) b.center[i % 3] = std::nanf("");
    }
    // Slot 1 shows member bit 1 and slot 2 member bit 0, so masks 2 and 3 pass in slot 1, and
    // masks 1 and 3 in slot 2.
    s.groupBytes[2] = 0x01;
    s.scene.parameters.layerMask = 0x7;
    s.scene.parameters.position[0] = s.scene.parameters.cullPosition[0] = 1.5f;
    // Whole-number boxes can meet these planes exactly: against {0, 0, -1, 6} a box with centre z
    // = 8 and extent 2 gives -8 + 6 + 2 = 0, where < and <= part ways.
    const Plane planes[kCullingMaxPlanes] = {{1, 0, 0, 8},    {-1, 0, 0, 8},   {0, 1, 0, 8},  {0, -1, 0, 8},
                                            {0, 0, 1, 8},    {0, 0, -1, 6},   {1, 1, 0, 9},  {1, -1, 0, 9},
                                            {-1, 1, 0.5f, 9}, {0.3f, 0, -1, 7}};
    std::copy(planes, planes + kCullingMaxPlanes, s.scene.parameters.planes);
    const float distances[] = {0.0f, 4.0f, 9.0f, 20.0f};
    for (int layer = 0; layer < kCullingLayerCount; ++layer)
        s.scene.parameters.layerCullDistances[layer] = distances[layer % 4];

    // The counts also go below zero and past the ten planes listed above; both forms have to treat
    // such counts alike.
    for (int32_t planeCount : {-1, 0, 1, 3, 4, 5, 6, 8, 9, 10, 12}) {
        for (int32_t mode : {-1, 0, 1, 2, 3}) {
            s.scene.parameters.planeCount = planeCount;
            s.scene.parameters.layerCullMode = mode;
            std::vector<int32_t> general(kCount);
            IndexList list{general.data(), 0};
            for (size_t i = 0; i < kCount; ++i)
                if (Renderer_PassesPreTest(s.records[i], s.scene.parameters, s.scene.visibilityTables))
                    list.indices[list.count++] = int32_t(i);
            CullRenderers_Frustum(s.scene.parameters, s.group, &list);
            // The frustum step compacts the list in place, so entries past the new count are
            // leftovers and are cut off before comparing.
            general.resize(size_t(list.count));
            EXPECT_EQ(s.Run(), general) << "planes " << planeCount << ", mode " << mode;
        }
    }
}

TEST(CullingJobs, SlicesJoinIntoOneAscendingListInBothSchedulingModes) {
    for (bool parallel : {true, false}) {
        g_cullingJobsParallel = parallel;
        Scene s(5000);
        // The inline system is destroyed before its pointer is overwritten; the fixture's
        // destructor then destroys the threaded one.
        JobSystem_Destroy(s.jobs);
        s.jobs = JobSystem_Create(4);
        s.params.jobs = s.jobs;
        std::vector<int32_t> want;
        for (int32_t i = 0; i < 5000; ++i) {
            // Every seventh renderer is hidden, which leaves gaps in each slice, so the completion
            // has to close them up when it joins the parts.
            if (i % 7 == 3)
                s.bounds[size_t(i)].center[2] = -5;
            else
                want.push_back(i);
        }
        EXPECT_EQ(s.Run(), want) << parallel;
    }
    g_cullingJobsParallel = true;
}

// A service that keeps only even indices of what it is given.
CullingService EvenService() {
    CullingService s;
    // The value 77 is only a marker: cullList checks that the query made here is the one handed to
    // it.
    s.createQuery = [](CullingService*, const void*, const CullingScene*, const void*) -> uint64_t {
        return 77;
    };
    s.cullList = [](CullingService*, const RendererGroup*, uint64_t query, IndexList* list) {
        EXPECT_EQ(query, 77u);
        int32_t kept = 0;
        // kept never runs ahead of i, so compacting in place overwrites no index that is still to
        // be read, and the order stays ascending.
        for (int32_t i = 0; i < list->count; ++i)
            if (list->indices[i] % 2 == 0) list->indices[kept++] = list->indices[i];
        list->count = kept;
    };
    return s;
}

TEST(CullingJobs, OcclusionModesShareTheWorkWithTheCullingService) {
    CullingService service = EvenService();
    // The global keeps a pointer to a local, so it is cleared again before the test returns.
    CullingService_Set(&service);
    struct Case {
        int32_t mode;
        std::vector<int32_t> want;
    } cases[] = {
        // Mode 1: the service culls its renderers (flags bit 0: 0-3), the
        // frustum the rest (4 behind the plane), in ascending order.
        {1, {0, 2, 5, 6, 7}},
        // The service's test replaces the frustum's: 4 stays.
        {0, {0, 2, 4, 6}},  // in the completion, the pre-test after it
        {2, {0, 2, 4, 6}},  // per slice
    };
    for (const Case& c : cases) {
        Scene s(8);
        // In mode 1 the service gets 0 to 3 and keeps 0 and 2. The odd 5 and 7 survive because
        // only the frustum test sees them.
        for (int i = 0; i < 4; ++i) s.records[size_t(i)].flags = 1;
        s.bounds[4].center[2] = -5;
        s.records[4].flags = 0;
        s.params.occlusion = 1;
        s.params.mode = c.mode;
        EXPECT_EQ(s.Run(), c.want) << c.mode;
    }
    CullingService_Set(nullptr);
}

TEST(CullingJobs, ObjectTestsAndTheCustomFilterComeLast) {
    Scene s(6);
    ScopedHooks<RendererObjectTestHooks> objectTests(
        g_rendererObjectTestHooks, {[](const void*, const CullingRecord& r, const CullingParameters&) {
            return (r.layer & 0x100) == 0;
        }});
    // 0x100 & 31 is 0, so the layer mask accepts the record and only the object test rejects it.
    // That leaves 0, 1, 3, 4, 5, from which the filter below drops 5.
    s.records[2].layer = 0x100;  // the mask reads the low five bits: still layer 0
    s.scene.rendererFilter = [](const CullingRecord*, const CenterExtentBox*, IndexList* list,
                                const CullingScene*) {
        list->count -= 1;  // drops the last
    };
    EXPECT_EQ(s.Run(), (std::vector<int32_t>{0, 1, 3, 4}));
}

TEST(CullingJobs, EmptyScenesAndShortListsScheduleNothing) {
    Scene empty(0);
    JobFence fence{};
    EXPECT_EQ(CullingJobs_Schedule(&fence, nullptr, &empty.scene, &empty.params).job, nullptr);
    // Ten renderers against room for four: the group is skipped as a whole and not cut to the
    // first four.
    Scene shortList(10, 4);
    LogCapture log;
    const JobFence none = CullingJobs_Schedule(&fence, nullptr, &shortList.scene, &shortList.params);
    EXPECT_EQ(none.job, nullptr);
    EXPECT_EQ(shortList.list.count, 0);
    EXPECT_TRUE(log.Contains("room for 4"));
    for (int32_t v : shortList.indices) EXPECT_EQ(v, -1) << "nothing written past the list";
}

// Parts run on workers: each writes its own slot.
struct SplitLog {
    uint32_t parts[kCullingSplitMaxParts] = {};
    int merges = 0, created = 0, released = 0;
    size_t PartCount() const {
        size_t n = 0;
        for (uint32_t p : parts) n += p != 0;
        return n;
    }
};
// The callbacks are plain function pointers and cannot capture, so they reach the current case's
// log through this pointer.
SplitLog* g_split = nullptr;

TEST(CullingSplitJobs, PartsOnlyWithThreeWorkersAndNoOverride) {
    CullingService s;
    s.createWorkspace = [](CullingService*, int32_t, int32_t, uint16_t) -> void* {
        ++g_split->created;
        return g_split;
    };
    s.releaseWorkspace = [](CullingService*, void*, int32_t, int32_t) { ++g_split->released; };
    s.runSplit = [](CullingService*, void*, const void*, int32_t, uint32_t part, uint32_t n) -> uint8_t {
        // Adding 100 keeps the slot non-zero, which PartCount relies on, and records the part
        // count that was passed: three parts write 103.
        g_split->parts[part] = 100 + n;
        return 0;
    };
    s.mergeWorkspaces = [](CullingService*, void*, int32_t, void* const*, uint32_t) { ++g_split->merges; };
    CullingService_Set(&s);
    struct Case {
        uint32_t workers;
        bool override;
        size_t parts;
    } cases[] = {{4, false, 3}, {2, false, 1}, {4, true, 1}};
    for (const Case& c : cases) {
        SplitLog log;
        g_split = &log;
        JobSystem* jobs = JobSystem_Create(c.workers);
        CullingSplitContext context;
        context.partCount = 3;
        int overrideObject = 0;
        if (c.override) context.overrideObject = &overrideObject;
        uint8_t pending = 1;
        context.resultPending = &pending;
        JobFence_Wait(jobs, CullingSplitJobs_Schedule(jobs, &context, nullptr), 1);
        JobSystem_Destroy(jobs);
        EXPECT_EQ(log.PartCount(), c.parts) << c.workers;
        EXPECT_EQ(log.parts[0], 100 + c.parts) << "each part is told the part count";
        // One part uses the query's own workspace, so three parts create and release two, and a
        // single part none.
        EXPECT_EQ(log.created, int(c.parts) - 1);
        EXPECT_EQ(log.released, int(c.parts) - 1);
        EXPECT_EQ(log.merges, 1) << "no part reported work: merged";
    }
    CullingService_Set(nullptr);
    g_split = nullptr;
}

}  // namespace
}  // namespace orrery
