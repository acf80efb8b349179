// The box probe as scripts configure and trigger it on a started library:
// its defaults, the priority and assigned-texture refusals, captures queued
// when a realtime probe refreshed every frame changes, its world box, render
// requests and the manager's default texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera_list.h"
#include "render/lighting/global_render_settings.h"
#include "render/probes/box_probe_component.h"
#include "render/probes/environment_probe_manager.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/texture_decode.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class BoxProbeCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        probe = AddComponent<BoxProbeComponent>(NewEntity(u"probe"), "EnvironmentProbe");
        ASSERT_NE(probe, nullptr);
    }
    std::vector<float> Floats(const char* getter, int count) {
        std::vector<float> values(static_cast<size_t>(count), -1.0f);
        Call<void>(getter, probe, values.data());
        return values;
    }
    BoxProbeComponent* probe = nullptr;
};

TEST_F(BoxProbeCallsTest, AFreshProbeHasTheDefaults) {
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetResolution", probe), 128);
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetPriority", probe), 1);
    EXPECT_EQ(Call<float>("BoxProbe_GetNearPlane", probe), 0.3f);
    EXPECT_EQ(Call<float>("BoxProbe_GetFarPlane", probe), 1000.0f);
    EXPECT_EQ(Call<float>("BoxProbe_GetDistanceValue", probe), 100.0f);
    EXPECT_EQ(probe->cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetClearMode", probe), 1);
    EXPECT_EQ(Floats("BoxProbe_GetBackgroundColor", 4),
              (std::vector<float>{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f}));
    EXPECT_EQ(Call<float>("BoxProbe_GetIntensity", probe), 1.0f);
    EXPECT_EQ(Call<float>("BoxProbe_GetBlendRange", probe), 1.0f);
    EXPECT_TRUE(Call<bool>("BoxProbe_GetFlagP", probe));
    EXPECT_FALSE(Call<bool>("BoxProbe_GetFlagQ", probe));
    EXPECT_FALSE(Call<bool>("BoxProbe_GetFlagR", probe));
    EXPECT_EQ(probe->captureCullingOption, true);
    EXPECT_EQ(probe->captureRequestFrame, -1);
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetConstant16"), 16);
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetConstant2048"), 2048);
}

// A negative priority is stored as 0 with one warning; a custom probe keeps
// its realtime texture.
TEST_F(BoxProbeCallsTest, RefusedValuesWarnAndKeepTheProbeSound) {
    {
        LogCapture log;
        Call<void>("BoxProbe_SetPriority", probe, -5);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 249);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
        EXPECT_EQ(log.Entries()[0].instanceId, probe->instanceId);
    }
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetPriority", probe), 0);
    Call<void>("BoxProbe_SetPriority", probe, 0x12345);
    EXPECT_EQ(Call<int32_t>("BoxProbe_GetPriority", probe), 0x2345) << "the low 16 bits";

    EngineObject* texture = ManagedToNativeObject(Call<ScriptObject*>("BoxProbe_GetDefaultTexture"));
    ASSERT_NE(texture, nullptr) << "the built-in default cube";
    Call<void>("BoxProbe_SetMode", probe, 1);
    Call<void>("BoxProbe_SetAssignedTexture", probe, texture);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("BoxProbe_GetAssignedTexture", probe)), texture);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("BoxProbe_GetActiveTexture", probe)), texture);
    Call<void>("BoxProbe_SetMode", probe, 2);
    {
        LogCapture log;
        Call<void>("BoxProbe_SetAssignedTexture", probe, static_cast<EngineObject*>(nullptr));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 349);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
    }
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("BoxProbe_GetAssignedTexture", probe)), texture);
}

// Only a change marks the probe dirty; a realtime probe refreshed every
// frame that the manager holds then gets one whole capture of six faces.
TEST_F(BoxProbeCallsTest, ChangesOfARealtimeProbeQueueOneWholeCapture) {
    EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    ASSERT_NE(manager, nullptr);
    probe->needsUpdate = false;
    Call<void>("BoxProbe_SetMode", probe, 0);
    EXPECT_FALSE(probe->needsUpdate) << "unchanged";
    manager->wholeCaptures.count = 0;
    Call<void>("BoxProbe_SetRefreshMode", probe, 1);
    EXPECT_TRUE(probe->needsUpdate);
    EXPECT_EQ(manager->wholeCaptures.count, 0u) << "not realtime yet";
    Call<void>("BoxProbe_SetMode", probe, 1);
    ASSERT_EQ(manager->wholeCaptures.count, 1u);
    EXPECT_EQ(manager->wholeCaptures.data[0].probe, probe);
    EXPECT_EQ(manager->wholeCaptures.data[0].faceMask, 0x3Fu);
    EXPECT_EQ(manager->wholeCaptures.data[0].step, kProbeStepWhole);
    manager->wholeCaptures.count = 0;
    probe->capturePending = false;
}

TEST_F(BoxProbeCallsTest, TheWorldBoxAndRenderRequests) {
    const float offset[3] = {1, 2, 3}, size[3] = {-4, 6, 8};
    Call<void>("BoxProbe_SetCenter", probe, offset);
    Call<void>("BoxProbe_SetSize", probe, size);
    EXPECT_EQ(Floats("BoxProbe_GetWorldBounds", 6), (std::vector<float>{1, 2, 3, 2, 3, 4}));

    probe->lastCaptureFrame = 5;
    EXPECT_TRUE(Call<bool>("BoxProbe_HasCompletedRender", probe, 5));
    EXPECT_TRUE(Call<bool>("BoxProbe_HasCompletedRender", probe, -3));
    EXPECT_FALSE(Call<bool>("BoxProbe_HasCompletedRender", probe, 6));

    BaseComponent_SetEnabled(probe, false);
    LogCapture log;
    Call<int32_t>("BoxProbe_Render", probe, 0, static_cast<EngineObject*>(nullptr));
    ASSERT_EQ(log.Count(), 1u) << "a probe the manager does not hold";
    EXPECT_EQ(log.Entries()[0].line, 391);
}

// The static operation rebuilds the probe set the passes read; the manager
// update brings the manager's own item list up to date under its lock.
TEST_F(BoxProbeCallsTest, TheStaticOperationsReachTheManager) {
    EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    ASSERT_NE(manager, nullptr);
    uint64_t captured = 0;
    for (const EnvironmentProbe* p : manager->probes) captured += p->captureType == 0 ? 1 : 0;
    ASSERT_GT(manager->probes.count, 0u);
    manager->records.count = 0;  // stale
    manager->bounds.count = 0;
    Call<void>("BoxProbe_StaticOperation");
    EXPECT_EQ(manager->records.count, captured);
    EXPECT_EQ(manager->bounds.count, captured);

    // The update takes the default reflection afresh into the manager's
    // records, and leaves the item list unlocked.
    const DefaultReflectionRecord saved = g_defaultReflection;
    g_defaultReflection.intensity = 3.0f;
    manager->records.count = 0;  // stale
    Call<void>("BoxProbe_UpdateManager");
    g_defaultReflection = saved;
    EXPECT_EQ(manager->defaultIntensity, 3.0f);
    EXPECT_EQ(manager->records.count, captured);
    EXPECT_EQ(manager->cullItems.itemLock.load(), 0);
}

// Decode values come from the active texture (the default one's from the
// manager's default texture) with the intensity.
TEST_F(BoxProbeCallsTest, DecodeValuesFollowTheActiveTexture) {
    Call<void>("BoxProbe_SetIntensity", probe, 2.0f);
    float expected[4];
    int32_t active = BoxProbe_ResolveTexture(probe);
    Texture_ComputeDecodeValues(expected, dynamic_cast<TextureBase*>(ResolveInstanceId(&active)), 2.0f);
    EXPECT_EQ(Floats("BoxProbe_GetDecodeValues", 4), std::vector<float>(expected, expected + 4));
    float fallback[4];
    const EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    Texture_ComputeDecodeValues(fallback, ProbeManager_DefaultTexture(manager), manager->defaultIntensity);
    float read[4];
    Call<void>("BoxProbe_GetDefaultDecodeValues", read);
    EXPECT_EQ(std::vector<float>(read, read + 4), std::vector<float>(fallback, fallback + 4));
}

}  // namespace
}  // namespace orrery
