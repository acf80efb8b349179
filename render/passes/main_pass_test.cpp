// The main pass over the recording device: caster bounds, the queue ranges
// and their order across jobs, the job split, shadow maps drawn first and
// their receiving constants, and the records the pass refuses.
#include "render/passes/main_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/temporary_target_pool.h"
#include "objects/identity/engine_object.h"
#include "render/lighting/light_settings.h"
#include "render/device/render_device_state.h"
#include "render/state/builtin_value_writers.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/shadow_map_render.h"

namespace orrery {
namespace {

// Both lights carry the same numbers and differ only in their type, so whatever they do
// differently at distance 7.9 comes from the type alone.
TEST(MainPassCasterBoundsTest, GrowsAnEntryOrAddsOneUnlessTheObjectIsInFrontOfTheLightsPlane) {
    int lightA = 0, lightB = 0;
    const float view[3] = {0, 0, 10};
    // Plane distance: direction . view + offset - range = 10 + 2 - 4 = 8.
    const CasterBoundsLight spot{&lightA, 0, {0, 0, 1}, 2.0f, 4.0f};
    const CasterBoundsLight sun{&lightB, 1, {0, 0, 1}, 2.0f, 4.0f};
    const MinMaxBox first{{0, 0, 0}, {1, 1, 1}};
    const MinMaxBox second{{-2, 0.5f, 0}, {0.5f, 3, 0.5f}};
    LabeledArray<CasterBoundsEntry> list;
    LabeledArray_Init(list, 2);

    MainPass_AccumulateCasterBounds(first, spot, view, 7.9f, &list);  // nearer than the plane
    EXPECT_EQ(list.size(), 0u);
    MainPass_AccumulateCasterBounds(first, sun, view, 7.9f, &list);  // directional: no plane test
    // The distance equals the plane's 8 exactly and is let in, so the limit is inclusive. This
    // entry follows the directional light's, which puts it at index 1.
    MainPass_AccumulateCasterBounds(first, spot, view, 8.0f, &list);
    ASSERT_EQ(list.size(), 2u);
    // The result is the union of both boxes: minimum x is min(0, -2) = -2 and minimum y is min(0,
    // 0.5) = 0, while maximum x stays 1 and maximum y becomes 3. Each box wins on some sides, so
    // replacing the entry instead of growing it would fail.
    MainPass_AccumulateCasterBounds(second, spot, view, 0.0f, &list);  // an entry grows whatever the distance
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].light, &lightA);
    EXPECT_EQ(list[1].minimum.x, -2.0f);
    EXPECT_EQ(list[1].minimum.y, 0.0f);
    EXPECT_EQ(list[1].maximum.x, 1.0f);
    EXPECT_EQ(list[1].maximum.y, 3.0f);
    EXPECT_EQ(list[0].maximum.y, 1.0f);  // the other light's entry is untouched
    LabeledArray_FreeAndReset(list);
}

// What the global constants held at the moment one item was drawn. The values are copied out
// because the pass writes the same slots again for later records.
struct DrawnItem {
    uint32_t item;
    float slot54;
    float mainLightDirection[4];  // slot 34
    float ambient[4];             // slot 68
    float itemValue[4];           // slot 64
    float reflection[4];          // slot 100
};
// The draw callback has no user pointer, so its results and the device it reads go through these
// globals. The fixture sets both before each test.
std::vector<DrawnItem> g_drawn;
RecordingGraphicsDevice* g_currentDevice = nullptr;
void DrawItemCallback(DrawItemList*, uint32_t item, int32_t, uint32_t) {
    GlobalConstantBlock* block = g_currentDevice->GetGlobalConstantBlock();
    DrawnItem d{item, GlobalConstantBlock_Vector(block, 54)[0], {}, {}, {}, {}};
    std::memcpy(d.mainLightDirection, GlobalConstantBlock_Vector(block, 34), 16);
    std::memcpy(d.ambient, GlobalConstantBlock_Vector(block, 68), 16);
    std::memcpy(d.itemValue, GlobalConstantBlock_Vector(block, 64), 16);
    std::memcpy(d.reflection, GlobalConstantBlock_Vector(block, 100), 16);
    g_drawn.push_back(d);
}

// The -1 defaults match no record, so a test that names neither record gets no main light and no
// shadowed light.
struct LightScript {
    std::vector<uint32_t> asked;
    int32_t shadowedRecord = -1;
    int32_t litRecord = -1;  // gets light 0 as its main light
};
bool AssignLights(uint32_t record, MainPassObjectLights* out, void* user) {
    auto* script = static_cast<LightScript*>(user);
    // The order of the questions is kept, so a test can tell which records the pass asked about.
    script->asked.push_back(record);
    out->lightCount = 1;
    out->lights[0] = 0;
    out->factors[0] = 1.0f;
    out->pixelCount = 1;
    // Light 0 is listed for every record, but it is the main light only for the scripted one; -1
    // stands for none.
    out->mainLight = int32_t(record) == script->litRecord ? 0 : -1;
    out->shadowedLight = int32_t(record) == script->shadowedRecord ? 0 : -1;
    return true;
}

struct MainPassTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    std::vector<PassDrawRecord> records;
    LightScript script;

    void SetUp() override {
        IdentityTables_Init();
        previous = SetGraphicsDevice(&device);
        g_currentDevice = &device;
        RenderDeviceState_Reset();
        // The vector is global and would otherwise still hold the draws of the test before.
        g_drawn.clear();
        LabeledArray_Init(list.items, 1);
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(list.items);
        // The pool is emptied while the fixture's device is still the current one; only then does
        // the previous device come back.
        TemporaryTargetPool_Clear();
        SetGraphicsDevice(previous);
    }
    // An item and one record of it at the queue position.
    void Add(uint32_t queue, float distance = 1.0f) {
        DrawItem item{};
        item.drawCallback = DrawItemCallback;
        // No probe block is chosen here. The probe test puts index 0 in its place for one item.
        item.probeIndex = 0xFFFF;
        LabeledArray_PushBack(list.items, item);
        // Items and records are appended together, so record n draws item n, and the queue
        // position is the record's primary key.
        records.push_back({int32_t(list.items.size() - 1), 0, distance, 0, queue});
    }
    // The input points into the fixture's vector and takes its size now, so records have to be
    // added before this call.
    MainPassInput Input() {
        MainPassInput input;
        input.list = &list;
        input.records = records.data();
        input.recordCount = uint32_t(records.size());
        input.services = {AssignLights, nullptr, &script};
        return input;
    }
    uint32_t QueueOf(uint32_t item) const {
        for (const PassDrawRecord& r : records)
            if (uint32_t(r.itemIndex) == item) return r.primaryKey;
        // An unknown item gives the largest value, which fails the check against the last
        // transparent position instead of passing unnoticed.
        return ~0u;
    }
};

TEST_F(MainPassTest, OpaqueQueuesDrawBeforeTransparentOnesAcrossJobs) {
    // Unsorted on purpose, with values on both sides of each limit: 2500 and 2501 at the end of
    // the opaque range, 5000 and 5001 at the end of the transparent one. That makes 5 opaque
    // records, 6 transparent ones and 1 in neither.
    const uint32_t queues[] = {3000, 2000, 2500, 2501, 4000, 100, 5000, 5001, 1000, 2600, 2400, 3500};
    for (uint32_t q : queues) Add(q);
    device.SetMaxRenderJobs(3);
    MainPassRecord* pass = MainPass_Prepare(Input());

    ASSERT_EQ(g_drawn.size(), std::size(queues) - 1);  // 5001 lies in neither range
    bool transparentSeen = false;
    uint32_t last = 0;
    for (const DrawnItem& d : g_drawn) {
        const uint32_t q = QueueOf(d.item);
        EXPECT_LE(q, kMainPassTransparentLast);
        if (q > kMainPassOpaqueLast) transparentSeen = true;
        EXPECT_FALSE(transparentSeen && q <= kMainPassOpaqueLast) << q;
        EXPECT_GE(q, last);  // sorted by queue position, job after job
        last = q;
    }
    const auto runs = device.Calls<device_call::RunRenderJobs>();
    // One run for the opaque range and one for the transparent range.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].jobCount, 3);
    const auto sizes = device.Calls<device_call::GetJobCount>();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].itemCount, 5u);  // 100, 1000, 2000, 2400, 2500
    EXPECT_EQ(sizes[0].sizing, kMainPassDeviceSizing);
    // The record at 5001 is counted here rather than drawn.
    EXPECT_EQ(pass->undrawn, 1u);
    MainPass_Release(pass);
}

TEST_F(MainPassTest, OneJobFlagAndRecordsThePassRefuses) {
    for (uint32_t q : {2000u, 1000u, 3000u}) Add(q);
    records.push_back({99, 0, 1.0f, 0, 10});  // no such item
    // There is one entry per record. Only the second differs from the renderable value, and the
    // fourth belongs to the record whose item does not exist.
    const uint32_t flags[4] = {kMainPassRenderableValue, 0x18000, kMainPassRenderableValue,
                               kMainPassRenderableValue};
    MainPassInput input = Input();
    input.flags = kMainPassOneJob;
    input.objectFlags = flags;
    MainPassRecord* pass = MainPass_Prepare(input);
    // The record naming item 99 is dropped, while the one that is not renderable stays in the
    // list.
    EXPECT_EQ(pass->records.size(), 3u);
    EXPECT_EQ(script.asked, (std::vector<uint32_t>{0, 2}));  // record 1 is not renderable
    ExpectCallCount<device_call::GetJobCount>(device, 0);
    for (const auto& run : device.Calls<device_call::RunRenderJobs>()) EXPECT_EQ(run.jobCount, 1);
    // Not being renderable costs record 1 only its lights: it is still drawn, and first, because
    // its queue position is the lowest.
    ASSERT_EQ(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].item, 1u);  // queue 1000 first
    MainPass_Release(pass);
}

TEST_F(MainPassTest, ShadowedLightsAreDrawnFirstAndTheirReceiversGetTheirConstants) {
    for (uint32_t q : {1000u, 2000u}) Add(q);
    // Record 1, at queue 2000, receives the shadow. Record 0 is drawn before it and serves as the
    // comparison.
    script.shadowedRecord = 1;
    auto light = std::make_unique<LightSettings>();
    light->header.count = 1;
    ShadowCameraData camera{};
    void* memory = MemoryLabel_Allocate(sizeof(ShadowMapContext), alignof(ShadowMapContext),
                                        kShadowMapContextLabel, __FILE__, __LINE__);
    auto* context = new (memory)
        ShadowMapContext(kShadowMapContextLabel, light.get(), {{-1, -1, -1}, {1, 1, 1}}, &camera);
    context->lightType = 0;
    context->width = context->height = 128;
    // This is the value the receiver's draw is expected to find in slot 54.
    context->firstSplit = 1.0f;
    context->lastSplit = 11.0f;
    const float factors[5] = {0, 1, 1, 1, 1};
    std::copy(factors, factors + 5, context->splitFactors);
    MainPassLight lights[1] = {{context, nullptr}};
    MainPassInput input = Input();
    input.lights = lights;
    input.lightCount = 1;
    // The pool's counters may already have moved, so the test compares a difference and not a
    // total.
    const TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();

    MainPassRecord* pass = MainPass_Prepare(input);
    // The pass stores the map in the caller's light array, which therefore has to stay alive until
    // the pass is released.
    ASSERT_NE(lights[0].shadowMap, nullptr);
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_NE(g_drawn[0].slot54, 1.0f);  // not a receiver: nothing written for it
    EXPECT_EQ(g_drawn[1].slot54, 1.0f);  // the first split distance
    // The map was drawn before the first item.
    const auto names = CallNames(device);
    // If no Clear was recorded, the search ends at names.end() and the comparison below fails as
    // well.
    const auto clear = std::find(names.begin(), names.end(), "Clear");
    const auto firstRun = std::find(names.begin(), names.end(), "RunRenderJobs");
    EXPECT_LT(clear - names.begin(), firstRun - names.begin());

    MainPass_Release(pass);
    EXPECT_EQ(TemporaryTargetPool_Stats().returns - before.returns, 1u);  // the map went back
    EXPECT_EQ(lights[0].shadowMap, nullptr);
    // The context is given up through its reference count and not with delete, and only after the
    // pass that used it is released.
    RefCounted_Release(&context->refHeader);
}

TEST_F(MainPassTest, EachRecordDrawsWithItsOwnMainLightConstants) {
    for (uint32_t q : {1000u, 2000u, 3000u}) Add(q);
    script.litRecord = 1;
    auto sun = std::make_unique<LightSettings>();
    sun->type = 1;
    sun->localToWorld[10] = 1.0f;  // shines along +z
    MainPassLight lights[1] = {{nullptr, nullptr, sun.get()}};
    MainPassInput input = Input();
    input.lights = lights;
    input.lightCount = 1;
    MainPassRecord* pass = MainPass_Prepare(input);
    ASSERT_EQ(g_drawn.size(), 3u);
    // The direction (0, 0, 1) negated. The zeros must be negative too, because memcmp compares
    // bits and -0.0f differs from 0.0f there.
    const float lit[4] = {-0.0f, -0.0f, -1.0f, 0.0f};
    const float unlit[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(g_drawn[0].mainLightDirection, unlit, 16), 0);
    // The neighbours on both sides are unlit, so constants that leak forward or arrive one draw
    // late would show.
    EXPECT_EQ(std::memcmp(g_drawn[1].mainLightDirection, lit, 16), 0);
    EXPECT_EQ(std::memcmp(g_drawn[2].mainLightDirection, unlit, 16), 0);  // written again for the next record
    MainPass_Release(pass);
}

TEST_F(MainPassTest, AnObjectWithItsOwnProbeBlockDrawsWithItsAmbientTheOthersWithTheDefault) {
    for (uint32_t q : {1000u, 2000u, 3000u}) Add(q);
    list.items[1].nodeData.nodeFlags = 2u << 15;  // probe mode 2: the renderer's own block
    // Points at the only block passed in. The other items keep 0xFFFF and fall back to the default
    // ambient.
    list.items[1].probeIndex = 0;
    ProbeBlockEntry block{};
    for (auto& v : block.vectors) v[0] = v[1] = v[2] = v[3] = 0.25f;
    block.valid = 1;
    MainPassInput input = Input();
    input.probes.probeBlocks = &block;
    input.probes.probeBlockCount = 1;
    MainPassRecord* pass = MainPass_Prepare(input);
    ASSERT_EQ(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].ambient[0], kDefaultAmbientVectors[0][0]);
    EXPECT_EQ(g_drawn[1].ambient[0], 0.25f);
    EXPECT_EQ(g_drawn[2].ambient[0], kDefaultAmbientVectors[0][0]);
    MainPass_Release(pass);
}

ReflectionPairRecord g_reflectionOf1{};
void ItemValues(uint32_t record, PassItemValues* out, void*) {
    // Other records leave the output untouched, so what they draw with comes from the pass's own
    // defaults.
    if (record != 1) return;
    out->hasItemValue = 1;
    out->itemValue = 0xFFFF;
    out->itemValueMode = 1;
    out->reflection = &g_reflectionOf1;
}

TEST_F(MainPassTest, PerRendererValuesReachTheirRecordsDraw) {
    for (uint32_t q : {1000u, 2000u, 3000u}) Add(q);
    // The record is global, so values from an earlier run are cleared first.
    g_reflectionOf1 = {};
    g_reflectionOf1.a.vectors[0][0] = 5.0f;  // slot 100
    MainPassInput input = Input();
    input.services.itemValues = ItemValues;
    MainPassRecord* pass = MainPass_Prepare(input);
    ASSERT_EQ(g_drawn.size(), 3u);
    float expected[4];
    // The expected value comes from the same function with the same arguments, so the test checks
    // that the value reaches the right draw, not the formula.
    ItemValue_Compute(0xFFFF, 1, expected);
    // Shows that the default differs from the expected value; otherwise the comparison for record
    // 1 would prove nothing.
    EXPECT_NE(g_drawn[0].itemValue[0], expected[0]);
    EXPECT_EQ(std::memcmp(g_drawn[1].itemValue, expected, 16), 0);
    EXPECT_EQ(g_drawn[0].reflection[0], 0.0f);  // the reset pair
    EXPECT_EQ(g_drawn[1].reflection[0], 5.0f);  // record 1 wrote its probes
    MainPass_Release(pass);
}

}  // namespace
}  // namespace orrery
