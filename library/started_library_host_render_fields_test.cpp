// Render-side hooks that are a host's alone: the started library leaves them
// empty and runs its paths without them, each to its neutral end. Nothing
// here is installed by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "bindings/gfx/format_script_entry_points.h"
#include "core/containers/callback_list.h"
#include "core/hashing/crc32.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "render/culling/per_renderer_lists.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/render_frame_scratch.h"
#include "render/passes/camera_step.h"
#include "render/passes/render_registrations.h"
#include "render/probes/environment_probe.h"
#include "render/probes/probe_selection.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

constexpr double kFrame = 1.0 / 60.0;

const HookField* FindField(const HookBoundary* boundary, const std::string& name) {
    for (const HookField& field : boundary->Fields())
        if (name == field.name) return &field;
    return nullptr;
}

using StartedLibraryHostRenderFieldsTest = ScriptCallTest;

// Each is declared the host's, with its note, and start-up leaves it empty.
TEST_F(StartedLibraryHostRenderFieldsTest, TheHostsRenderFieldsAreDeclaredSoAndLeftEmpty) {
    const struct {
        const char* boundary;
        const char* field;
    } fields[] = {
        {"CameraCullHooks", "finishScratch"},
        {"DrawNodeCallbacks", "callbackDraw32"},
        {"DrawNodeCallbacks", "callbackDraw40"},
        {"DrawNodeCallbacks", "levelSelector"},
        {"RenderWorkLightHooks", "gather"},
        {"RenderWorkLightHooks", "finish"},
        {"CameraStepHooks", "viewRecord"},
        {"CameraStepHooks", "renderViewPair"},
        {"NamedCallbackOwner", "registry"},
        {"NamedCallbackOwner", "registerName"},
        {"LightSideQueryHooks", "query"},
        {"WatchedProbeHooks", "anchorBounds"},
        {"DirectDrawableHooks", "update"},
        {"HandleRegistrySourceHooks", "acquireResource"},
        {"HandleRegistrySourceHooks", "sourceAttribute"},
        {"PerRendererListHooks", "probeSetting"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(std::string(f.boundary) + "." + f.field);
        const HookBoundary* boundary = HookRegistry_Find(f.boundary);
        ASSERT_NE(boundary, nullptr);
        EXPECT_TRUE(boundary->Installed());
        const HookField* field = FindField(boundary, f.field);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->hostNote, nullptr);
        EXPECT_NE(std::string(field->hostNote).find("; without "), std::string::npos) << field->hostNote;
        EXPECT_FALSE(boundary->FieldSet(*field));
    }
}

// Without a host's callback draws a payload node's item draws nothing, and
// the frame still takes its nodes away; without a level choice a mesh with
// levels draws its first.
TEST_F(StartedLibraryHostRenderFieldsTest, DrawNodesDrawWithoutAHostsCallbacksAndLevels) {
    RecordingGraphicsDevice* device = Library_RecordingDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(AddComponent<Camera>(runtime->Keep(NewEntity(u"eye")), "Camera"), nullptr);
    const auto draws = [&](uint64_t frame) {
        const std::string dump = device->DumpFrame(frame);
        int64_t n = 0;
        for (size_t at = dump.find("\nDraw"); at != std::string::npos; at = dump.find("\nDraw", at + 1)) ++n;
        return n;
    };
    uint64_t frame = device->CurrentFrame();
    table->runFrame(kFrame);
    const int64_t sceneDraws = draws(frame);

    DrawParameters parameters{};
    parameters.customBounds = {{0, 0, 8}, {1, 1, 1}};
    const uint8_t payload[40] = {1, 2, 3};
    const Matrix4x4f world{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 8, 1}};
    auto* node32 = new (DrawNodePool_Take(CallbackDrawNode32_Pool())) CallbackDrawNode32();
    CallbackDrawNode32_Construct(node32, parameters, nullptr, payload, world);
    auto* node40 = new (DrawNodePool_Take(CallbackDrawNode40_Pool())) CallbackDrawNode40();
    CallbackDrawNode40_Construct(node40, parameters, nullptr, payload, world);
    for (DrawNode* node : {static_cast<DrawNode*>(node32), static_cast<DrawNode*>(node40)})
        ASSERT_TRUE(LookupAndRegisterChecked(DrawNodeLists_Default(), node, kDrawNodeDefaultKey, node->SortKey()));
    frame = device->CurrentFrame();
    table->runFrame(kFrame);
    EXPECT_EQ(draws(frame), sceneDraws) << device->DumpFrame(frame);
    EXPECT_EQ(DrawNodeLists_Default()->entries.count, 0u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);

    DrawNodeMesh mesh;
    DrawNodeMesh_Init(&mesh);
    mesh.subMeshCount = 1;
    mesh.levelCount = 3;
    mesh.bounds = AABB{{0, 0, 0}, {1, 1, 1}};
    auto* node = new (DrawNodePool_Take(MeshDrawNode_Pool())) MeshDrawNode();
    parameters.customBounds = kStateBlockInvalidBounds;
    MeshDrawNode_Construct(node, parameters, &mesh, 0, world, nullptr);
    FrameAllocator allocator;
    DrawNodeFrame nodeFrame{&allocator};
    DrawItemList items;
    LabeledArray_Init(items.items, 1);
    const DrawNodeRenderContext context{1.0f, nullptr};
    const int32_t index = node->AddDrawItem(&nodeFrame, &items, &context);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(items.items[0].listLevel, 0u);
    EXPECT_EQ(items.items[0].drawCallback, g_drawNodeCallbacks->meshDraw);
    DrawItemList_Clear(&items, true);
    DrawNode_Delete(node);
}

// A culled scratch record is rendered as culling left it; a record marked as
// having its lights gathered gets empty light lists without a host's
// gathering.
TEST_F(StartedLibraryHostRenderFieldsTest, ScratchRecordsAreUsedAsCullingLeftThem) {
    auto* camera = AddComponent<Camera>(runtime->Keep(NewEntity(u"eye")), "Camera");
    ASSERT_NE(camera, nullptr);
    RenderFrameScratch scratch;
    RenderFrameScratch_Init(&scratch);
    Camera_CullWithFlags(camera, &scratch, 0);
    EXPECT_EQ(scratch.cullingDone, 1);
    scratch.lightsGathered = 1;
    RenderWorkBuffer* work = WorkBuffer136K_Get(&scratch);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->lightLists.count, 0u);
    EXPECT_EQ(work->lightEntries.count, scratch.lightEntries.count);
    RenderFrameScratch_Destroy(&scratch);
}

// With no view records the camera step renders no view pair, yet its camera
// is left with its target and viewport set up.
TEST_F(StartedLibraryHostRenderFieldsTest, TheCameraStepSetsTheCameraUpWithoutViewRecords) {
    RecordingGraphicsDevice* device = Library_RecordingDevice();
    auto* camera = AddComponent<Camera>(runtime->Keep(NewEntity(u"eye")), "Camera");
    ASSERT_NE(camera, nullptr);
    device->ClearRecords();
    CameraStepContext context{nullptr, camera};
    for (bool singleView : {false, true}) {
        CameraStepRecord step{&context, {}, nullptr};
        CameraStep_RenderWithEvents(&step, singleView);
        EXPECT_EQ(camera->targetTexture, nullptr) << singleView;
    }
    EXPECT_EQ(device->Calls<device_call::SetViewport>().size(), 2u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Without a host scripting side's registry a named callback goes nowhere;
// without a host light side a device-table entry of 0 answers 0.
TEST_F(StartedLibraryHostRenderFieldsTest, NamedCallbacksAndTheDeviceTableWithoutTheirHosts) {
    CallbackList* reset = &GlobalCallbacks_Get()->lists[kNamedCallbackResetListIndex];
    const uint32_t resetEntries = reset->count;
    NamedCallbackTable_Register({"OnBeginFrame", [](void*) {}, nullptr, nullptr});
    EXPECT_EQ(NamedCallbackTable_Get(), nullptr);
    EXPECT_EQ(NamedCallbackTable_Find(Crc32_Hash("OnBeginFrame", 12)), -1);
    EXPECT_EQ(reset->count, resetEntries);

    // The lookup's mode 1 needs render settings asking for it.
    RenderSettingsRecord settings{};
    settings.mode = 1;
    RenderSettingsRecord* saved = g_globalRenderSettings;
    g_globalRenderSettings = &settings;
    const struct {
        int32_t index;
        bool wish;
        int32_t answer;
    } cases[] = {{0, true, 0}, {1, true, 5}, {0, false, 1}, {2, true, 0}};
    for (const auto& c : cases) EXPECT_EQ(DeviceTable_Lookup(c.index, c.wish), c.answer) << c.index << c.wish;
    g_globalRenderSettings = saved;
}

// An anchor's cube probe with a record stands for a draw item's probe
// bounds, giving its record; without a probe and without a host's bounds
// service the item keeps its extents about the anchor.
TEST_F(StartedLibraryHostRenderFieldsTest, AnAnchorsProbeOrItsPositionGivesTheProbeBounds) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"anchor"));
    TransformComponent* anchor = GameEntity_TransformComponent(
        static_cast<GameEntity*>(ManagedToNativeObject(entity)));
    ASSERT_NE(anchor, nullptr);
    const float at[3] = {4, 5, 6};
    const CenterExtentBox query{{0, 0, 0}, {1, 2, 3}};
    CenterExtentBox out{};
    uint16_t a = 0, b = 0;
    EXPECT_EQ(ProbeAnchor_Resolve(anchor, at, query, &out, &a, &b), nullptr);
    EXPECT_EQ(out.center[1], 5.0f);
    EXPECT_EQ(out.extent[2], 3.0f);
    EXPECT_EQ(a, kProbeIndexNone);

    auto* probe = AddComponent<EnvironmentProbe>(entity, "EnvironmentProbe");
    ASSERT_NE(probe, nullptr);
    // The record is the manager's; the probe's own is put back afterwards.
    const uint64_t record = probe->recordIndex;
    probe->captureType = 0;
    probe->recordIndex = 0x10003;
    EXPECT_EQ(ProbeAnchor_Resolve(anchor, at, query, &out, &a, &b), probe);
    EXPECT_EQ(out.center[1], 0.0f) << "the query box itself";
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, kProbeIndexNone);
    probe->recordIndex = record;
}

// A direct drawable is drawn as it stands; a registered resource holds no
// native resource, so the registry never answers it live; the probe setting
// alone asks no item for lights.
TEST_F(StartedLibraryHostRenderFieldsTest, SourcesAndItemsAnswerNeutrallyWithoutAHost) {
    DirectDrawable drawable;
    drawable.pendingUpdate[0] = drawable.pendingUpdate[1] = 1;
    drawable.updateFlags = 3;
    SubMesh_DrawWithChannels(1, &drawable, 0);
    EXPECT_EQ(drawable.pendingUpdate[0], 1);
    EXPECT_EQ(drawable.updateFlags, 3);

    ScriptObject* owner = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("HandleRegistry_CreateScript", owner, uint64_t{1});
    ScriptObject* source = runtime->Keep(NewEntity(u"source"));
    const uint32_t handle = Call<uint32_t>("HandleRegistry_RegisterResourceScript", owner, source);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(Call<ScriptObject*>("HandleRegistry_GetResourceSourceScript", owner, handle), nullptr);
    Call<void>("HandleRegistry_DestroyScript", owner);

    DrawItemList items;
    LabeledArray_Init(items.items, 1);
    DrawItem item{};
    item.nodeData.lightingIndexFirst = 0xFFFF;
    item.nodeData.nodeFlags = 1u << 15;  // probe mode 1
    LabeledArray_PushBack(items.items, item);
    BitSet needsLights;
    BitSet_Construct(&needsLights, 0, 1);
    ASSERT_GT(g_capabilityRecord.levelValue, 4);
    LightLists_MarkItems(&items, 1, kLightingModePerMaterial, &needsLights, false);
    EXPECT_FALSE(BitSet_Test(needsLights, 0));
    BitSet_Free(&needsLights);
    DrawItemList_Clear(&items, false);
}

}  // namespace
}  // namespace orrery
