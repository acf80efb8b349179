// Shadow maps drawn through the recording device: the split layouts, the
// light events and their masks, the constants and device state restored,
// the per-split draws of shared and own casters, and the failures that
// leave the device untouched.
#include "render/shadows/shadow_map_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "image/texture_format_table.h"
#include "objects/identity/engine_object.h"
#include "render/device/render_device_state.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/state/builtin_value_writers.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// One light event as the callback received it. The last field is the state's
// executingCommandBuffers at that moment, which shows whether the render marked itself as running
// command buffers.
struct EventCall {
    int32_t event;
    uint32_t mask;
    uint8_t executing;
};
// The buffer pointer is the fixture's event vector, registered in SetUp, so calls are appended in
// the order they are sent.
void RecordEvent(void* buffer, int32_t event, uint32_t mask, GlobalRenderState* state, const void*) {
    static_cast<std::vector<EventCall>*>(buffer)->push_back({event, mask, state->executingCommandBuffers});
}

// A drawn batch as the test reads it back, with the device state it was
// drawn in.
struct DrawnBatch {
    std::vector<uint32_t> items;
    std::vector<int32_t> subMeshes;
    DeviceViewport viewport;
    int32_t viewMode;
    uint8_t drawFlag;
    uint64_t renderFlags;
    float slot53[4];
    float slot37w;
};
// Copies the device state at the time of the draw. Slot 53 is rewritten for each cascade and the
// viewport moves, so reading them after the render would show only the last split.
void RecordBatch(GraphicsDevice* device, const ShadowDrawBatch& batch, const void*, void* user) {
    DrawnBatch drawn{};
    for (uint32_t i = 0; i < batch.count; ++i) {
        drawn.items.push_back(batch.entries[i].itemIndex);
        drawn.subMeshes.push_back(batch.entries[i].subMesh);
    }
    drawn.viewport = device->GetViewport();
    drawn.viewMode = device->GetViewMode();
    drawn.drawFlag = device->GetDrawFlag();
    drawn.renderFlags = batch.renderFlags;
    GlobalConstantBlock* block = device->GetGlobalConstantBlock();
    std::memcpy(drawn.slot53, GlobalConstantBlock_Vector(block, 53), sizeof drawn.slot53);
    drawn.slot37w = GlobalConstantBlock_Vector(block, 37)[3];
    static_cast<std::vector<DrawnBatch>*>(user)->push_back(std::move(drawn));
}

// Points into the live block, so it shows the values as they stand when read and not those of an
// earlier draw.
const float* Slot(GraphicsDevice& device, int slot) {
    return GlobalConstantBlock_Vector(device.GetGlobalConstantBlock(), slot);
}

// Gives each test a recording device, a fresh context and one drawable material. Events and
// batches pile up in the two vectors through callbacks, so a test that renders more than once
// clears them when it counts from zero.
struct ShadowMapRenderTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    std::unique_ptr<LightSettings> light = std::make_unique<LightSettings>();
    ShadowCameraData camera{};
    ShadowMapContext* context = nullptr;
    GlobalRenderState state;
    LightCommandBufferList buffers;
    std::vector<EventCall> events;
    std::vector<DrawnBatch> batches;
    Shader shader{1};
    const int materialEntries[2] = {};
    ShadowCasterMaterial materials[1] = {};

    void SetUp() override {
        IdentityTables_Init();
        // Installed before the resets and the context, so that whatever they take from the current
        // device comes from the recording one.
        previous = SetGraphicsDevice(&device);
        RenderDeviceState_Reset();
        GlobalRenderState_Reset(&state);
        // The settings are shared by the whole process; without this a test that sets doubleBias
        // would change the next one.
        ShadowRenderSettings_Reset();
        light->header.count = 1;
        void* memory = MemoryLabel_Allocate(sizeof(ShadowMapContext), alignof(ShadowMapContext),
                                            kShadowMapContextLabel, __FILE__, __LINE__);
        // From here on the context is reference counted, which is why TearDown releases it and
        // does not free the memory itself.
        context = ShadowMapContext_Init(memory, kShadowMapContextLabel, &camera, light.get(),
                                        {{-1, -1, -1}, {1, 1, 1}});
        // Registers the recorder for all four events a shadow render sends: begin and end of the
        // map, begin and end of a split.
        for (int32_t e : {0, 1, 4, 5}) buffers.buffers.push_back({e, RecordEvent, &events});
        context->commandBuffers = &buffers;
        context->batchDrawer = {RecordBatch, &batches};
        // Two passes, because the shared casters' draws use pass 1, whose state is 0x101.
        shader.passes.count = 2;
        shader.passes.states[0] = 0x100;
        shader.passes.states[1] = 0x101;
        materials[0] = {&materialEntries[0], &shader};
    }
    void TearDown() override {
        RefCounted_Release(&context->refHeader);
        // The pool is emptied while the recording device is still installed, as the pooled
        // textures were made on it.
        TemporaryTargetPool_Clear();
        SetGraphicsDevice(previous);
        RenderDeviceState_Reset();
    }

    // A caster item drawing one draw record of pass 1; its range is shared
    // with the split bits given.
    void AddSharedCaster(uint8_t splitBits, uint32_t flags = 0, uint8_t castingMode = 1) {
        ShadowCasterItem item{};
        // Items get 0, 10, 20 and so on, which keeps their draws apart.
        item.firstSubMesh = static_cast<int32_t>(context->casterItems.size()) * 10;
        item.materials = materials;
        item.materialCount = 1;
        item.flags = flags;
        item.shadowCastingMode = castingMode;
        // Taken before the push, so it is the index the new item will have. The draw index below
        // follows the same pattern.
        const auto index = static_cast<uint32_t>(context->casterItems.size());
        LabeledArray_PushBack(context->casterItems, item);
        const auto draw = static_cast<uint32_t>(context->draws.size());
        LabeledArray_PushBack(context->draws, ShadowCasterDraw{item.firstSubMesh, 1, &shader,
                                                               &materialEntries[0], 0, 0xFF000000u, 0});
        // The range is half open and holds exactly one draw. The split byte pushed next runs
        // parallel to it, one byte per range.
        LabeledArray_PushBack(context->sharedRanges, ShadowDrawRange{index, draw, draw + 1});
        LabeledArray_PushBack(context->sharedSplitBytes, splitBits);
        context->itemCount = static_cast<int32_t>(context->casterItems.size());
    }

    // A directional light's two-cascade atlas of width x width / 2.
    void MakeCascades(int32_t configured, int32_t width, int32_t height, const uint8_t enabled[4]) {
        context->lightType = 1;
        context->width = width;
        context->height = height;
        context->configuredCascades = configured;
        context->grid = ShadowCascadeGrid_Make(configured, width, height);
        // Counts the tiles of the grid and not the configured number, so the loop also fills the
        // records of spare tiles.
        context->cascadeCount = context->grid.columns * context->grid.rows;
        for (int32_t c = 0; c < context->cascadeCount; ++c) {
            ShadowCascade_Reset(&context->cascades[c]);
            context->cascades[c].enabled = enabled[c];
            // These numbers make the bias easy to check: a depth bias b gives 0.5 x b, and the
            // normal bias is multiplied by 20, the larger fitted side.
            context->cascades[c].projection[10] = -0.5f;
            context->cascades[c].fittedWidth = 10.0f;
            context->cascades[c].fittedHeight = 20.0f;
        }
    }

    // Leaves out viewports of the full map's size, which do not belong to a tile. A single cascade
    // that fills the map is left out as well, so that layout has to be checked through its scissor
    // rectangle.
    std::vector<DeviceViewport> TileViewports() const {
        std::vector<DeviceViewport> tiles;
        for (const auto& v : device.Calls<device_call::SetViewport>())
            if (v.viewport.width != context->width || v.viewport.height != context->height)
                tiles.push_back(v.viewport);
        return tiles;
    }
};

TEST_F(ShadowMapRenderTest, TwoCascadesDrawTheirTilesBetweenTheirEventsAndRestoreTheCasterState) {
    const uint8_t enabled[4] = {1, 1, 0, 0};
    MakeCascades(2, 2048, 1024, enabled);
    context->depthBias = 0.25f;
    context->normalBias = 0.5f;
    AddSharedCaster(0x1);  // cascade 0 only
    AddSharedCaster(0x3);  // both
    // Twelve different values, so a slot restored from the wrong place would show. They are copied
    // straight into the block as the caller's state before the render.
    const float saved[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    GlobalConstantBlock* block = device.GetGlobalConstantBlock();
    for (int i = 0; i < 3; ++i) std::memcpy(GlobalConstantBlock_Vector(block, 110 + i), saved[i], 16);
    *state.featureBits |= 1ull << kRenderStateCubeCasterBit;

    RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->desc.width, 2048);
    EXPECT_EQ(map->desc.height, 1024);
    EXPECT_EQ(map->desc.colorFormat, 0);
    EXPECT_EQ(map->desc.depthFormat, kShadowDepthFormatDefault);

    const std::vector<DeviceViewport> tiles = TileViewports();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0], (DeviceViewport{0, 0, 1024, 1024}));
    EXPECT_EQ(tiles[1], (DeviceViewport{1024, 0, 1024, 1024}));
    // The scissor belongs to the one-cascade layout, and two are configured here.
    ExpectCallCount<device_call::SetScissorRect>(device, 0);

    // The whole-map mask 0x3C0 appears only at the two ends. In between, cascades 0 and 1 use 0x40
    // and 0x80, each around its own draws.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{0, 0x3C0}, {4, 0x40}, {5, 0x40},
                                                                {4, 0x80},  {5, 0x80}, {1, 0x3C0}};
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].event, expected[i].first) << i;
        EXPECT_EQ(events[i].mask, expected[i].second) << i;
        EXPECT_EQ(events[i].executing, 1) << i;
    }
    // Every callback saw 1, so the render must have lowered the value again afterwards.
    EXPECT_EQ(state.executingCommandBuffers, 0);

    // Cascade 0 draws both casters (one batch: same pass, state and
    // geometry), cascade 1 only the one with its bit.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].viewport, tiles[0]);
    EXPECT_EQ(batches[0].items, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(batches[1].viewport, tiles[1]);
    EXPECT_EQ(batches[1].items, std::vector<uint32_t>{1});
    // Bias vector: {-bias x (2,2), 1, normal bias x max(fitted width, height), 0}.
    EXPECT_FLOAT_EQ(batches[0].slot53[0], 0.125f);
    EXPECT_FLOAT_EQ(batches[0].slot53[1], 1.0f);
    // The result is 0.5 x 20 = 10. With the soft-shadow factor applied it would have been 15.
    EXPECT_FLOAT_EQ(batches[0].slot53[2], 10.0f);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(Slot(device, 110 + i), saved[i], 16), 0) << 110 + i;
    // The bit was set before the render and drawing a cascade clears it, so finding it set proves
    // that it was restored.
    EXPECT_TRUE(GlobalRenderState_HasFeature(&state, kRenderStateCubeCasterBit));
    // The draw jobs change the depth bias and cull override on the device; both must be back at
    // their neutral values.
    EXPECT_EQ(device.GetDrawState().depthBias[0], 0.0f);
    EXPECT_EQ(device.GetDrawState().cullOverride, -1);
    TempRenderTexture_Release(map);
}

// Covers the cube path: one binding and one pair of split events per face, the light's depth
// constants, and the view mode and cube flag being switched for the draws and put back.
TEST_F(ShadowMapRenderTest, PointLightDrawsSixFacesWithItsDepthConstantsAndRestoresCubeFlagAndViewMode) {
    context->lightType = 2;
    context->width = context->height = 512;
    context->range = 10.0f;
    context->nearPlane = 0.1f;
    context->depthBias = 0.02f;
    context->position[0] = 3.0f;
    context->position[1] = 4.0f;
    context->position[2] = 5.0f;
    for (int f = 0; f < 6; ++f) {
        // Elements 0, 5, 10 and 15 are the diagonal, so every face gets identity matrices.
        for (int i = 0; i < 16; ++i)
            context->faceViews[f][i] = context->faceProjections[f][i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    AddSharedCaster(0x3F);
    // Starts in view mode 2 with its flag bit set below, so that both the switch to a single view
    // and the way back can be seen.
    device.SetViewMode(2);
    device.SetCubeFlag(0);
    GlobalRenderState_SetFeature(&state, kFeatureSinglePassMethod2, true);

    RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->desc.dimension, 4);

    const auto binds = device.Calls<device_call::SetRenderTargets>();
    // Each face is bound exactly once, in order, at mip 0.
    ASSERT_EQ(binds.size(), 6u);
    for (int32_t f = 0; f < 6; ++f) {
        EXPECT_EQ(binds[f].mip, 0);
        EXPECT_EQ(binds[f].face, f);
    }
    const float n = ShadowMap_NearDistance(10.0f, 0.1f), far = 10.0f * kShadowPointFarFactor;
    EXPECT_FLOAT_EQ(Slot(device, 42)[0], 3.0f);
    EXPECT_FLOAT_EQ(Slot(device, 42)[3], kShadowClearDepth / 10.0f);
    // Slots 43[0] and 43[1] hold the depth scale and offset of a perspective projection between n
    // and far. They are computed here from the same near distance and far factor the render uses.
    EXPECT_FLOAT_EQ(Slot(device, 43)[0], far / (n - far));
    EXPECT_FLOAT_EQ(Slot(device, 43)[1], n * far / (n - far));
    EXPECT_FLOAT_EQ(Slot(device, 43)[2], 0.02f);
    EXPECT_FLOAT_EQ(Slot(device, 43)[3], 0.97f);

    // One begin event, two for each of the six faces and one end event. Face f has its pair at 1 +
    // 2f and 2 + 2f, so face 5 uses entries 11 and 12.
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events.front().event, 0);
    EXPECT_EQ(events.front().mask, 0x3Fu);
    for (int32_t f = 0; f < 6; ++f) {
        EXPECT_EQ(events[1 + 2 * f].event, 4);
        EXPECT_EQ(events[1 + 2 * f].mask, 1u << f);
        EXPECT_EQ(events[2 + 2 * f].event, 5);
        EXPECT_EQ(events[2 + 2 * f].mask, 1u << f);
    }
    EXPECT_EQ(events.back().event, 1);
    EXPECT_EQ(events.back().mask, 0x3Fu);

    // Drawn in one view, into cube faces, with the draw flag off.
    ASSERT_EQ(batches.size(), 6u);
    for (const DrawnBatch& b : batches) {
        EXPECT_EQ(b.viewMode, 0);
        EXPECT_EQ(b.drawFlag, 0);
        // The shift is evaluated before the &, so this reads the single view-mode bit, which must
        // be off during the draws.
        EXPECT_EQ(b.renderFlags >> kFeatureSinglePassMethod2 & 1, 0u);
    }
    EXPECT_EQ(device.GetViewMode(), 2);
    EXPECT_EQ(device.GetCubeFlag(), 0);
    // The last recorded call carries the caller's 0, so the flag was written back after being set
    // to 1 for the cube.
    EXPECT_EQ(ExpectLastCall<device_call::SetCubeFlag>(device).value, 0);
    EXPECT_TRUE(GlobalRenderState_HasFeature(&state, kFeatureSinglePassMethod2));
    TempRenderTexture_Release(map);
}

// No casters are added: the events are sent even when a split has nothing to draw, since
// RunSplitJobs returns early without affecting them.
TEST_F(ShadowMapRenderTest, SingleViewsReportTheirWholeMaskAroundTheViewMask) {
    const struct {
        int32_t lightType;
        uint32_t whole;
    } cases[] = {{0, 0x400}, {5, 0x400}, {6, 0x400}, {3, 0x800}, {4, 0x800}, {7, 0x800}};
    for (const auto& c : cases) {
        // The vector keeps growing across renders, and the checks below index from the first event
        // of this case.
        events.clear();
        context->lightType = c.lightType;
        context->width = context->height = 256;
        RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(events.size(), 4u);
        // The outer pair carries the whole-map mask and the inner pair always 0x400. For types 0,
        // 5 and 6 the two are equal.
        EXPECT_EQ(events[0].mask, c.whole) << c.lightType;
        EXPECT_EQ(events[1].mask, 0x400u) << c.lightType;
        EXPECT_EQ(events[2].mask, 0x400u) << c.lightType;
        EXPECT_EQ(events[3].mask, c.whole) << c.lightType;
        TempRenderTexture_Release(map);
    }
}

TEST_F(ShadowMapRenderTest, SingleViewBiasIsDoubledAndScaledByTheChosenFactor) {
    // The four rows cover both switches. Doubling turns 0.1 into 0.2, and the alternate factor of
    // 2 then makes it 0.4 in the last row.
    const struct {
        uint8_t doubleBias, alternate;
        float expected;
    } cases[] = {{0, 0, 0.1f * kShadowClearDepth},
                 {1, 0, 0.2f * kShadowClearDepth},
                 {0, 1, 0.1f * kShadowAlternateBiasFactor},
                 {1, 1, 0.2f * kShadowAlternateBiasFactor}};
    context->lightType = 0;
    context->width = context->height = 256;
    context->depthBias = 0.1f;
    // A caster is needed because slot 53 is read from a recorded batch, and without draws there
    // would be none.
    AddSharedCaster(0x1);
    for (const auto& c : cases) {
        batches.clear();
        ShadowRenderSettings_Get().doubleBias = c.doubleBias;
        context->alternateBias = c.alternate;
        RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_FLOAT_EQ(batches[0].slot53[0], c.expected);
        // The fourth component of slot 37 holds the factor alone; it is the same whether or not
        // the bias is doubled.
        EXPECT_EQ(batches[0].slot37w, c.alternate ? kShadowAlternateBiasFactor : kShadowClearDepth);
        TempRenderTexture_Release(map);
    }
}

// Renders two layouts with one context. Without casters the split events still show which cascades
// were visited.
TEST_F(ShadowMapRenderTest, ADisabledCascadeKeepsItsTileAndOneConfiguredCascadeKeepsABorder) {
    const uint8_t secondOnly[4] = {0, 1, 0, 0};
    MakeCascades(2, 2048, 1024, secondOnly);
    RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
    ASSERT_NE(map, nullptr);
    std::vector<DeviceViewport> tiles = TileViewports();
    ASSERT_EQ(tiles.size(), 1u);
    // The remaining tile is still the right-hand one: skipping cascade 0 does not shift cascade 1
    // to the left.
    EXPECT_EQ(tiles[0], (DeviceViewport{1024, 0, 1024, 1024}));
    ASSERT_EQ(events.size(), 4u);
    // Four events are left, and the second one names cascade 1, as 0x40 << 1 is 0x80.
    EXPECT_EQ(events[1].mask, 0x80u);
    TempRenderTexture_Release(map);

    // Drops the first render's calls, so the scissor checks below see only the second layout.
    device.ClearRecords();
    const uint8_t one[4] = {1, 0, 0, 0};
    MakeCascades(1, 1024, 1024, one);
    map = ShadowMap_Render(context, &state, 0);
    ASSERT_NE(map, nullptr);
    // One texel is kept free on every side: the rectangle starts at 1 and spans 1024 - 2 = 1022.
    EXPECT_EQ(ExpectCall<device_call::SetScissorRect>(device).rect, (DeviceViewport{1, 1, 1022, 1022}));
    ExpectCallCount<device_call::DisableScissor>(device, 1);
    TempRenderTexture_Release(map);
}

// Both depth formats a shadow map asks for are depth formats of the table,
// so the map's texture takes them as they are and its surfaces are made.
TEST_F(ShadowMapRenderTest, ShadowDepthFormatsAreTableDepthFormatsTheMapKeeps) {
    for (const int32_t format : {kShadowDepthFormatDefault, kShadowDepthFormatHigh}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(TextureFormat_IsDepth(static_cast<uint32_t>(format)));
        // Type 0 takes the plain single-view path, so only the format differs between the two
        // rounds.
        context->lightType = 0;
        context->width = context->height = 256;
        context->depthFormat = format;
        RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->desc.depthFormat, format);
        EXPECT_TRUE(map->HasSurfaces());
        TempRenderTexture_Release(map);
    }
}

// Each case makes ShadowMap_Render return null early. The test then checks that no device state
// was touched, that no event was sent and that no pooled texture was kept.
TEST_F(ShadowMapRenderTest, NoTextureOrNoSurfacesGiveNullAndLeaveTheDeviceAlone) {
    const struct {
        const char* name;
        int32_t width;
        int32_t refuseTextures;
    } cases[] = {
        {"size 0", 0, 0}, {"beyond the largest texture", 1 << 20, 0}, {"surfaces refused", 256, 100}};
    for (const auto& c : cases) {
        device.ClearRecords();
        // A count of 0 lets creations through; only the last case makes the device refuse them.
        device.RefuseTextureCreations(c.refuseTextures);
        context->lightType = 0;
        context->width = context->height = c.width;
        // The pool's counters run on across cases, so the check compares their growth: every
        // texture taken during the call must have been returned.
        const TemporaryTargetPoolStats before = TemporaryTargetPool_Stats();
        // Created anew in each round, before the render, so a message from an earlier case cannot
        // count for this one.
        LogCapture log;
        EXPECT_EQ(ShadowMap_Render(context, &state, 0), nullptr) << c.name;
        // A device that refuses the surfaces is reported; the other cases
        // never reach it.
        EXPECT_EQ(log.Contains("could not create the surfaces"), c.refuseTextures != 0) << c.name;
        EXPECT_EQ(TemporaryTargetPool_Stats().takes - before.takes,
                  TemporaryTargetPool_Stats().returns - before.returns)
            << c.name;
        // Binding, view mode, cube flag and clear all come after the texture is secured, so not
        // one of these calls may appear.
        ExpectCallCount<device_call::SetRenderTargets>(device, 0);
        ExpectCallCount<device_call::SetViewMode>(device, 0);
        ExpectCallCount<device_call::SetCubeFlag>(device, 0);
        ExpectCallCount<device_call::Clear>(device, 0);
        EXPECT_TRUE(events.empty()) << c.name;
    }
    device.RefuseTextureCreations(0);
}

// An empty map must not start any render jobs, while 130 ranges exceed what one job takes.
TEST_F(ShadowMapRenderTest, ASplitWithNoRangesGetsNoJobAndHundredThirtyRangesGetTwo) {
    context->lightType = 0;
    context->width = context->height = 256;
    RenderTargetTexture* map = ShadowMap_Render(context, &state, 0);
    // With no ranges the split's job count stays 0, and RunSplitJobs returns before reaching the
    // device.
    ExpectCallCount<device_call::RunRenderJobs>(device, 0);
    TempRenderTexture_Release(map);

    for (int i = 0; i < 130; ++i) AddSharedCaster(0x1);
    device.ClearRecords();
    map = ShadowMap_Render(context, &state, 0);
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 2);
    // Every caster is drawn once, across the two jobs.
    size_t drawn = 0;
    // Neighbouring casters may share a batch, so the items are counted and not the batches.
    for (const DrawnBatch& b : batches) drawn += b.items.size();
    EXPECT_EQ(drawn, 130u);
    TempRenderTexture_Release(map);
}

// Draws one job directly, without ShadowMap_Render, so the test itself supplies the bias vector,
// the matrices and the flag bits that the job reads or changes.
TEST_F(ShadowMapRenderTest, AJobBatchesNeighboursThatShareStateAndRestoresTheDeviceAfterwards) {
    Shader notDrawable{1};
    notDrawable.passes.count = 2;
    // Marks pass 1 as not applicable. The shared casters' draws use that pass, so a draw with this
    // shader has to be skipped.
    notDrawable.passes.states[1] = kPassStateNotApplicable | 1u;
    const struct {
        uint32_t flags;
        uint8_t castingMode;
        bool drawable;
    } casters[] = {
        {0, 1, true},     // opens a batch
        {0, 1, true},     // joins it
        {5, 1, true},     // renderer kind 5: no normal-bias term
        {0, 2, true},     // two-sided
        {0x80, 1, true},  // culling off
        {0, 1, false},    // its pass cannot be drawn: skipped
    };
    for (const auto& c : casters) {
        AddSharedCaster(0x1, c.flags, c.castingMode);
        // Changes the draw just added, which is the last in the array.
        if (!c.drawable) context->draws[context->draws.size() - 1].shader = &notDrawable;
    }
    const float bias[4] = {0.3f, 1.0f, 0.7f, 0.0f};
    // Normally a split loop writes this slot. The third value, 0.7, is the normal-bias term
    // followed through the batches below.
    GlobalConstantBlock_WriteVector(device.GetGlobalConstantBlock(), BuiltinVectorId(53), bias);
    float view[16] = {}, world[16] = {};
    // View and world get different scales, 2 and 3, so that mixing them up while restoring would
    // be noticed.
    view[0] = view[5] = view[10] = view[15] = 2.0f;
    world[0] = world[5] = world[10] = world[15] = 3.0f;
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world, 0);
    // The setup's own calls are dropped, so the recorded ones come from the job alone.
    device.ClearRecords();

    // A single job holds all six casters in the order they were added, which fixes the order of
    // the batches.
    const uint32_t jobCounts[1] = {1};
    ShadowDrawJob job;
    ShadowMap_CreateDrawJobs(*context, jobCounts, 1, 1, &job);
    // Sets bits 25 to 27 beforehand; the job must clear them at its end.
    job.renderFlags = kRenderStateJobEndBits;
    ShadowDrawJob_Draw(&device, job, *context);

    // Six casters become four batches: the first two merge, the last is skipped and the other
    // three each stand alone.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].items, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(batches[1].items, std::vector<uint32_t>{2});
    EXPECT_EQ(batches[2].items, std::vector<uint32_t>{3});
    EXPECT_EQ(batches[3].items, std::vector<uint32_t>{4});
    EXPECT_FLOAT_EQ(batches[0].slot53[2], 0.7f);
    EXPECT_FLOAT_EQ(batches[1].slot53[2], 0.0f);
    // The term returns after the batch that dropped it, so the job sets it per batch and does not
    // lose the original value.
    EXPECT_FLOAT_EQ(batches[2].slot53[2], 0.7f);
    EXPECT_EQ(batches[0].renderFlags >> kRenderStateTwoSidedBit & 1, 0u);
    EXPECT_EQ(batches[2].renderFlags >> kRenderStateTwoSidedBit & 1, 1u);
    // The two-sided bit is off again here, so it does not leak from the batch before; switching
    // culling off does not set it.
    EXPECT_EQ(batches[3].renderFlags >> kRenderStateTwoSidedBit & 1, 0u);
    EXPECT_EQ(Slot(device, 64)[0], 0.0f);
    EXPECT_EQ(job.renderFlags & kRenderStateJobEndBits, 0u);

    // All six draws are announced, including the one that is skipped later.
    EXPECT_EQ(ExpectCall<device_call::AnnounceDraws>(device).count, 6u);
    const auto culls = device.Calls<device_call::SetCullOverride>();
    ASSERT_EQ(culls.size(), 2u);  // told only when it changes, then reset
    EXPECT_EQ(culls[0].mode, 0);
    EXPECT_EQ(culls[1].mode, -1);
    const auto biases = device.Calls<device_call::SetDepthBias>();
    // One depth bias is set for the whole job and then taken back to 0; it is not repeated for
    // each batch.
    ASSERT_EQ(biases.size(), 2u);
    EXPECT_EQ(biases[0].constant, kShadowClearDepth);
    EXPECT_EQ(biases[1].constant, 0.0f);
    float after[16];
    device.GetViewMatrix(after);
    // Compared byte for byte, as the job must put back the very matrices it found.
    EXPECT_EQ(std::memcmp(after, view, sizeof view), 0);
    device.GetWorldMatrix(after);
    EXPECT_EQ(std::memcmp(after, world, sizeof world), 0);
}

// Object o makes o + 1 items per split; object 1 claims more than it made.
int32_t ProduceItems(void* object, LabeledArray<ShadowCasterItem>* items, int32_t count,
                     const ShadowItemSource*, int32_t, uint32_t splitBit, ScratchAllocator* scratch) {
    // The object is a two-element material array. Its first entry is the real material, and the
    // second serves only as a marker: a null shader there means object 0.
    auto* materials = static_cast<ShadowCasterMaterial*>(object);
    const int32_t o = materials[1].shader == nullptr ? 0 : 1;
    for (int32_t i = 0; i <= o; ++i) {
        ShadowCasterItem item{};
        item.materials = materials;
        item.materialCount = 1;
        // Stores the split bit in the item, so the test can tell which split's call made it.
        item.firstSubMesh = int32_t(splitBit);
        LabeledArray_PushBack(*items, item);
    }
    EXPECT_NE(ScratchAllocator_Allocate(scratch, 64, 16), nullptr);
    // The return value is the new total, not the number added. Object 1 adds 5 too many: called
    // with 2 items it appends 2, leaving 4, but returns 9, and the gathering must cut that back to
    // 4.
    return count + o + 1 + (o == 1 ? 5 : 0);
}

// Picks pass 1 for a draw that has a shader and -1 where there is none.
int32_t CasterPass(const Shader** shader, void*) { return *shader != nullptr ? 1 : -1; }

TEST_F(ShadowMapRenderTest, SplitGatheringAddsTheReceiversOwnCastersToEachSplit) {
    AddSharedCaster(0x3);  // item 0, gathered before
    // The second entries are the markers read by ProduceItems: null for the object making one
    // item, set for the one making two.
    ShadowCasterMaterial objectA[2] = {{&materialEntries[0], &shader}, {nullptr, nullptr}};
    ShadowCasterMaterial objectB[2] = {{&materialEntries[1], &shader}, {nullptr, &shader}};
    const ShadowCasterProducer producers[3] = {{ProduceItems, objectA}, {ProduceItems, objectB}, {}};
    const CenterExtentBox boxes[3] = {};
    context->visibleObjects = {producers, 3};
    context->itemSource = {boxes, 3};
    context->camera.passLookup = {CasterPass, nullptr};
    const int32_t receivers[4] = {0, 2, 1, 7};  // 2 casts nothing, 7 is outside the source
    ShadowCulling_BuildGroups(&context->casterGroups, nullptr, receivers, 4, 2);

    ShadowMap_GatherSplitCasters(context);

    // One item from before plus three for each of two splits: one from objectA and two from
    // objectB.
    EXPECT_EQ(context->itemCount, 1 + 2 * 3);
    ASSERT_EQ(context->splitRanges.size(), 2u);
    for (uint32_t split = 0; split < 2; ++split) {
        const LabeledArray<ShadowDrawRange>& ranges = context->splitRanges[split];
        ASSERT_EQ(ranges.size(), 3u) << split;
        // Split 0 owns items 1 to 3 and split 1 items 4 to 6, as the splits are processed one
        // after the other into the same array.
        const uint32_t first = 1 + 3 * split;
        for (uint32_t r = 0; r < 3; ++r) {
            EXPECT_EQ(ranges[r].itemIndex, first + r);
            EXPECT_EQ(context->casterItems[first + r].firstSubMesh, int32_t(1u << split));
        }
    }
    // A second gathering (a second render of the context) starts from the
    // stored count, and each split draws only what it gathered: every caster once.
    ShadowMap_GatherSplitCasters(context);
    // The six items of the first gathering stay and six more follow, which makes 13.
    EXPECT_EQ(context->itemCount, 1 + 4 * 3);
    for (uint32_t split = 0; split < 2; ++split) {
        const LabeledArray<ShadowDrawRange>& ranges = context->splitRanges[split];
        // Still three ranges and not six, since the old ones were cleared. They now start at item
        // 7 for split 0 and item 10 for split 1.
        ASSERT_EQ(ranges.size(), 3u) << split;
        for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(ranges[r].itemIndex, 7 + 3 * split + r);
    }
}

// Tests the culling that fills the split bytes, first for the six faces of a cube and then for
// cascades.
TEST(ShadowSplitCullingTest, CasterBitsFollowTheFacesAndCascadesTheyReach) {
    const float position[3] = {0, 0, 0};
    float views[6][16], projections[6][16];
    for (int32_t f = 0; f < 6; ++f) {
        ShadowCubeFace_View(f, position, views[f]);
        ShadowSingleView_Projection(1.0f, 10.0f, 0.1f, projections[f]);
    }
    const CenterExtentBox boxes[4] = {{{5, 0, 0}, {0.5f, 0.5f, 0.5f}},
                                      {{0, -5, 0}, {0.5f, 0.5f, 0.5f}},
                                      {{20, 0, 0}, {0.5f, 0.5f, 0.5f}},
                                      {{0, 0, 0}, {1, 1, 1}}};
    // The first three start with every bit set, so the test shows bits being cleared. The fourth
    // starts with its face bits off and shows them being set.
    uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xC0};
    ShadowCulling_AssignCubeFaces(bytes, boxes, 4, views, projections);
    EXPECT_EQ(bytes[0], 0xC0 | 0x01);  // +x; bits above the faces kept
    EXPECT_EQ(bytes[1], 0xC0 | 0x08);  // -y
    EXPECT_EQ(bytes[2], 0xC0);         // beyond the range
    EXPECT_EQ(bytes[3], 0xC0 | 0x3F);  // around the light

    ShadowCascade cascades[2];
    for (ShadowCascade& c : cascades) {
        ShadowCascade_Reset(&c);
        ShadowCascade_SetUnfitted(&c);  // the unit square over depths 0.1 to 10
    }
    cascades[0].enabled = 1;
    // Both cascades have the same volume, so only this flag explains why bit 1 is missing from the
    // results.
    cascades[1].enabled = 0;
    const CenterExtentBox casters[3] = {
        {{0, 0, -5}, {0.1f, 0.1f, 0.1f}}, {{5, 0, -5}, {0.1f, 0.1f, 0.1f}}, {{0, 0, 3}, {0.1f, 0.1f, 0.1f}}};
    // The starting values are partly wrong on purpose: the first caster goes from 0x2 to 0x1,
    // which needs one bit set and another cleared.
    uint8_t splitBytes[3] = {0x2, 0x3, 0x0};
    ShadowCulling_AssignCascades(splitBytes, casters, 3, cascades, 2);
    EXPECT_EQ(splitBytes[0], 0x1);
    EXPECT_EQ(splitBytes[1], 0x0);  // beside the volume
    EXPECT_EQ(splitBytes[2], 0x1);  // between the light and the volume: still casts
}

}  // namespace
}  // namespace orrery
