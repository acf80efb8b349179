/*
 * Drives ShadowMap_Prepare and the helpers around it with a fixture's light, quality level and
 * camera, and with culling callbacks whose answers are scripted per test. Contexts made by
 * ShadowMap_Prepare are heap objects shared with a gather job, so tests wait for the fence before
 * reading what the job wrote and then drop the caller's reference. Quality, draw-job and
 * light-constant tests build a context on the stack and set its fields by hand, so no job runs.
 * The light's reference count is the common leak check: it stands at one whenever no context is
 * alive.
 */
#include "render/shadows/shadow_map_prepare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

#include "render/lighting/light_culling.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// Passed to the culling callbacks as their user pointer. The defaults describe a culling that
// succeeds and adds three casters; discarded counts the results that were given up.
struct CasterScript {
    bool culled = true;
    int32_t added = 3;
    int discarded = 0;
};

// The culling carves from the pooled block it is given.
bool Cull(ShadowMapContext* context, void* user) {
    // Asking for the full block size succeeds only if the allocator holds a whole, still unused
    // block at this point.
    EXPECT_NE(ScratchAllocator_Allocate(&context->cullScratch, kShadowScratchBytes, 16), nullptr);
    return static_cast<CasterScript*>(user)->culled;
}
void Discard(ShadowMapContext*, void* user) { ++static_cast<CasterScript*>(user)->discarded; }
// The count goes out twice, as finishCasters requires: in the context's itemCount and as the
// return value.
int32_t Finish(ShadowMapContext* context, void* user) {
    const int32_t added = static_cast<CasterScript*>(user)->added;
    context->itemCount = added;
    return added;
}

bool RenderNone(int32_t) { return false; }
// 50 is the second fallback, so reaching it means that 8 (when preferred) and 49 were tried and
// refused first.
bool RenderOnly50(int32_t format) { return format == 50; }
bool RenderAll(int32_t) { return true; }
// A larger format number counts as more precise, so 95 outranks 93 and 91 does not.
int32_t RankByValue(int32_t format) { return format; }

// One light, the quality level and the camera a preparation reads.
struct ShadowMapPrepareTest : ::testing::Test {
    std::unique_ptr<LightSettings> light = std::make_unique<LightSettings>();
    ShadowQualityTier quality{};
    ShadowCameraData camera{};
    CasterScript script;
    // The context keeps this pointer and does not copy the indices, so the array must outlive the
    // context and its gather job; as a fixture member it does.
    int32_t receivers[2] = {4, 9};

    void SetUp() override {
        // The fixture's own reference. Contexts add and drop theirs on top of it, so the count
        // does not reach zero while the unique_ptr owns the light.
        light->header.count = 1;
        light->type = 1;
        // Two cascades take effect only together with allowsCascades, a directional light and a
        // camera that does not disable them.
        quality.cascadeCount = 2;
        quality.allowsCascades = 1;
        quality.filterSampleCount = 5;
        quality.filterRadius = 1.5f;
        camera.shadowNear = 0.3f;
        camera.shadowDistance = 150.0f;
    }

    // Gives a fresh input that succeeds as it stands, so a test changes only what it is about. It
    // points at the fixture's quality, camera and receivers, so changes to those made before
    // ShadowMap_Prepare runs still count. gatherJob stays null, which selects ShadowMap_GatherJob.
    ShadowPrepareInput Input() {
        ShadowPrepareInput input{};
        input.visibleLight = {light.get(), -1, {300.0f, 200.0f}, {0.0f, 0.0f}, 0, receivers, 2};
        input.bounds = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
        input.quality = &quality;
        input.camera = &camera;
        input.formats.needsColourTarget = 1;
        input.formats.canRender = RenderAll;
        input.casters = {Cull, Discard, Finish, &script};
        return input;
    }

    // Waits for the gather job and hands back the caller's reference.
    static void WaitAndRelease(ShadowMapContext* context) {
        // The wait has to come first: the job holds a reference until its end, so an earlier count
        // could still read 2. The release then drops the last reference, and the context must not
        // be touched afterwards.
        JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);
        EXPECT_EQ(context->refHeader.count.load(), 1u);
        RefCounted_Release(&context->refHeader);
    }
};

TEST_F(ShadowMapPrepareTest, DirectionalLightWithTwoCascadesGetsAHalfHeightMapAndTheJobFillsIt) {
    light->range = 12.0f;
    light->shadow.shadowParam[kShadowBias] = 0.05f;
    light->localToWorld[10] = -1.0f;  // forward axis
    ShadowPrepareInput input = Input();
    input.linearDepth = 1;
    ShadowMapContext* context = ShadowMap_Prepare(input);
    ASSERT_NE(context, nullptr);
    // One reference is the fixture's and one the context's.
    EXPECT_EQ(light->header.count.load(), 2u);
    JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);

    EXPECT_EQ(context->configuredCascades, 2);
    // The two cascades share one map, which is half as high as wide, for example 1024 by 512.
    EXPECT_EQ(context->height, context->width / 2);
    EXPECT_GT(context->width, 0);
    // The input asks for a colour target, but only a point light's map looks for a colour format,
    // so both fields keep their zero defaults.
    EXPECT_EQ(context->colourFormat, 0);
    EXPECT_EQ(context->colourTarget, 0);
    EXPECT_EQ(context->depthFormat, kShadowDepthFormatDefault);
    EXPECT_EQ(context->itemCount, 3);
    EXPECT_EQ(context->receivers, receivers);
    EXPECT_EQ(context->receiverCount, 2);
    EXPECT_EQ(context->filterSampleCount, 5);
    // What the gather job copied.
    EXPECT_EQ(context->lightType, 1);
    EXPECT_EQ(context->range, 12.0f);
    EXPECT_EQ(context->depthBias, 0.05f);
    EXPECT_EQ(context->direction[2], -1.0f);
    EXPECT_EQ(context->worldToShadow[0][14], 1.0f);  // linear depth
    EXPECT_EQ(context->worldToShadow[0][15], 1.0f);
    // One caster group per split for the receivers' own casters.
    EXPECT_EQ(context->casterGroups.size(), uint64_t(context->cascadeCount));
    WaitAndRelease(context);
    // Destroying the context gave back its reference on the light.
    EXPECT_EQ(light->header.count.load(), 1u);
}

TEST_F(ShadowMapPrepareTest, PointLightOnADeviceWithoutColourTargetIsDepthOnly) {
    light->type = 2;
    ShadowPrepareInput input = Input();
    input.formats.needsColourTarget = 0;
    ShadowMapContext* context = ShadowMap_Prepare(input);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->colourTarget, 1);
    // Format 0 together with the flag set to 1 is a success; the failure value is -1.
    EXPECT_EQ(context->colourFormat, 0);
    EXPECT_EQ(context->width, context->height);
    // The quality level still asks for two cascades, but a point light does not use them.
    EXPECT_EQ(context->configuredCascades, 1);
    WaitAndRelease(context);
}

TEST_F(ShadowMapPrepareTest, FailuresLeaveNothingBehind) {
    struct Case {
        const char* name;
        bool invalidBounds;
        bool culled;
        int32_t added;
        int32_t receiverCount;
        int32_t lightType;
        bool (*canRender)(int32_t);
        // A result is discarded only when culling produced one and the preparation stops before
        // finishing it. That holds for the missing colour format alone: invalid bounds stop before
        // culling, a failed culling leaves nothing to give up, and in the last row the result was
        // already finished when no casters were added.
        int discarded;
    };
    const Case cases[] = {
        {"invalid bounds", true, true, 3, 2, 1, RenderAll, 0},
        {"no culling result, no receivers", false, false, 3, 0, 1, RenderAll, 0},
        {"point light without a colour format", false, true, 3, 2, 2, RenderNone, 1},
        {"nothing added, no receivers", false, true, 0, 0, 0, RenderAll, 0},
    };
    for (const Case& c : cases) {
        script = {c.culled, c.added, 0};
        light->type = c.lightType;
        // A preparation takes one block and gives it back. An empty pool makes a new block, so 0
        // idle becomes 1, while 2 idle stays 2; hence the lower limit of one.
        const uint32_t pooled = std::max(ShadowScratchPool_IdleCount(), 1u);
        ShadowPrepareInput input = Input();
        if (c.invalidBounds) {
            input.bounds = {{kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]},
                            {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
        }
        input.visibleLight.receiverCount = c.receiverCount;
        input.formats.canRender = c.canRender;
        EXPECT_EQ(ShadowMap_Prepare(input), nullptr) << c.name;
        EXPECT_EQ(light->header.count.load(), 1u) << c.name;
        EXPECT_EQ(script.discarded, c.discarded) << c.name;
        // With an empty pool the expected count of one holds only if a block was taken, so the row
        // with invalid bounds is left out.
        if (!c.invalidBounds) {
            EXPECT_EQ(ShadowScratchPool_IdleCount(), pooled) << c.name;  // the block was given back
        }
    }
}

struct EntryScript {
    int gpuUpdates = 0;
    int prepared = 0;
    bool fenceDoneFirst = false;
    JobFence fence;
};
void UpdateGpuData(void* data) { ++static_cast<EntryScript*>(data)->gpuUpdates; }

TEST_F(ShadowMapPrepareTest, TheLightsEntryIsWaitedForAndRefreshedBeforeItsCastersAreCulled) {
    // Static because prepareLightEntry is a plain function pointer: a lambda converts to one only
    // without captures, and a static local can be named without capturing it. The reset below
    // matters when the test runs more than once in a process.
    static EntryScript entryScript;
    entryScript = {};
    ShadowLightEntry entries[3];
    entries[1].fence = JobFence_CreatePending();
    entries[1].gpuData = &entryScript;
    entries[1].updateGpuData = UpdateGpuData;
    // A second handle to the same fence. The entry's own is expected to be cleared by the time the
    // callback runs, so completion is checked through this copy.
    entryScript.fence = entries[1].fence;
    ShadowPrepareInput input = Input();
    input.lightEntries = entries;
    input.lightEntryCount = 3;
    input.lightIndex = 1;
    input.casters.prepareLightEntry = [](ShadowLightEntry* entry, void*) {
        entryScript.fenceDoneFirst = entry->fence.job == nullptr && JobFence_IsComplete(entryScript.fence);
        ++entryScript.prepared;
    };
    // ShadowMap_Prepare waits for the entry's fence on the calling thread, so the signal has to
    // come from another one.
    std::thread signaller([&] { JobFence_Signal(entries[1].fence); });
    ShadowMapContext* context = ShadowMap_Prepare(input);
    // Joined before the fatal assertion below: ASSERT_NE returns from the test on failure, and
    // destroying a thread that is still joinable ends the process.
    signaller.join();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(entryScript.gpuUpdates, 1);
    EXPECT_EQ(entryScript.prepared, 1);
    EXPECT_TRUE(entryScript.fenceDoneFirst);
    WaitAndRelease(context);

    // One index below the three entries and one just past them. The map is still made, and the
    // prepared count stays at 1.
    for (int32_t index : {-1, 3}) {  // no such entry: nothing to refresh
        input.lightIndex = index;
        context = ShadowMap_Prepare(input);
        ASSERT_NE(context, nullptr);
        WaitAndRelease(context);
    }
    EXPECT_EQ(entryScript.prepared, 1);
}

TEST_F(ShadowMapPrepareTest, NoCastersButReceiversStillMakesAMap) {
    script.culled = false;
    ShadowMapContext* context = ShadowMap_Prepare(Input());
    ASSERT_NE(context, nullptr);
    // The script's three casters are not counted, because without a culling result there is
    // nothing to finish.
    EXPECT_EQ(context->itemCount, 0);
    WaitAndRelease(context);
}

TEST_F(ShadowMapPrepareTest, QualityDecidesTierCascadesAndCameraMatrices) {
    struct Case {
        const char* name;
        int32_t lightType;
        uint8_t cascadesDisabled;
        uint8_t allowsCascades;
        int32_t lightTier;
        // Both sources of the tier fit 3 minus the tier: the quality level's 1 gives 2, and the
        // light's own 0 gives 3.
        int32_t wantTier;
        int32_t wantCascades;
    };
    const Case cases[] = {
        {"directional, tier from quality", 1, 0, 1, -1, 2, 2},
        {"directional, own tier", 1, 0, 1, 0, 3, 2},
        {"camera disables cascades", 1, 1, 1, -1, 2, 1},
        {"render tier forbids cascades", 1, 0, 0, -1, 2, 1},
        {"spot light", 0, 0, 1, -1, 2, 1},
    };
    quality.resolutionTier = 1;
    quality.cascadeConfiguration = 1;
    camera.view[0] = 7.0f;
    camera.projection[5] = 3.0f;
    light->shadow.customResolution = 512;
    for (const Case& c : cases) {
        light->type = c.lightType;
        camera.cascadesDisabled = c.cascadesDisabled;
        quality.allowsCascades = c.allowsCascades;
        // Each pass builds its own context, whose destructor drops the light's reference at the
        // end of the scope; the count after the loops relies on that.
        ShadowMapContext context(kShadowMapContextLabel, light.get(), {}, &camera);
        ShadowMapContext_ApplyQuality(&context, quality, c.lightTier);
        EXPECT_EQ(context.resolutionTier, c.wantTier) << c.name;
        EXPECT_EQ(context.configuredCascades, c.wantCascades) << c.name;
        EXPECT_EQ(context.customResolution, 512) << c.name;
        EXPECT_EQ(context.cameraMatrices[0][0], 7.0f) << c.name;
        EXPECT_EQ(context.cameraMatrices[1][5], 3.0f) << c.name;
        EXPECT_EQ(context.splitFactors[0], 0.0f) << c.name;
        // The factors rise from 0 to 1 at the last configured cascade and stay 1 beyond it: one
        // cascade gives 0, 1, 1, 1, 1.
        EXPECT_EQ(context.splitFactors[c.wantCascades], 1.0f) << c.name;
        EXPECT_EQ(context.splitFactors[kShadowMaxCascades], 1.0f) << c.name;
        if (c.wantCascades == 2) {
            // The nearer of two cascades covers less than half of the distance.
            EXPECT_LT(context.splitFactors[1], 0.5f) << c.name;
        }
    }
    // The atlas lays out two or four cascades; three draw one cascade, which
    // must reach the whole shadow distance rather than the first third.
    light->type = 1;
    camera.cascadesDisabled = 0;
    quality.allowsCascades = 1;
    for (int32_t count : {3, 4}) {
        quality.cascadeCount = count;
        ShadowMapContext context(kShadowMapContextLabel, light.get(), {}, &camera);
        ShadowMapContext_ApplyQuality(&context, quality, -1);
        // The configured count stays 3 even though the split factors are then laid out for a
        // single cascade.
        EXPECT_EQ(context.configuredCascades, count);
        if (count == 3)
            EXPECT_EQ(context.splitFactors[1], 1.0f);
        else
            EXPECT_LT(context.splitFactors[1], 1.0f);
    }
    EXPECT_EQ(light->header.count.load(), 1u);
}

TEST(ShadowFormatsTest, DepthFormatByTierDeviceAndGlobalPrecision) {
    struct Case {
        uint8_t high;
        int32_t deviceMode;
        int32_t global;
        int32_t want;
    };
    // In row order: the default; the higher format allowed by the tier; the same refused by device
    // mode 17; a global 95 that outranks 93; a global 91 that ranks below 93 and so loses.
    const Case cases[] = {
        {0, 0, 0, 90}, {1, 0, 0, 93}, {1, 17, 0, 90}, {1, 0, 95, 95}, {1, 0, 91, 93},
    };
    for (const Case& c : cases) {
        ShadowFormatSupport formats{};
        formats.deviceDepthMode = c.deviceMode;
        formats.globalDepthFormat = c.global;
        formats.depthPrecisionRank = RankByValue;
        EXPECT_EQ(ShadowMap_DepthFormat(formats, c.high), c.want) << c.global;
    }
}

TEST(ShadowFormatsTest, ColourFormatOfAPointLightMap) {
    struct Case {
        uint8_t needs;
        uint8_t prefers8;
        bool (*canRender)(int32_t);
        int32_t want;
        uint8_t wantTarget;
    };
    // The first row needs no colour target, so it succeeds although nothing can be rendered to.
    // Without the preference for 8 the search starts at 49. A null canRender ends like one that
    // refuses every format, with -1.
    const Case cases[] = {
        {0, 1, RenderNone, 0, 1},    {1, 1, RenderAll, 8, 0},   {1, 0, RenderAll, 49, 0},
        {1, 1, RenderOnly50, 50, 0}, {1, 1, RenderNone, -1, 0}, {1, 1, nullptr, -1, 0},
    };
    for (const Case& c : cases) {
        ShadowFormatSupport formats{};
        formats.needsColourTarget = c.needs;
        formats.prefersColourFormat8 = c.prefers8;
        formats.canRender = c.canRender;
        // Neither valid flag value, so the check below also shows that the flag is written on
        // every path, failure included.
        uint8_t target = 7;
        EXPECT_EQ(ShadowMap_ColourFormat(formats, &target), c.want);
        EXPECT_EQ(target, c.wantTarget);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(ShadowMapPrepareTest, DrawJobsOfEverySplitViewTheContextsRanges) {
    ShadowMapContext context(kShadowMapContextLabel, light.get(), {}, &camera);
    context.lightType = 1;
    context.cascadeCount = 3;
    LabeledArray_ResizeFill(context.sharedRanges, 100, ShadowDrawRange{1, 0, 1});
    LabeledArray_ResizeFill(context.sharedSplitBytes, 100, uint8_t{1});
    // Split 0 has 60 ranges of its own, split 1 an empty list, split 2 none.
    LabeledArray_Resize(context.splitRanges, 2);
    for (LabeledArray<ShadowDrawRange>& list : context.splitRanges) list = {};
    LabeledArray_ResizeFill(context.splitRanges[0], 60, ShadowDrawRange{2, 0, 1});

    const int32_t splits = ShadowMap_SplitCount(context);
    ASSERT_EQ(splits, 3);
    uint32_t counts[3];
    // Split 0 has 100 shared and 60 own ranges; 160 is over 128, so it takes two jobs. The other
    // two splits have 100 each and take one. The assertion is fatal because the array of four jobs
    // below relies on this total.
    ASSERT_EQ(ShadowMap_CountDrawJobs(context, splits, 16, counts), 4u);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(counts[2], 1u);
    ShadowDrawJob jobs[4];
    ShadowMap_CreateDrawJobs(context, counts, splits, 1, jobs);
    // The 160 ranges are divided evenly, 80 a job, with the shared ones first: job 0 gets 80
    // shared, job 1 the remaining 20 and the 60 own.
    EXPECT_EQ(jobs[0].sharedRanges.size(), 80u);
    EXPECT_EQ(jobs[1].sharedRanges.size(), 20u);
    EXPECT_EQ(jobs[1].ownRanges.size(), 60u);
    // The job views the context's memory without copying it, so the context must outlive its jobs.
    EXPECT_EQ(jobs[1].ownRanges.data, context.splitRanges[0].data);
    for (const int j : {2, 3}) {
        // Split 0 used two jobs, so jobs 2 and 3 belong to splits 1 and 2.
        EXPECT_EQ(jobs[j].split, j - 1);
        EXPECT_EQ(jobs[j].sharedRanges.size(), 100u);
        EXPECT_TRUE(jobs[j].ownRanges.empty());
        EXPECT_TRUE(jobs[j].sharedRanges.IsBorrowed());
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(ShadowMapPrepareTest, LightConstantsByLightType) {
    auto block = std::make_unique<GlobalConstantBlock>();
    ShadowMapContext context(kShadowMapContextLabel, light.get(), {}, &camera);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    const float direction[3] = {0.0f, -1.0f, 0.0f};
    std::memcpy(context.position, position, sizeof(position));
    std::memcpy(context.direction, direction, sizeof(direction));
    context.range = 10.0f;
    context.depthBias = 0.05f;

    context.lightType = 1;
    GlobalConstantBlock_Init(block.get());
    ShadowMap_SetLightConstants(block.get(), context, true);
    // Points into the block's storage, so the same pointer shows the new values after the block is
    // set up again for the point light.
    const float* v34 = GlobalConstantBlock_Vector(block.get(), 34);
    // The direction (0, -1, 0) is stored negated, and w is 0 because a directional light has no
    // position.
    EXPECT_EQ(v34[1], 1.0f);
    EXPECT_EQ(v34[3], 0.0f);
    // A directional light leaves this slot at zero even with doubleBias set.
    EXPECT_EQ(GlobalConstantBlock_Vector(block.get(), 53)[0], 0.0f);
    EXPECT_EQ(block->dirty, 1);

    context.lightType = 2;
    GlobalConstantBlock_Init(block.get());
    ShadowMap_SetLightConstants(block.get(), context, true);
    EXPECT_EQ(v34[0], 1.0f);
    EXPECT_EQ(v34[3], 1.0f);
    const float* v42 = GlobalConstantBlock_Vector(block.get(), 42);
    EXPECT_EQ(v42[2], 3.0f);
    // kShadowPointFarFactor over the range: 1 / 10.
    EXPECT_FLOAT_EQ(v42[3], 0.1f);
    // Stored depth maps the near distance to 0 and the range to 1.
    const float* v43 = GlobalConstantBlock_Vector(block.get(), 43);
    const float n = ShadowMap_NearDistance(10.0f, 0.0f);
    // Depth at distance d is v43[1] / d - v43[0]. With near distance n and range 10, the two
    // conditions give v43[0] = -10 / (10 - n) and v43[1] = n * v43[0].
    for (const auto& [distance, want] : {std::pair{n, 0.0f}, std::pair{10.0f, 1.0f}})
        EXPECT_NEAR(v43[1] / distance - v43[0], want, 1e-5f) << distance;
    // Slot 43 keeps the plain bias; doubleBias affects slot 53 only, where 0.05 becomes 0.1.
    EXPECT_EQ(v43[2], 0.05f);
    EXPECT_FLOAT_EQ(GlobalConstantBlock_Vector(block.get(), 53)[0], 0.1f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A point or spot light of no range: the constants of the smallest range
// culling keeps (nothing infinite reaches the device) and no casters.
TEST_F(ShadowMapPrepareTest, ALightWithNoRangeCastsNothingAndWritesFiniteConstants) {
    // Covers zero and negative ranges for a point light, and zero for a spot light.
    for (const auto& [type, range] : {std::pair{2, 0.0f}, std::pair{2, -3.0f}, std::pair{0, 0.0f}}) {
        light->type = type;
        light->range = range;
        ShadowMapContext* context = ShadowMap_Prepare(Input());
        ASSERT_NE(context, nullptr);
        JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);
        // The gather job raises the range to the minimum, so the matrices built from it stay
        // finite.
        EXPECT_EQ(context->range, kLightCullMinRange) << type << " " << range;
        EXPECT_TRUE(context->casterGroups.empty());
        EXPECT_TRUE(context->sharedSplitBytes.empty());
        for (const float* m : {&context->faceProjections[0][0], &context->singleProjection[0],
                               &context->worldToShadow[0][0]})
            for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i])) << type << " " << i;

        auto block = std::make_unique<GlobalConstantBlock>();
        auto smallest = std::make_unique<GlobalConstantBlock>();
        GlobalConstantBlock_Init(block.get());
        GlobalConstantBlock_Init(smallest.get());
        // The job has already raised the range, so the raw value is put back to show that
        // ShadowMap_SetLightConstants applies the minimum itself. The type is forced to point
        // because slots 42 and 43 are written for point lights only. Changing the context is
        // possible here because the job has finished.
        context->lightType = 2;
        context->range = range;
        ShadowMap_SetLightConstants(block.get(), *context, false);
        context->range = kLightCullMinRange;
        ShadowMap_SetLightConstants(smallest.get(), *context, false);
        for (int slot : {42, 43}) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(std::isfinite(GlobalConstantBlock_Vector(block.get(), slot)[i])) << slot;
                EXPECT_EQ(GlobalConstantBlock_Vector(block.get(), slot)[i],
                          GlobalConstantBlock_Vector(smallest.get(), slot)[i]);
            }
        }
        WaitAndRelease(context);
    }
}

}  // namespace
}  // namespace orrery
