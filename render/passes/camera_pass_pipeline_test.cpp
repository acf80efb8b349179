/*
 * Checks the sort order of draw records and what a camera's pipeline sends to a recording device.
 * The fixture sets up one light record shared by two full-screen entries and a light shader with
 * the pass keys 0x11 and 0x22. Run adds a draw item and drives the whole pipeline, and
 * QuadPrograms turns the recorded immediate draws into a list of keys, so a test can state the
 * expected order as plain numbers. The device and the loop context go into global slots for each
 * test, and TearDown has to take them out again.
 */
#include "render/passes/camera_pass_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "render/lighting/light_setup.h"
#include "render/loop/render_loop_test_support.h"
#include "render/device/device_matrix.h"
#include "render/passes/camera_first_pass.h"
#include "render/passes/passes_module.h"
#include "render/passes/render_registrations.h"
#include "render/state/shader_globals.h"
#include "render/device/global_render_state.h"

namespace orrery {
namespace {

// In each case the keys that rank above the named one are equal, so the named key decides. Some
// cases also set a lower key the other way: the first gives a the sorting order 5 against 0, yet
// queue key 1 still goes before 2.
TEST(DrawOrder, QueueThenOrderThenBatchingThenTheUnbatchedKeys) {
    // Items 0 and 1 are marked for material batching, 2 and 3 are not.
    const uint32_t batchWords[4] = {1, 1, 0, 0};
    // The order reads these as signed, so -5 goes before 3. Read as unsigned, the same bits would
    // be 4294967291 and go after it.
    const uint32_t batchKeys[4] = {static_cast<uint32_t>(-5), 3, 0, 0};
    const uint16_t subKeys[4] = {9, 2, 0, 0};
    // Items 2 and 3 share the key 4, so this array cannot separate the unmarked pairs and the
    // records' own fields must.
    const uint32_t itemKeys[4] = {0, 0, 4, 4};
    DrawOrderContext context{nullptr, batchWords, batchKeys, subKeys, itemKeys, 0};
    struct Case {
        const char* name;
        DrawOrderRecord a, b;
        uint8_t buckets;
        bool aFirst;
    };
    // {material, item, order, distance, secondary, queue}
    const Case cases[] = {
        {"smaller queue key", {0, 2, 5, 1, 0, 1}, {0, 2, 0, 1, 0, 2}, 0, true},
        {"smaller sorting order", {0, 2, -1, 1, 0, 1}, {0, 2, 3, 1, 0, 1}, 0, true},
        {"batched: smaller material", {1, 1, 0, 1, 0, 1}, {2, 0, 0, 1, 0, 1}, 0, true},
        {"batched: signed batch key", {7, 0, 0, 1, 0, 1}, {7, 1, 0, 1, 0, 1}, 0, true},
        {"marked before unmarked", {9, 0, 0, 1, 0, 1}, {0, 2, 0, 1, 0, 1}, 0, true},
        {"unmarked: distance bucket", {0, 2, 0, 1.0f, 0, 1}, {0, 3, 0, 1000.0f, 0, 1}, 1, true},
        {"unmarked: no buckets, material", {1, 2, 0, 1000.0f, 0, 1}, {2, 3, 0, 1.0f, 0, 1}, 0, true},
        {"unmarked: larger secondary key", {1, 2, 0, 1, 9, 1}, {1, 3, 0, 1, 2, 1}, 0, true},
        {"unmarked: farther first", {1, 2, 0, 3.0f, 2, 1}, {1, 3, 0, 2.0f, 2, 1}, 0, true},
    };
    for (const Case& c : cases) {
        // With buckets on, distance 1 goes before 1000. With them off, material 1 at distance 1000
        // goes before material 2 at distance 1, and once material and secondary key tie, the
        // farther 3.0 goes before 2.0.
        context.distanceBuckets = c.buckets;
        EXPECT_EQ(DrawOrder_Less(&context, c.a, c.b), c.aFirst) << c.name;
        // The swapped call catches a comparison that answers true both ways, which a sort cannot
        // work with.
        EXPECT_EQ(DrawOrder_Less(&context, c.b, c.a), !c.aFirst) << c.name << " (swapped)";
    }
}

class CameraPassPipelineTest : public testing::RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        previous = SetGraphicsDevice(&device);
        std::memset(static_cast<void*>(&loop), 0, sizeof(loop));
        // The global slot points into the fixture, so TearDown must clear it before the fixture is
        // destroyed.
        RenderLoopCurrent.context = &loop;
        LabeledArray_Init(list.items, 1);
        items.list = &list;
        GlobalRenderState_Reset(GlobalRenderState_Get());
        light.type = 2;
        light.range = 10.0f;
        record.light = &light;
        record.castsShadows = 0;
        record.eyeRects[0] = {0.25f, 0.25f, 0.5f, 0.5f};
        lightShader.passes.count = 2;
        lightShader.passes = {{0x11, 0x22}, 2};
        // Both entries use the same light record and differ in their pass, so a recorded key of
        // 0x11 or 0x22 tells which entry drew.
        lightEntries[0] = {&record, nullptr, 0, 1};
        lightEntries[1] = {&record, nullptr, 1, 1};
        lights.shader = &lightShader;
        // The count covers entry 0 alone; entry 1 is reached through extra, which lets the tests
        // see it drawn after the listed lights.
        lights.count = 1;
        lights.entries = lightEntries;
        lights.extra = &lightEntries[1];
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(list.items);
        RenderLoopCurrent.context = nullptr;
        GlobalRenderState_Reset(GlobalRenderState_Get());
        SetGraphicsDevice(previous);
        RenderLoopFixture::TearDown();
    }
    void Run(uint32_t recordCount, uint8_t commandBuffers = 0, RenderTargetTexture** kept = nullptr) {
        PassDrawRecord records[1] = {{0, 0, 1.0f, 0, 0}};
        DrawItem item{};
        // A second Run in the same test keeps the first item, so the item list and its fields stay
        // the same length.
        if (list.items.count == 0) {
            LabeledArray_PushBack(list.items, item);
            fields.push_back({});
            // Growing the vector can move its storage, so the pointer is taken after the push.
            items.fields = fields.data();
        }
        CameraPassPipelineRun run{camera, &items, records, recordCount, nullptr, &lights};
        run.commandBuffers = commandBuffers;
        run.keptFrameTarget = kept;
        CameraPassPipeline_Run(&run);
    }
    // Gives one key per recorded ImmBegin, in call order. A draw that does not use the immediate
    // path leaves no entry.
    std::vector<uint32_t> QuadPrograms() const {
        std::vector<uint32_t> out;
        for (const auto& b : device.Calls<device_call::ImmBegin>()) out.push_back(b.programKey);
        return out;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    testing::RecordingPool pool;
    RenderLoopContext loop;
    DrawItemList list;
    PassItemList items;
    std::vector<DrawItemPassFields> fields;
    LightSettings light{};
    LightSetupRecord record{};
    VisibleLightEntry lightEntries[2];
    LightPassList lights;
    Shader lightShader{1};
};

// Run still adds the draw item and the lights stay set, so a record count of 0 is enough to stop
// the pipeline before its first device call.
TEST_F(CameraPassPipelineTest, AnEmptyPassListRunsNothing) {
    Run(0);
    EXPECT_TRUE(device.Records().empty());
}

// The state starts with bits 5 to 10 (0x3F << 5 = 0x7E0) and the frame bit 32 set, and only bit 32
// may be left at the end.
TEST_F(CameraPassPipelineTest, LightsInOrderThenTheExtraLightThenTheCombine) {
    *GlobalRenderState_Get()->featureBits = (uint64_t{1} << kRenderStateFrameBit) | (uint64_t{0x3F} << 5);
    RenderTargetTexture* kept = nullptr;
    Run(1, 0, &kept);
    EXPECT_EQ(QuadPrograms(), (std::vector<uint32_t>{0x11, 0x22, 0}))
        << "the light passes, then the combine quad";
    EXPECT_EQ(*GlobalRenderState_Get()->featureBits, uint64_t{1} << kRenderStateFrameBit)
        << "shadow bits cleared after the lights, the frame bit back after the combine";
    EXPECT_NE(kept, nullptr);
    PropertyValuesView range{};
    PropertySheet_FindValues(ShaderGlobals_Get()->properties, &range, kLightRangeId, kPropertyKindVector);
    // The value is read only if exactly one was found. It is 10 * 0.97 = 9.7 whichever light wrote
    // it last, since both entries share the record.
    ASSERT_EQ(range.count, 1u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(range.data)[0], 10.0f * kLightRangeFactor);
    EXPECT_TRUE(KeywordMask_Test(ShaderGlobals_Get(), 3)) << "a point light's keyword";
}

TEST_F(CameraPassPipelineTest, ALightThatIsNotFullScreenDrawsOverItsRectangle) {
    lightEntries[0].fullScreen = 0;
    // The extra light shares this record and becomes type 3 too, but its fullScreen of 1 still
    // sends it through the quad.
    record.type = 3;  // an area light has no volume mesh
    Run(1);
    // The rectangle begins an immediate draw of its own, which makes three with the extra light
    // and the combine. The count is asserted first because index 1 is read next.
    ASSERT_EQ(QuadPrograms().size(), 3u);
    EXPECT_EQ(QuadPrograms()[1], 0x22u) << "the extra light still draws its pass";
}

TEST_F(CameraPassPipelineTest, CommandBuffersReplaceTheCombinePass) {
    Run(1, 1);
    EXPECT_EQ(QuadPrograms(), (std::vector<uint32_t>{0x11, 0x22}));
}

TEST_F(CameraPassPipelineTest, TheInstalledCameraPassRoutineRunsThePipelineForTheTarget) {
    PassDrawRecord records[1] = {{0, 0, 1.0f, 0, 0}};
    LabeledArray_PushBack(list.items, DrawItem{});
    fields.push_back({});
    items.fields = fields.data();
    // The run's own keptFrameTarget stays null, so kept can be filled only through the slot given
    // to the forwarding call.
    CameraPassPipelineRun run{camera, &items, records, 1, nullptr, &lights};
    const CameraPassOwner owner{&run, nullptr};
    RenderTargetTexture* kept = nullptr;

    Passes_Install();
    CameraPass_ForwardToPipeline(&owner, 0, &kept);
    EXPECT_EQ(QuadPrograms(), (std::vector<uint32_t>{0x11, 0x22, 0})) << "lights, then the combine";
    EXPECT_NE(kept, nullptr) << "the kept frame target reaches the forwarded slot";

    Passes_Uninstall();
    // Clearing after the first run leaves just what the second call records. The kept pointer
    // still holds the earlier target and could not show the difference.
    device.ClearRecords();
    CameraPass_ForwardToPipeline(&owner, 0, &kept);
    EXPECT_TRUE(device.Records().empty()) << "uninstalled: forwarding runs nothing";
}

TEST_F(CameraPassPipelineTest, TheLightPassRestoresTheDeviceMatrices) {
    float view[16];
    // Sixteen different values make a swapped or partly restored matrix show up.
    for (int i = 0; i < 16; ++i) view[i] = static_cast<float>(i + 1);
    RenderDevice_SetViewMatrix(&device, view);
    float before[16];
    // The reference is what the getter returns before the pass, not the view array, so a
    // conversion in the setter would not upset the comparison.
    Device_GetViewMatrix(before);
    auto* pipeline =
        new (MemoryLabel_Allocate(sizeof(CameraPassPipeline), alignof(CameraPassPipeline), kPipelineLabel,
                                  __FILE__, __LINE__)) CameraPassPipeline(camera, &items);
    CameraLightPass(pipeline, &lights, GlobalRenderState_Get());
    float after[16];
    Device_GetViewMatrix(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
    RefCounted_Release(&pipeline->refHeader);
}

// The camera's render record outlives every release but its last; the last
// lets go of the camera state block only for itself, so a job that still
// holds the block keeps it.
TEST_F(CameraPassPipelineTest, TheLastReleaseOfTheRenderRecordDropsOnlyItsOwnHoldOnTheCameraState) {
    struct Case {
        uint32_t holders;    // references to the record
        bool jobHoldsState;  // a job keeps the camera state block
    };
    const Case cases[] = {{2, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.holders << " " << c.jobHoldsState);
        auto* record =
            new (MemoryLabel_Allocate(sizeof(CameraPassPipeline), alignof(CameraPassPipeline), kPipelineLabel,
                                      __FILE__, __LINE__)) CameraPassPipeline(camera, &items);
        LabeledArray_PushBack(record->entrySlotFields, uint16_t{3});
        // The pointer is saved now because the record cannot be read after its last release.
        CameraStateBlock* state = record->cameraState;
        if (c.jobHoldsState) RefCounted_Retain(&state->refHeader);
        // A new record already counts one reference, so the loop starts at 1: two holders need one
        // extra retain.
        for (uint32_t i = 1; i < c.holders; ++i) RefCounted_Retain(&record->refHeader);
        for (uint32_t i = 1; i < c.holders; ++i) {
            CameraRenderRecord_Release(record);
            EXPECT_EQ(record->refHeader.count.load(), c.holders - i);
            EXPECT_EQ(record->cameraState, state);
            EXPECT_EQ(record->entrySlotFields.count, 1u);
        }
        CameraRenderRecord_Release(record);
        if (c.jobHoldsState) {
            // The block had two references, the record's and the job's, and the record's last
            // release takes away one. The test then drops the job's.
            EXPECT_EQ(state->refHeader.count.load(), 1u);
            RefCounted_Release(&state->refHeader);
        }
    }
}

}  // namespace
}  // namespace orrery
