/*
 * Runs the first pass against a recording graphics device and checks what reaches that device:
 * target formats, the split of items into jobs, clears, background draws, stencil state and the
 * constants each item draws with. The fixture builds a pipeline over one item list; a test fills
 * it with AddItems, sets the camera or the device limits, and starts the pass with Run. Draw
 * callbacks and background hooks are plain functions that report through file-level globals, which
 * are reset before a run and read after it. The render loop keeps targets between passes, so tests
 * that run the pass more than once zero the loop in between.
 */
#include "render/passes/camera_first_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "image/texture_format_table.h"
#include "render/state/builtin_property_id.h"
#include "render/camera/camera_render_path.h"
#include "render/device/global_render_flags.h"
#include "render/loop/render_loop_test_support.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// An ordinary int, so the exact counts the tests expect depend on the recording device not running
// two jobs at the same moment.
int g_drawCount = 0;
void CountDraw(DrawItemList*, uint32_t, int32_t, uint32_t) { ++g_drawCount; }

// The settings pointer and the flags are process-wide. The test points the first at a record on
// its own stack, so both have to be put back at the end or later tests would read a dead object.
TEST(FirstPassFormats, BaseCompanionAndTheFloatTargets) {
    const uint32_t savedFlags = GlobalRenderFlags();
    RenderSettingsRecord settings;
    RenderSettingsRecord* savedSettings = g_globalRenderSettings;
    g_globalRenderSettings = &settings;
    struct Case {
        const char* name;
        int32_t base;
        uint32_t flags;
        int32_t expected[kFirstPassTargetCount];
    };
    const int32_t floatBase = 48;
    // The float case means something only while the format table calls 48 a float format, so this
    // is checked before the cases run.
    ASSERT_TRUE(TextureFormat_IsFloat(floatBase));
    // In the third row targets 0, 1 and 4 keep the base 8, and only 2 and 3 move to 75, the pass's
    // float format.
    const Case cases[] = {
        {"plain base", 8, 0, {8, 8, 8, 8, 8}},
        {"float base keeps its range", floatBase, 0, {floatBase, floatBase, floatBase, floatBase, floatBase}},
        {"settings bit 4: float targets 2 and 3", 8, kRenderFlagHdrCapture, {8, 8, 75, 75, 8}},
    };
    for (const Case& c : cases) {
        // FirstPass_TargetFormats has no input parameters; the base and the flags reach it only
        // through these globals, so both are set before each call.
        g_globalRenderSettings->defaultColorFormat = c.base;
        GlobalRenderFlags_Set(c.flags);
        int32_t formats[kFirstPassTargetCount];
        FirstPass_TargetFormats(formats);
        for (int i = 0; i < kFirstPassTargetCount; ++i)
            EXPECT_EQ(formats[i], c.expected[i]) << c.name << " " << i;
    }
    EXPECT_EQ(FirstPass_CompanionFormat(1000), FirstPass_CompanionFormat(0))
        << "rows past the table read row 0";
    GlobalRenderFlags_Set(savedFlags);
    g_globalRenderSettings = savedSettings;
}

// 1000 / 4 + 1 is 251. For 10 items and 4 jobs the formula gives 3, which the minimum raises to
// 64. The added 1 keeps the number of jobs within the limit when the division leaves a remainder:
// 2 items a job would need five jobs for 10 items, 3 a job need four. A job count of 0 works as 1,
// so 10 / 1 + 1 is 11.
TEST(FirstPassJobs, ItemsPerJob) {
    EXPECT_EQ(FirstPass_ItemsPerJob(1000, 4, 1), 251u);
    EXPECT_EQ(FirstPass_ItemsPerJob(10, 4, 64), 64u);
    EXPECT_EQ(FirstPass_ItemsPerJob(10, 0, 1), 11u);
}

// Owns the device, list, fields and material that the pipeline reaches through raw pointers, so
// they stay valid until TearDown has released it.
class CameraFirstPassTest : public testing::RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        g_drawCount = 0;
        previous = SetGraphicsDevice(&device);
        // An all-zero loop holds no kept targets, so the pass must request its own from the pool.
        std::memset(static_cast<void*>(&loop), 0, sizeof(loop));
        RenderLoopCurrent.context = &loop;
        LabeledArray_Init(list.items, 1);
        items.list = &list;
        // The constructor retains the item list and copies the camera's matrices, so the list is
        // linked before this point.
        pipeline =
            new (MemoryLabel_Allocate(sizeof(CameraPassPipeline), alignof(CameraPassPipeline), kPipelineLabel,
                                      __FILE__, __LINE__)) CameraPassPipeline(camera, &items);
    }
    void TearDown() override {
        // Comes before the list is freed, because the pipeline's destructor still releases the
        // item list it retained.
        RefCounted_Release(&pipeline->refHeader);
        LabeledArray_FreeAndReset(list.items);
        Object_UnregisterInstance(&material);
        Object_UnregisterInstance(&shader);
        // The loop context and the device are members of the fixture, so both globals must stop
        // pointing at them before it is destroyed.
        RenderLoopCurrent.context = nullptr;
        SetGraphicsDevice(previous);
        RenderLoopFixture::TearDown();
    }
    // Adds n items with one pipeline entry for each, entry i naming item i. The indices start at 0
    // on each call, so a test calls it once.
    void AddItems(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            DrawItem item{};
            item.drawCallback = CountDraw;
            LabeledArray_PushBack(list.items, item);
            DrawItemPassFields f;
            f.materialSlots = &slot;
            f.materialSlotCount = 1;
            fields.push_back(f);
            PassDrawRecord record{static_cast<int32_t>(i), 0, 1.0f, 0, 0};
            PipelineItems_Collect(&pipeline->entries, &record, 1);
        }
        // Taken after the last push_back, since the vector may move its storage while it grows.
        items.fields = fields.data();
    }
    // Returns the number of targets the pass reports. The fence is not waited on: the tests read
    // the draw counts right after this returns, which relies on the recording device having run
    // the jobs within the call.
    int32_t Run(int32_t mode, bool useCameraTarget = false) {
        RenderTargetTexture* targets[kFirstPassTargetCount];
        int32_t count = 0;
        JobFence fence{};
        CameraFirstPass(pipeline, camera, targets, useCameraTarget, &fence, {mode, 0}, &count, nullptr);
        return count;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    testing::RecordingPool pool;
    RenderLoopContext loop;
    DrawItemList list;
    PassItemList items;
    std::vector<DrawItemPassFields> fields;
    CameraPassPipeline* pipeline = nullptr;
    Shader shader{1};
    Material material{1};
    MaterialSlotEntry slot{&material, 0, 0};
};

// Each case checks the number of targets and the number of pool requests. Mode 1 adds one to both,
// and drawing to the camera's own target takes one request away, so mode 1 with the camera target
// gives 5 targets from 4 requests.
TEST_F(CameraFirstPassTest, ModeOneMakesAFifthTarget) {
    struct Case {
        int32_t mode;
        bool useCameraTarget;
        int32_t count;
        size_t requests;
    };
    const Case cases[] = {{0, false, 4, 4}, {1, false, 5, 5}, {0, true, 4, 3}, {1, true, 5, 4}};
    for (const Case& c : cases) {
        // Without this the second case could reuse the targets kept by the first, and the request
        // count would come out too low.
        std::memset(static_cast<void*>(&loop), 0, sizeof(loop));
        pool.requests.clear();
        EXPECT_EQ(Run(c.mode, c.useCameraTarget), c.count) << c.mode << c.useCameraTarget;
        EXPECT_EQ(pool.requests.size(), c.requests)
            << c.mode << c.useCameraTarget << ": the camera's own target takes no temporary";
    }
}

EngineObject* g_backgroundForTest = nullptr;
std::vector<size_t> g_backgroundDrawClears;  // clears recorded when each background draw ran
const RecordingGraphicsDevice* g_backgroundDevice = nullptr;
EngineObject* TestBackground(Camera*) { return g_backgroundForTest; }
// Stores how many clears came before this draw, which is how the test proves the order: 1 means
// the clear ran first, 0 would mean the background was drawn and then wiped.
void DrawTestBackground(EngineObject*, Camera*) {
    g_backgroundDrawClears.push_back(g_backgroundDevice->Calls<device_call::Clear>().size());
}

TEST_F(CameraFirstPassTest, TheCameraTargetDrawsTheBackgroundAfterItsClear) {
    ScopedHooks<CameraBackgroundObjectHooks> backgroundObject(g_cameraBackgroundObjectHooks, {TestBackground});
    ScopedHooks<CameraBackgroundDrawHooks> backgroundDraw(g_cameraBackgroundDrawHooks, {DrawTestBackground});
    g_backgroundForTest = &material;
    g_backgroundDevice = &device;
    struct Case {
        const char* name;
        int32_t clearFlags;
        bool useCameraTarget;
        bool hasBackground;
        size_t draws;
    };
    // Only the first row meets all three conditions: clear flags 1, the camera's own target, and
    // an existing background object. Each other row breaks just one of them.
    const Case cases[] = {
        {"background camera on its own target", 1, true, true, 1},
        {"no background object", 1, true, false, 0},
        {"solid colour camera", 2, true, true, 0},
        {"intermediate targets only", 1, false, true, 0},
    };
    for (const Case& c : cases) {
        std::memset(static_cast<void*>(&loop), 0, sizeof(loop));
        device.ClearRecords();
        g_backgroundDrawClears.clear();
        camera->clearFlags = c.clearFlags;
        g_backgroundForTest = c.hasBackground ? &material : nullptr;
        Run(0, c.useCameraTarget);
        ASSERT_EQ(g_backgroundDrawClears.size(), c.draws) << c.name;
        if (c.draws == 1) {
            EXPECT_EQ(g_backgroundDrawClears[0], 1u) << "drawn after the camera's clear";
            // The full mask is 7 and the colour bit is 1, so a clear without colour is 6: depth
            // and stencil are still cleared under the background.
            EXPECT_EQ(ExpectCall<device_call::Clear>(device).mask, 6u)
                << "the background replaces the colour clear";
        }
    }
}

TEST_F(CameraFirstPassTest, ClearModeFourClearsColourOnly) {
    camera->clearFlags = 4;
    Run(0);
    EXPECT_EQ(ExpectCall<device_call::ClearAll>(device).flags, kClearColorOnly);
    // The records and the loop both start afresh, so the two ClearAll calls counted below belong
    // to the mode 1 run alone.
    device.ClearRecords();
    std::memset(static_cast<void*>(&loop), 0, sizeof(loop));
    camera->clearFlags = 2;
    Run(1);
    ExpectCallCount<device_call::ClearAll>(device, 2);  // the fifth target in a second set-up
    EXPECT_EQ(ExpectCall<device_call::ClearAll>(device).flags, kClearColorDepthStencil);
}

TEST_F(CameraFirstPassTest, FewerItemsThanTheMinimumMakeOneJobThatDrawsThemAll) {
    // Each item draws alone here (no batching), through its shader's first pass.
    device.SetMinItemsPerJob(64);
    // The split gives 10 / 8 + 1 = 2 items a job, the minimum raises that to 64, and a single job
    // covers all 10.
    device.SetMaxRenderJobs(8);
    AddItems(10);
    Run(0);
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 1);
    EXPECT_EQ(g_drawCount, 10);
    const auto& stencil = ExpectCall<device_call::CreateStencilState>(device);
    EXPECT_EQ(std::memcmp(stencil.bytes, kFirstPassStencilBytes, 12), 0);
    // The job draws under the stencil state the device made, not another id.
    EXPECT_EQ(ExpectCall<device_call::ApplyStateObject>(device).stateObject, stencil.result);
}

// At 251 items a job the ranges start at 0, 251, 502 and 753, and the last one stops at 1000 with
// 247 items. A total of 1000 draws shows that no item at a boundary is skipped; a gap or an
// overlap would change it.
TEST_F(CameraFirstPassTest, ItemsAreSplitIntoConsecutiveJobs) {
    device.SetMinItemsPerJob(1);
    device.SetMaxRenderJobs(4);
    AddItems(1000);
    Run(0);
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 4);
    EXPECT_EQ(g_drawCount, 1000);
}

// What the block held when an item drew.
struct ProbeValuesAtDraw {
    float ambient[4];  // first ambient vector
    float itemValue[4];
    float reflection[4];   // first vector of the pair
    float volumeFlags[4];  // x: the volume enabled
    float occlusion[4];    // the item vector
    int32_t textures[3];   // reflection A, B and the probe volume
};
std::vector<ProbeValuesAtDraw> g_probeDraws;
RecordingGraphicsDevice* g_probeDevice = nullptr;
// Copies the values at the moment of the draw, because the next item writes over the same block.
// Each copy is 16 bytes, one vector of four floats.
void DrawWithProbes(DrawItemList*, uint32_t, int32_t, uint32_t) {
    GlobalConstantBlock* block = g_probeDevice->GetGlobalConstantBlock();
    ProbeValuesAtDraw d{};
    std::memcpy(d.ambient, GlobalConstantBlock_Vector(block, kSlotAmbient), 16);
    std::memcpy(d.itemValue, GlobalConstantBlock_Vector(block, kSlotItemValue), 16);
    std::memcpy(d.reflection, GlobalConstantBlock_Vector(block, kSlotReflectionA), 16);
    std::memcpy(d.volumeFlags, GlobalConstantBlock_Vector(block, kSlotProbeVolumeFlags), 16);
    std::memcpy(d.occlusion, GlobalConstantBlock_Vector(block, kSlotItemVector), 16);
    d.textures[0] = block->textures[kTextureSlotReflectionA].textureId;
    d.textures[1] = block->textures[kTextureSlotReflectionB].textureId;
    d.textures[2] = block->textures[kTextureSlotProbeVolume].textureId;
    g_probeDraws.push_back(d);
}

// The first n items record what the block holds as they draw.
void RecordProbeDraws(DrawItemList& list, RecordingGraphicsDevice& device, uint64_t n) {
    g_probeDraws.clear();
    g_probeDevice = &device;
    for (uint64_t i = 0; i < n; ++i) {
        list.items[i].drawCallback = DrawWithProbes;
        // Takes the item's probe block away. A test that wants one for an item must set the index
        // after this helper has run.
        list.items[i].probeIndex = 0xFFFF;
    }
}

// Entry 1 has a renderer with its own probe block, reflection probes, a
// probe volume, an item value and a probe of the occlusion data; entries 0
// and 2 have none of them.
struct ProbeScript {
    // The pipeline is given pointers to these records, so the script must live until the pass has
    // run.
    ReflectionPairRecord reflection{};
    ProbeVolumeRecord volume{};
};
void ScriptedItemValues(uint32_t entry, PassItemValues* out, void* user) {
    // For other entries the output is left as the caller prepared it, which is how they come to
    // draw with the defaults.
    if (entry != 1) return;
    auto* script = static_cast<ProbeScript*>(user);
    out->hasItemValue = 1;
    out->itemValue = 0xFFFF;
    out->itemValueMode = 1;
    out->reflection = &script->reflection;
    out->probeVolume = &script->volume;
    out->probeVolumeEnabled = 1;
    out->probeVolumeTexture = 9;
}
void ScriptedCell(uint32_t entry, ProbeCellWeights* out, void*) {
    if (entry == 1) *out = {{}, 0, 0};  // the single probe 0
}

TEST_F(CameraFirstPassTest, EachItemDrawsWithItsOwnProbeValuesOrTheDefaults) {
    device.SetMaxRenderJobs(1);  // one job: what an item leaves is what the next one finds
    AddItems(3);
    RecordProbeDraws(list, device, 3);
    list.items[1].nodeData.nodeFlags = 2u << 15;  // probe mode 2: the renderer's own block
    list.items[1].probeIndex = 0;
    ProbeBlockEntry block{};
    // Any value unlike the default ambient would do; a flat 0.25 makes a mix-up of vectors or
    // components harmless to the check.
    for (auto& v : block.vectors) v[0] = v[1] = v[2] = v[3] = 0.25f;
    block.valid = 1;
    pipeline->probes.probeBlocks = &block;
    pipeline->probes.probeBlockCount = 1;
    LabeledArray<PointRecord> occlusion;
    LabeledArray_Init(occlusion, 1);
    // The last group pairs the 0.5 with channel 0. Its 4s lie past channels 0 to 3, so channel 1
    // is expected to keep the default.
    LabeledArray_PushBack(occlusion, PointRecord{{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0, 4, 4, 4}});
    pipeline->probeQuery.occlusion = &occlusion;
    ProbeScript script;
    script.reflection.a.vectors[0][0] = 5.0f;
    script.reflection.a.cubeTextureId = 7;
    script.reflection.b.cubeTextureId = 8;
    script.volume.size[0] = script.volume.size[1] = script.volume.size[2] = 2.0f;
    pipeline->itemServices = {ScriptedItemValues, ScriptedCell, &script};

    Run(0);
    // The pipeline lives until TearDown, longer than this local array, so its pointer is dropped
    // before the array is freed.
    pipeline->probeQuery.occlusion = nullptr;
    LabeledArray_FreeAndReset(occlusion);
    ASSERT_EQ(g_probeDraws.size(), 3u);
    float fullValue[4];
    ItemValue_Compute(0xFFFF, 1, fullValue);
    struct Case {
        const char* name;
        float ambient;
        float itemValue;
        float reflection;
        float volumeEnabled;
        float occlusion;
        int32_t textures[3];
    };
    const float defaultAmbient = kDefaultAmbientVectors[0][0];
    const float noOcclusion = kProbeOcclusionDefault;
    // Reflection and volume stay as the previous item left them; the
    // ambient, the value and the occlusion are each item's own.
    const Case cases[] = {
        {"no probe data", defaultAmbient, 0.0f, 0.0f, 0.0f, noOcclusion, {0, 0, 0}},
        {"its own probe data", 0.25f, fullValue[0], 5.0f, 1.0f, 0.5f, {7, 8, 9}},
        {"none after one with it", defaultAmbient, 0.0f, 5.0f, 1.0f, noOcclusion, {7, 8, 9}},
    };
    // The third item is the telling one: its ambient, value and occlusion return to the defaults,
    // while reflection 5 and textures 7, 8 and 9 remain from the second.
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const ProbeValuesAtDraw& d = g_probeDraws[i];
        EXPECT_EQ(d.ambient[0], c.ambient) << c.name;
        EXPECT_EQ(d.itemValue[0], c.itemValue) << c.name;
        EXPECT_EQ(d.reflection[0], c.reflection) << c.name;
        EXPECT_EQ(d.volumeFlags[0], c.volumeEnabled) << c.name;
        EXPECT_EQ(d.occlusion[0], c.occlusion) << c.name;
        EXPECT_EQ(d.occlusion[1], kProbeOcclusionDefault) << c.name << ": a channel no probe names";
        for (int t = 0; t < 3; ++t) EXPECT_EQ(d.textures[t], c.textures[t]) << c.name << " texture " << t;
    }
}

// The first job's entries have an item value; the others the default (0, mode 0).
uint32_t g_firstJobEntries = 0;
void FirstJobItemValues(uint32_t entry, PassItemValues* out, void*) {
    if (entry >= g_firstJobEntries) return;
    out->itemValue = 0xFFFF;
    out->itemValueMode = 1;
}

// Jobs draw through one constant block here: a job whose first item has the
// value a fresh cache starts with still writes it, or it would draw with the
// previous job's last value.
TEST_F(CameraFirstPassTest, EachJobWritesItsFirstItemsValue) {
    device.SetMinItemsPerJob(1);
    device.SetMaxRenderJobs(2);
    AddItems(4);
    RecordProbeDraws(list, device, 4);
    // 4 / 2 + 1 gives 3, so the first job draws entries 0 to 2 with the full value and the second
    // draws only entry 3 with the default.
    g_firstJobEntries = FirstPass_ItemsPerJob(4, 2, 1);
    pipeline->itemServices = {FirstJobItemValues, nullptr, nullptr};
    Run(0);
    ASSERT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 2);
    ASSERT_EQ(g_probeDraws.size(), 4u);
    float full[4], none[4];
    ItemValue_Compute(0xFFFF, 1, full);
    ItemValue_Compute(0, 0, none);
    // Entry 3 is the one at stake: if its job skipped the write, the block would still hold the
    // full value left by entry 2.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(g_probeDraws[i].itemValue, i < g_firstJobEntries ? full : none, 16), 0) << i;
}

}  // namespace
}  // namespace orrery
