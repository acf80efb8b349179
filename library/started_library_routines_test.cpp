// Routines the started library calls by itself, on its own paths: each case
// reaches its routine only through entry points and frames, with nothing
// installed by hand, and fails when the library stops calling it.
#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/device/recording_device.h"
#include "gfx/material.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/scenes/probe_data_loading.h"
#include "render/camera/camera.h"
#include "render/passes/camera_step.h"
#include "render/sky/sky_background.h"
#include "scripting/runtime/script_runtime.h"
#include "serialize/classes/probe_set_asset.h"
#include "scripting/script_methods.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using StartedLibraryRoutinesTest = ScriptCallTest;

int g_probeChanges = 0;

// The managed side's probe-change handler hears every change a script
// announces; one that throws is reported and the call returns.
TEST_F(StartedLibraryRoutinesTest, AProbeChangeReachesTheManagedHandler) {
    ScriptMethod* handler = ScriptMethods_Get()->methods[kScriptMethodProbeEvent];
    ASSERT_NE(handler, nullptr);
    handler->callback = [](ScriptObject*, void**) -> ScriptObject* {
        ++g_probeChanges;
        return nullptr;
    };
    g_probeChanges = 0;
    Call<void>("ShapeContext_RaiseChanged");
    Call<void>("ShapeContext_RaiseChanged");
    EXPECT_EQ(g_probeChanges, 2);

    handler->callback = [](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(StandInRuntime::Current()->NewException("System", "Exception", "probe"));
    };
    {
        LogCapture log;
        Call<void>("ShapeContext_RaiseChanged");
        EXPECT_EQ(log.Count(), 1u);
    }
}

// A camera that clears to the sky draws the scene's sky material on the
// sphere, whose vertices the device holds as a vertex stream of the sky's
// channels; the draw reads that stream.
TEST_F(StartedLibraryRoutinesTest, TheSkySphereIsAVertexStreamOfTheSkyChannels) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    std::vector<EngineObject*> made;
    auto* shader = NewEngineObject<Shader>(made, 58);
    Shader_SetPasses(shader, 1);
    shader->passChannels[0] = kSkyMeshChannels;
    shader->ownData.defaultOrder = 3000;  // past the six-face queue: the sphere
    auto* self = static_cast<ScriptObject*>(host->newObject("Material"));
    runtime->Keep(self);
    Call<void>("Material_CreateFromShader", self, Wrap(shader));
    made.push_back(ManagedToNativeObject(self));
    Call<void>("GlobalRenderSettings_SetEnvironmentSource", ManagedToNativeObject(self));
    auto* camera = ManagedToNativeObject(
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera"))));
    ASSERT_NE(camera, nullptr);
    Call<void>("Camera_SetClearMode", camera, int32_t{1});

    const int64_t frame = int64_t(device->CurrentFrame());
    table->runFrame(1.0 / 60.0);
    const auto streams = device->Calls<device_call::CreateVertexStreams>(frame);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].hasData);
    for (int c = 0; c < kVertexChannelCount; ++c)
        EXPECT_EQ(streams[0].desc.channels[c].dimension != 0, (kSkyMeshChannels >> c & 1u) != 0) << "channel " << c;
    const auto draws = device->Calls<device_call::DrawStreams>(frame);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streams.streams[0], DeviceStream_FromBuffer(streams[0].result));
    EXPECT_TRUE(draws[0].drawn);

    Call<void>("GlobalRenderSettings_SetEnvironmentSource", static_cast<EngineObject*>(nullptr));
    for (EngineObject* object : made) Object_Destroy(object);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Each frame a camera's scene ends with its step: the command lists of the
// camera's before- and after-events play, in that order, after its clear and
// before the next frame.
TEST_F(StartedLibraryRoutinesTest, EachCameraRunsItsStepEventsAfterItsScene) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    auto* camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
    ASSERT_NE(camera, nullptr);
    const float viewport[4] = {0, 0, 1, 1};
    Call<void>("Camera_SetNormalizedViewport", camera, viewport);
    Call<void>("Camera_SetClearMode", camera, int32_t{2});
    CommandStream* before = CommandStream_Create();
    CommandStream* after = CommandStream_Create();
    RecordPixelRectA(before, RectF{3, 4, 50, 60});
    RecordPixelRectA(after, RectF{5, 6, 70, 80});
    Call<void>("Camera_AttachCommandBuffer", camera, kCameraEventBeforeViewPair, before);
    Call<void>("Camera_AttachCommandBuffer", camera, kCameraEventAfterViewPair, after);

    const uint64_t frame = device->CurrentFrame();
    table->runFrame(1.0 / 60.0);
    // Positions in the frame's calls of the camera's clear and of each
    // list's viewport.
    size_t index = 0, clear = SIZE_MAX, first = SIZE_MAX, second = SIZE_MAX;
    for (const DeviceRecordEntry& entry : device->Records()) {
        if (entry.frame != frame) continue;
        if (std::holds_alternative<device_call::Clear>(entry.call) && clear == SIZE_MAX) clear = index;
        if (const auto* v = std::get_if<device_call::SetViewport>(&entry.call)) {
            if (v->viewport == DeviceViewport{3, 4, 50, 60}) first = index;
            if (v->viewport == DeviceViewport{5, 6, 70, 80}) second = index;
        }
        ++index;
    }
    ASSERT_NE(clear, SIZE_MAX);
    ASSERT_NE(first, SIZE_MAX) << "the before-event's list did not play";
    ASSERT_NE(second, SIZE_MAX) << "the after-event's list did not play";
    EXPECT_LT(clear, first);
    EXPECT_LT(first, second);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
    CommandStream_Release(before);
    CommandStream_Release(after);
}

// A scene whose probe data object is a probe set asset merges the asset's
// probes into the global holder; dropping the asset's last use takes them
// out again. Objects of other classes contribute nothing.
TEST_F(StartedLibraryRoutinesTest, AProbeSetAssetContributesItsProbesToTheGlobalHolder) {
    std::vector<EngineObject*> made;
    auto* asset = NewEngineObject<ProbeSetAsset>(made, 58);
    const ProbePosition positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const ProbePosition& p : positions) LabeledArray_PushBack(asset->mesh.positions, p);
    LabeledArray_PushBack(asset->mesh.ranges, ProbeRange{{}, 0, 5});
    for (int i = 0; i < 5; ++i) {
        CoefficientSet set{};
        set.values[0] = float(i + 1);
        LabeledArray_PushBack(asset->coefficients, set);
        LabeledArray_PushBack(asset->pointRecords, kDefaultPointRecord);
    }
    LabeledArray<ProbeKeyEntry> keys;
    LabeledArray_Init(keys, 1);
    LabeledArray_PushBack(keys, ProbeKeyEntry{9, 0, 1, 0});
    LabeledArray_PushBack(keys, ProbeKeyEntry{2, 0, 0, 0});
    ProbeSetAsset_SetKeys(asset, keys);
    LabeledArray_Free(keys);

    ProbeDataHolder* holder = ProbeDataHolder_Global();
    ASSERT_NE(holder, nullptr);
    ProbeDataHolder_Clear(holder);
    ProbeDataHolder_AddObject(holder, asset, 0);
    const ProbeData* data = holder->data;
    ASSERT_EQ(data->positions.count, 5u);
    EXPECT_EQ(data->positions[4].z, 1.0f);
    ASSERT_EQ(data->coefficients.count, 5u);
    EXPECT_EQ(data->coefficients[2].values[0], 3.0f);
    EXPECT_EQ(data->pointRecords.count, 5u);
    ASSERT_EQ(data->keys.Size(), 2u);
    EXPECT_EQ(data->keys.begin[0].first, 2u);
    EXPECT_NE(data->cells.count, 0u) << "the merged probes were not tetrahedralised";

    ProbeSetAsset_Attach(asset);
    EXPECT_EQ(holder->data->positions.count, 0u);

    EngineObject* notProbes = NewEngineObject<Shader>(made, 58);
    ProbeDataHolder_AddObject(holder, notProbes, 0);
    EXPECT_EQ(holder->data->positions.count, 0u);
    EXPECT_EQ(holder->useCounts.Find(uint32_t(notProbes->instanceId)), holder->useCounts.End());
    for (EngineObject* object : made) Object_Destroy(object);
}

}  // namespace
}  // namespace orrery
