// What the started library calls by itself: a host that only starts it and
// runs frames gets the deferred object queue open, the splash sequence
// driven, probe grid volumes sampled, a sample provider's events delivered
// to its managed handler, component changes tracked, movers moved and query
// batches run by the simulation it starts with. Nothing here is installed
// by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bindings/audio/sample_provider_bindings.h"
#include "components/probe_grid_volume.h"
#include "components/sprite.h"
#include "gfx/device/recording_device.h"
#include "objects/entities/component.h"
#include "objects/entities/renderer_component.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "objects/identity/object_lifetime.h"
#include "serialize/cloning/object_cloning.h"
#include "scripting/managed_arrays.h"
#include "gfx/texture_base.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "render/camera/camera.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/mesh_draw_source.h"
#include "objects/identity/instance_id_map.h"
#include "render/overlay/splash_sequence.h"
#include "render/overlay/splash_settings.h"
#include "scripting/deferred_object_queue.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_methods.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/change_tracking_service.h"
#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_query_jobs.h"

namespace orrery {
namespace {

constexpr double kFrame = 1.0 / 60.0;

using StartedLibraryTest = ScriptCallTest;

TEST_F(StartedLibraryTest, DeferredObjectsAreAcceptedAndAStalledQueueReopensWithTheNextFrame) {
    ScriptObject* object = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GameEntity")));
    EXPECT_TRUE(Call<bool>("DeferredObjectQueue_Add", object));
    EXPECT_EQ(DeferredObjectQueue_Get()->count, 0u) << "flushed at once";

    // A loop that stalls past the queue's limit closes it; the queue keeps
    // what arrives until a frame runs again.
    DeferredObjectQueue_Get()->time -= 2 * static_cast<float>(kDeferredQueueTimeLimit);
    EXPECT_FALSE(Call<bool>("DeferredObjectQueue_Add", object));
    EXPECT_EQ(DeferredObjectQueue_Get()->count, 1u);
    table->runFrame(kFrame);
    EXPECT_TRUE(Call<bool>("DeferredObjectQueue_Add", static_cast<ScriptObject*>(nullptr)));
    EXPECT_EQ(DeferredObjectQueue_Get()->count, 0u);
}

struct SplashCase {
    const char* name;
    uint8_t enabled;
    SplashState afterFirst, afterSecond;
};

class StartedLibrarySplashTest : public ScriptCallTest, public ::testing::WithParamInterface<SplashCase> {
protected:
    void SetUp() override {
        saved = g_splashSettings;
        g_splashSettings.splashEnabled = GetParam().enabled;
        ScriptCallTest::SetUp();
    }
    void TearDown() override {
        ScriptCallTest::TearDown();
        g_splashSettings = saved;
    }
    SplashSettings saved;
};

// No logos: the first frame begins the sequence, the next (its empty first
// phase over) starts the fade-out. Disabled, the first frame finishes it.
TEST_P(StartedLibrarySplashTest, FramesDriveTheSequence) {
    EXPECT_EQ(SplashSequence_Get()->state, SplashState::NotStarted);
    // The library ships no splash shaders: preparing falls back, and says so.
    LogCapture log;
    table->runFrame(kFrame);
    EXPECT_EQ(SplashSequence_Get()->state, GetParam().afterFirst);
    table->runFrame(kFrame);
    EXPECT_EQ(SplashSequence_Get()->state, GetParam().afterSecond);
}

INSTANTIATE_TEST_SUITE_P(Settings, StartedLibrarySplashTest,
                         ::testing::Values(SplashCase{"Enabled", 1, SplashState::ShowingLogos, SplashState::FadingOut},
                                           SplashCase{"Disabled", 0, SplashState::Finished, SplashState::Finished}),
                         [](const auto& info) { return std::string(info.param.name); });

// A logo is a sprite: while it shows, the splash draws its mesh from the
// sprite's own device buffers, one indexed draw of its sub-mesh.
class StartedLibrarySplashLogoTest : public ScriptCallTest {
protected:
    void SetUp() override {
        saved = g_splashSettings;
        g_splashSettings.splashEnabled = 1;
        ScriptCallTest::SetUp();
    }
    void TearDown() override {
        ScriptCallTest::TearDown();
        g_splashSettings = saved;
    }
    SplashSettings saved;
};

TEST_F(StartedLibrarySplashLogoTest, ALogoSpriteIsDrawnFromItsDeviceBuffers) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    const float rect[4] = {0, 0, 64, 32}, pivot[2] = {0.5f, 0.5f};
    auto* logo = dynamic_cast<Sprite*>(ManagedToNativeObject(
        Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, 64.0f, static_cast<EngineObject*>(nullptr))));
    ASSERT_NE(logo, nullptr);
    SpritePoint corners[4] = {{0, 0}, {64, 0}, {0, 32}, {64, 32}};
    uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
    ScriptArraySpan vertices{corners, 4}, indices{triangles, 6};
    ASSERT_TRUE(Call<bool>("Sprite_ReplaceGeometry", logo, &vertices, &indices));
    g_splashSettings.logoEntries = {{logo->instanceId, 30.0f}};
    LogCapture log;  // the library ships no splash shaders
    table->runFrame(kFrame);
    ASSERT_EQ(SplashSequence_Get()->state, SplashState::ShowingLogos);
    device->ClearRecords();
    table->runFrame(kFrame);
    ASSERT_FALSE(logo->renderData.vertexBuffers[0].IsNull()) << "the logo's buffers were made for the draw";
    const auto draws = device->Calls<device_call::DrawBuffers>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices.buffer, logo->renderData.vertexBuffers[0]);
    EXPECT_EQ(draws[0].indices.buffer, logo->renderData.indexBuffer);
    ASSERT_EQ(draws[0].ranges.size(), 1u);
    EXPECT_EQ(draws[0].ranges[0].indexCount, 6u);
    EXPECT_TRUE(draws[0].drawn);
    // The logo fits the middle of the screen, its aspect kept: one scale for
    // both axes.
    const auto worlds = device->Calls<device_call::SetWorldMatrix>();
    ASSERT_FALSE(worlds.empty());
    EXPECT_GT(worlds.back().matrix[0], 0.0f);
    EXPECT_FLOAT_EQ(worlds.back().matrix[0], worlds.back().matrix[5]);
    EXPECT_FLOAT_EQ(worlds.back().matrix[12], float(g_screenState.width) * 0.5f);
    EXPECT_FLOAT_EQ(worlds.back().matrix[13], float(g_screenState.height) * 0.5f);

    // A logo material whose pass reads a channel the sprite lacks (the
    // second: the sprite holds positions and texture coordinates) draws the
    // sprite's buffer with the device's default stream beside it.
    Shader shader(kCloneObjectLabel);
    shader.passChannels[0] = (1u << kVertexChannelPosition) | (1u << 1);
    Object_RegisterNewInstance(&shader);
    Material* material = Material_CreateFromShader(&shader);
    ASSERT_NE(material, nullptr);
    Material* const saved = std::exchange(SplashSequence_Get()->logoMaterial, material);
    device->ClearRecords();
    table->runFrame(kFrame);
    SplashSequence_Get()->logoMaterial = saved;
    EXPECT_TRUE(device->Calls<device_call::DrawBuffers>().empty());
    const auto streamed = device->Calls<device_call::DrawStreams>();
    ASSERT_EQ(streamed.size(), 1u);
    EXPECT_EQ(streamed[0].streams.header, DeviceStream_FromBuffer(logo->renderData.indexBuffer));
    ASSERT_EQ(streamed[0].streams.count, 2u);
    EXPECT_EQ(streamed[0].streams.streams[0], DeviceStream_FromBuffer(logo->renderData.vertexBuffers[0]));
    EXPECT_EQ(streamed[0].streams.streams[1], device->GetDefaultStream());
    ASSERT_EQ(streamed[0].ranges.size(), 1u);
    EXPECT_EQ(streamed[0].ranges[0].indexCount, 6u);
    Object_Destroy(material);
    Object_UnregisterInstance(&shader);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// The device reports half-float volume textures; everything else is the
// started library's own.
class StartedLibraryProbeGridTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        savedCapabilities = g_capabilityRecord;
        g_capabilityRecord.volumeTextures = 1;
        g_capabilityRecord.formatCapabilities[kProbeGridFormatHalf] = 3;
    }
    void TearDown() override {
        g_capabilityRecord = savedCapabilities;
        ScriptCallTest::TearDown();
    }
    CapabilityRecord savedCapabilities;
};

TEST_F(StartedLibraryProbeGridTest, AnActiveVolumeIsSampledByTheFrameAndLeavesWhenDisabled) {
    auto* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"lit"),
                                                      Type("ProbeGridVolume")));
    auto* volume = dynamic_cast<ProbeGridVolume*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(volume, nullptr);
    volume->boundsMode = 2;
    for (float& s : volume->customSize) s = 8.0f;
    EXPECT_EQ(volume->managerIndex, 0);

    table->runFrame(kFrame);
    EXPECT_EQ(volume->gridResolution[0], 2u);
    const auto* written = dynamic_cast<const ImageTexture*>(
        Object_FindByIdLocked(static_cast<int32_t>(volume->texturesA[volume->bufferIndex])));
    ASSERT_NE(written, nullptr);
    // The fourth texel of the first cell holds the occlusion blend: 1.0
    // without probe data.
    uint16_t blend = 0;
    std::memcpy(&blend, written->pixels.data + uint64_t{3} * volume->gridResolution[0] * 8, sizeof blend);
    EXPECT_EQ(blend, 0x3C00);
    ASSERT_EQ(ProbeGridVolumeManager_Get()->records.size(), 1u);
    EXPECT_EQ(ProbeGridVolumeManager_Get()->records[0].textureIdA, written->textureHandle);

    BaseComponent_SetEnabled(volume, false);
    table->runFrame(kFrame);
    EXPECT_EQ(volume->managerIndex, 0xFFFF);
    EXPECT_TRUE(ProbeGridVolumeManager_Get()->records.empty());
}

// A volume in world bounds mode covers the drawn renderers of its hierarchy
// as the started library reads them; a renderer that is not drawn, and one
// on an inactive entity, add nothing, and with none left the volume is the
// unit box about the deepest transform of its first branch.
TEST_F(StartedLibraryProbeGridTest, WorldBoundsCoverTheDrawnRenderersOfTheHierarchy) {
    ScriptObject* top = runtime->Keep(NewEntity(u"volume"));
    auto* volume = AddComponent<ProbeGridVolume>(top, "ProbeGridVolume");
    ASSERT_NE(volume, nullptr);
    volume->boundsMode = 1;
    ScriptObject* below = runtime->Keep(NewEntity(u"mesh"));
    auto transformOf = [](ScriptObject* entity) {
        return GameEntity_TransformComponent(static_cast<GameEntity*>(ManagedToNativeObject(entity)));
    };
    TransformOps_SetParent(transformOf(below), transformOf(top), kTransformParentKeepLocal);
    TransformOps_SetLocalPosition(transformOf(below), Float4{7, 0, 0, 0});
    auto* renderer = AddComponent<RendererComponent>(below, "SpriteDrawComponent");
    ASSERT_NE(renderer, nullptr);
    Renderer_SetFlagField(renderer, kRendererFieldQ, 2, RendererFieldRule::StoreOnly);  // drawn
    const float world[6] = {4, 5, 6, 1, 2, 3};
    ASSERT_TRUE(RendererComponent_SetBounds(renderer, 0, world));

    struct Case {
        const char* what;
        uint32_t drawnField;
        bool active;
        AABB bounds;
    };
    const Case cases[] = {
        {"drawn", 2, true, {{4, 5, 6}, {1, 2, 3}}},
        {"not drawn", 1, true, {{7, 0, 0}, {0.5f, 0.5f, 0.5f}}},
        {"inactive", 2, false, {{7, 0, 0}, {0.5f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer_SetFlagField(renderer, kRendererFieldQ, c.drawnField, RendererFieldRule::StoreOnly);
        Call<void>("GameEntity_SetActive", below, c.active);
        table->runFrame(kFrame);
        EXPECT_FLOAT_EQ(volume->volumeBounds.center.x, c.bounds.center.x);
        EXPECT_FLOAT_EQ(volume->volumeBounds.center.y, c.bounds.center.y);
        EXPECT_FLOAT_EQ(volume->volumeBounds.center.z, c.bounds.center.z);
        EXPECT_FLOAT_EQ(volume->volumeBounds.extent.x, c.bounds.extent.x);
        EXPECT_FLOAT_EQ(volume->volumeBounds.extent.z, c.bounds.extent.z);
    }
}

struct ProviderEvent {
    std::string method;
    ScriptObject* handler;
    uint32_t id;
    int32_t frames;
};
std::vector<ProviderEvent> g_providerEvents;
template <const char* kMethod>
ScriptObject* RecordProviderEvent(ScriptObject* handler, void** arguments) {
    g_providerEvents.push_back(
        {kMethod, handler, *static_cast<uint32_t*>(arguments[0]), *static_cast<int32_t*>(arguments[1])});
    return nullptr;
}

// A ring of four stereo frames with a threshold of all four: the first push
// crosses it, the second overflows. A handler whose class lacks the methods
// hears nothing and breaks nothing.
TEST_F(StartedLibraryTest, SampleProviderEventsReachTheManagedHandlersMethods) {
    g_providerEvents.clear();
    ScriptClass* listening = runtime->DefineClass("Orrery", "Game", "SampleListener", runtime->engineObjectClass());
    runtime->AddMethod(listening, kSampleThresholdMethod, &RecordProviderEvent<kSampleThresholdMethod>);
    runtime->AddMethod(listening, kSampleOverflowMethod, &RecordProviderEvent<kSampleOverflowMethod>);
    ScriptObject* handler = runtime->Keep(runtime->NewObject(listening));
    ScriptObject* deaf = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));

    const float samples[2 * 6] = {};
    for (ScriptObject* h : {handler, deaf}) {
        g_providerEvents.clear();
        const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
        Call<void>("SampleProvider_SetHandler", id, h);
        Call<void>("SampleProvider_SetThresholdFrames", id, int32_t{4});
        Call<void>("SampleProvider_SetManagedEventsEnabled", id, uint8_t{1});
        EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, samples, int32_t{2}), 2);
        EXPECT_EQ(Call<int32_t>("SampleProvider_PushSamples", id, samples, int32_t{6}), 2);
        Call<void>("SampleProvider_Destroy", id);
        if (h == deaf) {
            EXPECT_TRUE(g_providerEvents.empty());
            continue;
        }
        ASSERT_EQ(g_providerEvents.size(), 2u);
        EXPECT_EQ(g_providerEvents[0].method, kSampleThresholdMethod);
        EXPECT_EQ(g_providerEvents[0].handler, handler);
        EXPECT_EQ(g_providerEvents[0].id, id);
        EXPECT_EQ(g_providerEvents[1].method, kSampleOverflowMethod);
        EXPECT_EQ(g_providerEvents[1].frames, 4);
    }
}

// A mover on an entity, added as a script adds it.
class StartedLibraryMoverTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        entity = NewEntity(u"walker");
        mover = dynamic_cast<SimMoverComponent*>(ManagedToNativeObject(runtime->Keep(
            Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("SimMoverComponent")))));
    }
    Vector3f Position() {
        const Float4 p = TransformOps_GetPosition(GameEntity_TransformComponent(mover->owner));
        return {p.x, p.y, p.z};
    }
    ScriptObject* entity = nullptr;
    SimMoverComponent* mover = nullptr;
};

std::vector<EngineObject*> g_changed;
void RecordChange(void*, EngineObject* object, uint32_t) { g_changed.push_back(object); }

// Tracking is on: a script's setter reaches the listeners, an object asked
// to be tracked is marked dirty until taken, and a removed one leaves the
// dirty list. An unchanged value notifies nobody.
TEST_F(StartedLibraryMoverTest, ComponentChangesReachTheListenersAndTrackedObjectsAreMarked) {
    ASSERT_NE(mover, nullptr);
    EXPECT_NE(ChangeTrackingEnabled, 0);
    g_changed.clear();
    ChangeTracking_AddListener(&RecordChange, nullptr);
    Call<void>("SimMover_SetSlopeAngle", mover, 30.0f);
    Call<void>("SimMover_SetSlopeAngle", mover, 30.0f);
    EXPECT_EQ(g_changed, std::vector<EngineObject*>{mover});
    EXPECT_TRUE(ChangeTracking_TakeDirty().empty()) << "not tracked";

    ChangeTracking_Track(mover);
    Call<void>("SimMover_SetSlopeAngle", mover, 60.0f);
    Call<void>("SimMover_SetBoundedScalar", mover, 0.5f);
    EXPECT_EQ(ChangeTracking_TakeDirty(), std::vector<EngineObject*>{mover});
    EXPECT_TRUE(ChangeTracking_TakeDirty().empty());

    Call<void>("SimMover_SetSlopeAngle", mover, 10.0f);
    Call<void>("Object_DestroyImmediate", entity);
    EXPECT_TRUE(ChangeTracking_TakeDirty().empty()) << "removed with its entity";
    ChangeTracking_RemoveListener(&RecordChange, nullptr);
}

// The first frame's move has no stored move vector yet (the result bit is
// clear); the move reports the bit, so the second frame moves by the speed
// over the frame's delta and the velocity says so.
TEST_F(StartedLibraryMoverTest, AMoverMovesBySpeedTimesTheFramesDelta) {
    ASSERT_NE(mover, nullptr);
    const Vector3f speed{3.0f, 0.0f, -6.0f};
    table->runFrame(kFrame);
    EXPECT_TRUE(Call<bool>("SimMover_MoveWithSpeed", mover, &speed));
    EXPECT_EQ(Position().x, 0.0f);
    table->runFrame(kFrame);
    EXPECT_TRUE(Call<bool>("SimMover_MoveWithSpeed", mover, &speed));
    const auto dt = static_cast<float>(RationalTime_Seconds(TimeService_FromSeconds(static_cast<float>(kFrame))));
    EXPECT_FLOAT_EQ(Position().x, speed.x * dt);
    EXPECT_FLOAT_EQ(Position().z, speed.z * dt);
    const Vector3f velocity = Call<Vector3f>("SimMover_GetVelocity", mover);
    EXPECT_FLOAT_EQ(velocity.x, speed.x);
    EXPECT_FLOAT_EQ(velocity.z, speed.z);
}

// Two batches run as jobs behind one fence; a setter that reads the scene
// waits for both and clears it.
TEST_F(StartedLibraryMoverTest, ScheduledQueryBatchesCompleteBehindTheFence) {
    ASSERT_NE(mover, nullptr);
    const uint64_t before = ExternalSimStandIn_QueryBatchesRun();
    JobFence first{}, second{};
    Call<void>("SimQuery_ScheduleKind1", uint64_t{1}, uint64_t{2}, int32_t{3}, uint64_t{4}, uint64_t{5},
               int32_t{6}, int32_t{7}, &first);
    Call<void>("SimQuery_ScheduleKind5", uint64_t{1}, uint64_t{2}, int32_t{3}, uint64_t{4}, uint64_t{5},
               int32_t{6}, &second);
    EXPECT_NE(first.job, nullptr);
    EXPECT_NE(second.job, nullptr);
    EXPECT_NE(QueryJobFence.job, nullptr);
    Call<void>("SimMover_SetBoundedScalar", mover, 0.5f);
    EXPECT_EQ(QueryJobFence.job, nullptr);
    EXPECT_EQ(ExternalSimStandIn_QueryBatchesRun() - before, 2u);
}

// Each frame's cull tells the scripts first: the camera's owner reaches the
// managed pre-cull method, and a method that throws is reported once per
// cull while the frame goes on to the next.
std::vector<EngineObject*> g_preCulled;
ScriptObject* RecordPreCull(ScriptObject*, void** arguments) {
    g_preCulled.push_back(ManagedToNativeObject(*static_cast<ScriptObject**>(arguments[0])));
    return nullptr;
}

TEST_F(StartedLibraryTest, CullingACameraRunsTheOwnersManagedPreCullMethod) {
    // The managed side's own pre-cull method, which the game's script fills.
    ScriptMethod* preCull = ScriptMethods_Get()->methods[kScriptMethodCameraPreCull];
    ASSERT_NE(preCull, nullptr);
    preCull->callback = &RecordPreCull;
    ScriptObject* entity = NewEntity(u"eye");
    runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("Camera")));
    g_preCulled.clear();
    table->runFrame(kFrame);
    table->runFrame(kFrame);
    EXPECT_EQ(g_preCulled, (std::vector<EngineObject*>{ManagedToNativeObject(entity), ManagedToNativeObject(entity)}));

    preCull->callback = [](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(StandInRuntime::Current()->NewException("System", "Exception", "cull"));
    };
    {
        LogCapture log;
        table->runFrame(kFrame);
        EXPECT_EQ(log.Count(), 1u);
    }
}

// A mesh drawn with a matrix is a draw node of the frame: each camera whose
// culling mask holds the node's layer and whose view holds its bounds draws
// it through the mesh draw callbacks, in that frame only.
class StartedLibraryMeshDrawTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = Library_RecordingDevice();
        ASSERT_NE(device, nullptr);
        // One triangle of positions in stream 0.
        geometry = SharedVertexData_New(1);
        geometry->channelTable.channels[0] = {0, 0, 0, 3};
        geometry->channelTable.strides[0] = 12;
        geometry->vertexCount = 3;
        const float positions[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
        LabeledArray_Resize(geometry->vertexBytes, sizeof positions);
        std::memcpy(geometry->vertexBytes.data, positions, sizeof positions);
        DrawNodeMesh_Init(&mesh);
        mesh.geometry = geometry;
        mesh.subMeshCount = 1;
        mesh.bounds = AABB{{0, 0, 0}, {1, 1, 0.1f}};
    }
    void TearDown() override {
        ScriptCallTest::TearDown();
        SharedVertexData_Release(geometry);
    }
    // Draws the mesh at depth z before the camera (behind it when negative), on the layer.
    void DrawMesh(uint32_t layer, float z) {
        Matrix4x4f world{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1}};
        const uint32_t owner = 0;
        ASSERT_NE(MeshDrawNode_Create(world, &mesh, &owner, layer, 0, 0, 0, nullptr), nullptr);
    }
    int64_t FrameCount(uint64_t frame, const char* name) const {
        const std::string dump = device->DumpFrame(frame);
        int64_t n = 0;
        for (size_t at = dump.find(name); at != std::string::npos; at = dump.find(name, at + 1)) ++n;
        return n;
    }
    RecordingGraphicsDevice* device = nullptr;
    SharedVertexData* geometry = nullptr;
    DrawNodeMesh mesh{};
};

TEST_F(StartedLibraryMeshDrawTest, TheFrameDrawsTheMeshForTheCamerasThatSeeIt) {
    auto* camera = dynamic_cast<Camera*>(
        ManagedToNativeObject(runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera")))));
    ASSERT_NE(camera, nullptr);
    table->runFrame(kFrame);
    const int64_t sceneDraws = FrameCount(device->CurrentFrame() - 1, "\nDrawDynamicGeometry");

    struct Case {
        const char* name;
        uint32_t cullingMask;
        float z;
        int64_t meshDraws;
    };
    const Case cases[] = {
        {"layer seen", 1u << 3, 8.0f, 1}, {"layer masked", ~(1u << 3), 8.0f, 0}, {"behind the camera", ~0u, -8.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->cullingMask = c.cullingMask;
        DrawMesh(3, c.z);
        uint64_t frame = device->CurrentFrame();
        table->runFrame(kFrame);
        EXPECT_EQ(FrameCount(frame, "\nDrawDynamicGeometry") - sceneDraws, c.meshDraws) << device->DumpFrame(frame);
        // The node was the frame's: the next one draws no mesh.
        frame = device->CurrentFrame();
        table->runFrame(kFrame);
        EXPECT_EQ(FrameCount(frame, "\nDrawDynamicGeometry"), sceneDraws);
    }
    EXPECT_EQ(DrawNodeLists_Default()->entries.count, 0u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A mesh object drawn with a matrix is drawn by every camera that sees it
// from the mesh's own device buffers, not copied into dynamic geometry; a
// mesh whose indices a script changed uploads them once, however many
// cameras draw it, and an unchanged mesh uploads nothing.
TEST_F(StartedLibraryMeshDrawTest, AMeshObjectDrawsFromItsDeviceBuffersAndAChangeUploadsOnce) {
    for (const char16_t* name : {u"left eye", u"right eye"})
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(name), Type("Camera")));
    auto* managed = runtime->Keep(static_cast<ScriptObject*>(host->newObject("Mesh")));
    const std::u16string name(u"triangle");
    const ScriptStringView view = View(name);
    Call<void>("NamedObject_CreateForManaged", managed, &view);
    auto* object = static_cast<MeshLike*>(ManagedToNativeObject(managed));
    ASSERT_NE(object, nullptr);
    // The triangle's positions as the engine writes them, its indices and
    // submesh through the entry points.
    SharedVertexData_SetVertexCount(object->data, 3);
    const float positions[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    Mesh_SetVertexChannel(object->data, kVertexChannelPosition, positions);
    Call<void>("MeshLike_SetSubmeshCount", object, int32_t{1});
    uint16_t indices[3] = {0, 1, 2};
    ScriptListRecord list{indices, 3, 0, 3};
    Call<void>("MeshLike_SetIndices16", object, &list, int32_t{0}, uint8_t{0}, int32_t{0});
    SubmeshDescriptor submesh{{0, 0, 0}, {1, 1, 0.1f}, 0, 0, 3, 0, 0, 3};
    Call<void>("MeshLike_SetSubmeshData", object, int32_t{0}, &submesh);
    table->runFrame(kFrame);
    const int64_t sceneDraws = FrameCount(device->CurrentFrame() - 1, "\nDrawDynamicGeometry");

    // What one frame with the mesh drawn at depth 8 sends the device.
    struct Sent {
        size_t draws = 0;
        size_t indexUploads = 0;
        int64_t dynamicDraws = 0;
    };
    auto frameWithMesh = [&] {
        const uint32_t owner = 0;
        Matrix4x4f world{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 8, 1}};
        EXPECT_NE(MeshDrawNode_Create(world, MeshDrawSource_For(object), &owner, 0, 0, 0, 0, nullptr), nullptr);
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(kFrame);
        Sent sent;
        EXPECT_NE(object->buffers, nullptr);
        if (object->buffers == nullptr) return sent;
        const BufferHandle index = object->buffers->index->handle;
        for (const auto& draw : device->Calls<device_call::DrawStreams>(static_cast<int64_t>(frame))) {
            if (draw.streams.header != DeviceStream_FromBuffer(index)) continue;
            ++sent.draws;
            EXPECT_EQ(draw.streams.streams[0], DeviceStream_FromBuffer(object->buffers->vertex[0]->handle));
            EXPECT_TRUE(draw.ranges.size() == 1 && draw.ranges[0].indexCount == 3u);
        }
        for (const auto& upload : device->Calls<device_call::UpdateBuffer>(static_cast<int64_t>(frame)))
            sent.indexUploads += upload.buffer == index;
        sent.dynamicDraws = FrameCount(frame, "\nDrawDynamicGeometry") - sceneDraws;
        return sent;
    };

    Sent sent = frameWithMesh();
    EXPECT_EQ(sent.draws, 2u) << "one draw per camera";
    EXPECT_EQ(sent.indexUploads, 1u) << "the first draw uploads what the mesh owes";
    EXPECT_EQ(sent.dynamicDraws, 0);
    EXPECT_EQ(*device->BufferBytes(object->buffers->index->handle), (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));

    const uint16_t reversed[3] = {2, 1, 0};
    Call<void>("MeshLike_SetIndexData", object, static_cast<const void*>(reversed), int32_t{0}, int32_t{0},
               int32_t{3});
    sent = frameWithMesh();
    EXPECT_EQ(sent.draws, 2u);
    EXPECT_EQ(sent.indexUploads, 1u) << "a change uploads once for both cameras";
    EXPECT_EQ(*device->BufferBytes(object->buffers->index->handle), (std::vector<uint8_t>{2, 0, 1, 0, 0, 0}));

    sent = frameWithMesh();
    EXPECT_EQ(sent.draws, 2u);
    EXPECT_EQ(sent.indexUploads, 0u) << "nothing owed, nothing uploaded";

    // A mesh destroyed after it was drawn leaves no source behind once its frame is over.
    EXPECT_EQ(MeshDrawSource_Count(), 1u);
    Call<void>("Object_DestroyImmediate", managed);
    EXPECT_EQ(MeshDrawSource_Count(), 0u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// The simulation the library starts with keeps what the components' own
// services tell it: the object a joint is linked to reads back, a kind
// joint keeps its kind, and the global settings their acceleration.
TEST_F(StartedLibraryTest, TheSimulationKeepsWhatTheComponentsServicesTellIt) {
    SimKindJointComponent joint(1);
    ScriptObject* anchor = NewEntity(u"anchor");
    Call<void>("SimJoint_SetLinkedObjectAScript", static_cast<SimJointComponent*>(&joint), anchor);
    EXPECT_EQ(Call<ScriptObject*>("SimJoint_GetLinkedObjectA", static_cast<SimJointComponent*>(&joint)), anchor);
    Call<void>("SimJoint_SetLinkedObjectAScript", static_cast<SimJointComponent*>(&joint),
               static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("SimJoint_GetLinkedObjectA", static_cast<SimJointComponent*>(&joint)), nullptr);

    Call<void>("SimKindJoint_SetJointKind", &joint, int32_t{6});
    EXPECT_EQ(joint.jointKind, 6);
    const Vector3f down{0.0f, -9.8f, 0.0f};
    Call<void>("SimSettings_SetAccelerationVector", &down);
    ASSERT_NE(g_simGlobalSettings, nullptr);
    EXPECT_EQ(g_simGlobalSettings->accelerationVector.y, -9.8f);
}

// A script's stereo request reaches the stereo device the library draws
// stereo cameras with.
TEST_F(StartedLibraryTest, AStereoRequestTellsTheStereoDeviceItsCameraChanged) {
    auto* camera = dynamic_cast<Camera*>(ManagedToNativeObject(
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera")))));
    ASSERT_NE(camera, nullptr);
    XrDevice device;
    XrDevice* const saved = g_xrDevice;
    g_xrDevice = &device;
    Call<void>("Camera_SetStereoMode", camera, int32_t{1});
    g_xrDevice = saved;
    EXPECT_EQ(device.cameraChangedCalls, 1);
    EXPECT_EQ(device.changedCameraId, camera->instanceId);
}

// A probe change reaches the managed side's handler after the native
// listeners; a handler that throws is reported and the event goes on.
int g_probeChanges = 0;

TEST_F(StartedLibraryTest, AProbeChangeReachesTheManagedHandler) {
    ScriptMethod* handler = ScriptMethods_Get()->methods[kScriptMethodProbeEvent];
    ASSERT_NE(handler, nullptr);
    g_probeChanges = 0;
    handler->callback = [](ScriptObject*, void**) -> ScriptObject* {
        ++g_probeChanges;
        return nullptr;
    };
    Call<void>("ShapeContext_RaiseChanged");
    EXPECT_EQ(g_probeChanges, 1);

    handler->callback = [](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(StandInRuntime::Current()->NewException("System", "Exception", "probes"));
    };
    {
        LogCapture log;
        Call<void>("ShapeContext_RaiseChanged");
        EXPECT_EQ(log.Count(), 1u);
    }
}

}  // namespace
}  // namespace orrery
