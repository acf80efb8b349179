// Every boundary with fields that are a host's alone, run in a started
// library with nothing handed in: each path takes the neutral course its
// fields' notes promise and the library goes on. The boundaries come from
// the hook registry; one without a check here fails, unless it is on the
// checked-in list of those still to get one (host_side_boundaries.txt),
// which may only shrink.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bindings/objects/platform_service_bindings.h"
#include "bindings/gfx/format_script_entry_points.h"
#include "core/hashing/crc32.h"
#include "gfx/render_settings.h"
#include "math/transform_component.h"
#include "objects/app_globals.h"
#include "library/export_table.h"
#include "render/camera/camera_list.h"
#include "components/media/media_playback_component.h"
#include "components/module_companion_component.h"
#include "core/containers/callback_list.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/device/recording_device.h"
#include "library/startup.h"
#include "render/camera/camera_cull.h"
#include "render/culling/per_renderer_lists.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/render_frame_scratch.h"
#include "render/passes/camera_step.h"
#include "render/probes/environment_probe.h"
#include "render/probes/probe_selection.h"
#include <new>
#include <cstring>
#include "objects/scenes/scene_data_registry.h"
#include "render/camera/camera.h"
#include "render/passes/render_registrations.h"
#include "display/element_geometry.h"
#include "display/interface_layer/per_context_manager.h"
#include "render/lighting/environment_provider.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/object_light_list.h"
#include "render/passes/camera_pass_pipeline.h"
#include "render/passes/renderer_cull_jobs.h"
#include "render/textures/surface_size.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "gfx/shader_resource.h"
#include "library/checked_in_list_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "core/lockfree/lock_free_stack.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/name_hash.h"
#include "objects/native_call_table.h"
#include "render/overlay/splash_settings.h"
#include "render/probes/watched_transform_set.h"
#include "scripting/binding_support.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_callbacks.h"
#include "serialize/cloning/object_cloning.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// DrawNodes runs its two frames with this same step, so the draw counts it compares come from
// frames that differ only in the nodes added between them.
constexpr double kFrame = 1.0 / 60.0;

// The producer link has to stay the first member: the library hands the gather and cull callbacks
// a RenderNodeProducer pointer, and they cast it straight back to the whole struct to reach the
// sources. With another member in front, that cast would land at the wrong address.
struct TwoNodeSource {
    RenderNodeProducer link;
    RenderNodeSourceRef sources[2];
};

// The checks are plain void methods without arguments so that one map can hold them as member
// pointers. They run one after another on a single fixture object and a single started library, so
// a check that swaps a global pointer or changes shared settings puts the old value back before it
// returns.
class HostSideBoundariesTest : public ScriptCallTest {
protected:
    using Check = void (HostSideBoundariesTest::*)();

    void Overlay() {
        EXPECT_FALSE(Splash_IsSkipped());
        EXPECT_FALSE(Display_IsAlternateActive());
        EXPECT_FALSE(Overlay_IsSuppressedByPlayer());
    }
    void NameHashes() {
        EngineObject* named = ManagedToNativeObject(NewEntity(u"panel"));
        const char* error = nullptr;
        // The two keys share neither number, so equal hashes mean that the key plays no part in
        // the answer.
        EXPECT_EQ(Name_Hash32(named, NameKey{3, 4}, &error), Name_Hash32(named, NameKey{1, 0}, &error))
            << "every key names the object's own name";
        // The comparison above would also hold if both calls answered 0, so the hash has to be
        // nonzero as well, and no error may have been written.
        EXPECT_NE(Name_Hash32(named, NameKey{3, 4}, &error), 0u);
        EXPECT_EQ(error, nullptr);
    }
    void GlobalSettings() {
        // Going on and then off means a setter that could only turn the switch on would fail the
        // read below. It also leaves the switch off for the checks that follow.
        Call<void>("Orrery.GlobalSettings::set_captureEnabled", 1u);
        Call<void>("Orrery.GlobalSettings::set_captureEnabled", 0u);
        EXPECT_EQ(Call<uint8_t>("Orrery.GlobalSettings::get_captureEnabled"), 0);
        const std::u16string text = u"quality=2";
        ScriptStringView view = View(text);
        // Apply gives nothing back to compare, so what is tested is that the call returns with no
        // service behind it.
        Call<void>("Orrery.GlobalSettings::Apply", &view);
    }
    void ContextCallbacks() {
        // The manager has to record the new id itself even though no callback is told of the
        // change. Setting 0 afterwards tests a second change and leaves no context active for
        // later checks.
        Call<void>("PerContextManager_SetActive", 6);
        EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 6);
        Call<void>("PerContextManager_SetActive", 0);
        EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 0);
    }
    void ShaderRoutines() {
        // The class factory is called directly, so the new object is registered as an instance
        // here before it is wrapped for the script calls. Nothing else in the check disposes of
        // it, hence the Object_Destroy at the end.
        auto* native = static_cast<Shader*>(Shader_Class()->factory(kCloneObjectLabel, 0));
        ASSERT_NE(native, nullptr);
        Object_RegisterNewInstance(native);
        ScriptObject* shader = Wrap(native);
        const std::u16string name = u"_Glow";
        const ScriptStringView view = View(name);
        // The operation returns nothing and only has to come back. The lookup after it, given the
        // same name, has to answer null rather than the shader it was asked about.
        Call<void>("ShaderResource_RunNamedOperation", &view);
        EXPECT_EQ(Call<ScriptObject*>("ShaderResource_FindNamedObject", shader, &view), nullptr);
        Object_Destroy(native);
    }
    void PlatformLists() {
        uint64_t managed[4] = {};
        for (int list = 0; list < 3; ++list) {
            // A new record is built for each list, so a status written by one conversion cannot
            // pass for the answer of the next. The three calls are written out because the integer
            // list takes two more arguments than the others.
            BindingArrayOut record{managed, 4, 0, 0};
            if (list == 0) Call<void>("DeviceList_ToManaged", &record);
            if (list == 1) Call<void>("FrameList_ToManaged", &record);
            if (list == 2) Call<void>("IntList_ToManaged", 1, 2, &record);
            EXPECT_EQ(record.status, kBindingArrayEmpty) << list;
        }
    }
    void RecordPairs() {
        // One object serves as both sides of the pair, which is enough because the conversion has
        // to raise its script error whatever it is given. The whole message is compared, so a
        // different error would not pass.
        ScriptObject* a = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        for (const char* convert : {"RecordPair_Convert", "RecordPair_ConvertB"})
            EXPECT_EQ(Raised(convert, a, a, 1), "The operation is not available.") << convert;
    }
    void DeviceResources() {
        // The 6 here is the pool the release must pick, the same 6 that is popped from below. The
        // handle starts nonzero, so reading 0 afterwards shows that the release cleared it with no
        // device hook to call.
        PooledDeviceResource resource{nullptr, 1, 6, 0xABC};
        PooledDeviceResource_Release(&resource, 1, 2);
        EXPECT_EQ(resource.deviceHandle, 0u);
        // The pop proves that the resource went back to its pool, and it also takes it out again.
        // The resource lives on this method's stack, so leaving it in the pool would leave a
        // pointer to memory that is gone once the check returns.
        EXPECT_EQ(LockFreeStack_Pop(DeviceResourcePool_Get(6)), &resource);
    }
    // Two boundaries name this check, so it can run twice in one walk. It therefore destroys the
    // channel it creates and keeps no other state between runs.
    void PlatformForwarders() {
        int native = 0;
        // Any address that is not null will do as the native object; a local integer supplies one.
        // The 0 that comes back is the neutral answer, not something read from that integer.
        void* object = &native;
        ScriptObject* reference = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        EXPECT_EQ(Call<int64_t>("ServiceContext_Forward", int64_t{7}), 0);
        PlatformChannel* channel = PlatformChannelStandIn_Create();
        EXPECT_EQ(Call<int64_t>("PlatformChannel_ForwardB", channel, int64_t{7}), 0);
        PlatformChannelStandIn_Destroy(channel);
        EXPECT_EQ(Call<int32_t>("ManagedRefCall_C", object, reference, 1, 2), 0);
        Call<void>("ManagedRefCall_A", object, reference);
    }
    void Selection() {
        Call<void>("CyclingSelection_BeginTrue");
        Call<void>("CyclingSelection_Step", 1);
        // The 9 is dropped and the getter answers 0. This differs from ManagerValue_Set in
        // Application, where the value is kept even though nothing applies it.
        Call<void>("CyclingSelection_SetSetting", 9u);
        EXPECT_EQ(Call<uint32_t>("CyclingSelection_GetSetting"), 0u);
    }
    void Capture() {
        // The capture is opened before the call so that the message falls within its lifetime.
        // Both halves matter: a null result tells the caller, and the log line tells whoever reads
        // the log why.
        LogCapture log;
        EXPECT_EQ(Call<void*>("PlatformCapture_Create", true, static_cast<ScriptObject*>(nullptr)), nullptr);
        EXPECT_TRUE(log.Contains("not available"));
    }
    void ProbeBounds() {
        auto* owner = static_cast<GameEntity*>(ManagedToNativeObject(NewEntity(u"anchor")));
        const float position[3] = {1, 2, 3};
        AABB out{};
        // The entity has no probe of its own and no service supplies bounds, so the answer is
        // false. AnchorProbeBounds follows the same case through to the box that the item ends up
        // with.
        EXPECT_FALSE(WatchedProbe_AnchorBounds(owner, position, &out)) << "an item keeps its own extents";
    }
    void Destroyed() {
        EngineObject* object = ManagedToNativeObject(NewEntity(u"gone"));
        // The id is copied out before the object is destroyed, because reading it from the object
        // afterwards would touch freed memory. The lookup then has to miss, which shows the entry
        // left the map with nobody listening for the destruction.
        int32_t id = object->instanceId;
        Object_Destroy(object);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    }
    void Forwarders() {
        Call<void>("OptionalHook_Call");
        Call<void>("ScriptRuntime_Forward");
        // Three separate addresses go in and null comes out, so a forwarder that merely handed
        // back one of its arguments would be caught. The two calls above have no result and only
        // need to return.
        int a = 1, b = 2, c = 3;
        EXPECT_EQ(NativeCall_ForwardWithHandle(&a, &b, &c), nullptr);
    }
    void Application() {
        for (const char* produced : {"AppInfo_QueryTextA", "AppInfo_QueryTextC", "AppInfo_QueryTextE"}) {
            // The view is made empty for each name, so text left by one query cannot hide a query
            // that wrote something wrong, and TakeText reads only what that call produced.
            ScriptStringView out{};
            Call<void>(produced, &out);
            EXPECT_EQ(TakeText(&out), "") << produced;
        }
        const std::u16string text = u"query";
        const ScriptStringView view = View(text);
        EXPECT_FALSE(Call<bool>("TextQuery_Test", &view));
        EXPECT_FALSE(Call<bool>("TextQuery_TestView", &view));
        // The output view starts empty, so the word compared below must have been put there by the
        // transform call.
        ScriptStringView out{};
        Call<void>("TextQuery_Transform", &view, &out);
        EXPECT_EQ(TakeText(&out), "query") << "no transform: the text itself";
        Call<void>("TextCommand_Run", &view);
        ValueManager_Get()->active = 1;
        Call<void>("ManagerValue_Set", int32_t{4});
        EXPECT_EQ(Call<int32_t>("ManagerValue_Get"), 4) << "the value is kept without an apply";
        // Neither of these last two calls returns a value; they pass by coming back with no target
        // to forward to.
        Call<void>("ValueManager_Forward");
        Call<void>("EngineOperation_Invoke");
    }
    void ScriptForwards() {
        ScriptObject* self = runtime->Keep(NewEntity(u"self"));
        for (const char* name : {"WrappedObject_ForwardFirst", "WrappedObject_ForwardSecond", "WrappedObject_ForwardThird"})
            EXPECT_EQ(Call<int32_t>(name, self, 7), 0) << name;
        for (const char* name : {"DeviceSetting_ForwardFirst", "DeviceSetting_ForwardSecond"})
            EXPECT_EQ(Call<int32_t>(name, 3, 4), 0) << name;
        const std::u16string text = u"dropped";
        ScriptStringView view = View(text);
        // The capture opens only after the numeric forwards, so the count of 0 speaks for the two
        // calls below. These forwards drop their input silently, unlike PlatformCapture_Create,
        // which has to log.
        LogCapture log;
        Call<void>("WrappedObject_ForwardText", self, &view);
        Call<void>("DeviceSetting_ForwardWithMode", 1, true);
        EXPECT_EQ(log.Count(), 0u);
    }
    void IdResolve() {
        int32_t unknown = 0x3FFFFFF1;
        EXPECT_EQ(InstanceIdMap_Lookup(&unknown), nullptr) << "the loader knows no such id";
        // The miss above would mean little if the map answered null for everything, so a live
        // entity's id is looked up too and has to give back that very object.
        EngineObject* live = ManagedToNativeObject(NewEntity(u"known"));
        int32_t id = live->instanceId;
        EXPECT_EQ(InstanceIdMap_Lookup(&id), live);
    }
    // Two boundaries share this check. Each run makes a new original and a new copy, so the second
    // run does not depend on what the first left behind.
    void Copies() {
        ScriptObject* original = NewEntity(u"original");
        ScriptObject* copy = Call<ScriptObject*>("Object_InstantiateWithPoseA", original, 5);
        ASSERT_NE(copy, nullptr);
        auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(copy));
        ASSERT_NE(entity, nullptr);
        // The cast makes both sides plain EngineObject pointers, so the comparison is about
        // identity: the call must return a second object and not the original under another
        // wrapper.
        EXPECT_NE(static_cast<EngineObject*>(entity), ManagedToNativeObject(original));
        EXPECT_EQ(GameEntity_TransformComponent(entity)->parent, nullptr) << "no scene transform: the copy is a root";
        EXPECT_TRUE(Call<bool>("GameEntity_GetActiveSelf", copy)) << "the copy is woken as the library does";
    }
    // Without a host scripting side's registry a named callback goes nowhere;
    // without a host light side a device-table entry of 0 answers 0.
    void NamedCallbacksAndLightSide() {
        CallbackList* reset = &GlobalCallbacks_Get()->lists[kNamedCallbackResetListIndex];
        // The reset list may already hold entries of the library's own, so the count is noted
        // first and compared afterwards instead of being expected to be 0.
        const uint32_t resetEntries = reset->count;
        // The callback is an empty function because it must never be stored, let alone called: the
        // table stays null, the search by hash answers -1, and the reset list does not grow.
        NamedCallbackTable_Register({"OnBeginFrame", [](void*) {}, nullptr, nullptr});
        EXPECT_EQ(NamedCallbackTable_Get(), nullptr);
        // The table is searched by the CRC of the name, and 12 is the length of OnBeginFrame
        // without its terminator. A different length would hash a different key, and the -1 would
        // prove nothing.
        EXPECT_EQ(NamedCallbackTable_Find(Crc32_Hash("OnBeginFrame", 12)), -1);
        EXPECT_EQ(reset->count, resetEntries);

        // The lookup's mode 1 needs render settings asking for it.
        RenderSettingsRecord settings{};
        settings.mode = 1;
        // The record that replaces the global one is a local, so the old pointer must be back
        // before the method returns. The checks in between are EXPECTs, which do not leave the
        // method, so the line that restores it is reached even when one fails.
        RenderSettingsRecord* saved = g_globalRenderSettings;
        g_globalRenderSettings = &settings;
        // The first and third rows differ only in the wish: index 0 answers 0 with it and 1
        // without it, so the index alone does not decide. With the wish set, index 1 answers 5 and
        // index 2 answers 0.
        const struct {
            int32_t index;
            bool wish;
            int32_t answer;
        } cases[] = {{0, true, 0}, {1, true, 5}, {0, false, 1}, {2, true, 0}};
        for (const auto& c : cases) EXPECT_EQ(DeviceTable_Lookup(c.index, c.wish), c.answer) << c.index << c.wish;
        g_globalRenderSettings = saved;
    }
    // A camera's frame without a host's scratch finishing, owner drawing,
    // post-render object or view records: the camera is culled, its target
    // cleared and its frame closed, and no view pair is drawn.
    void CameraFrame() {
        ASSERT_NE(AddComponent<Camera>(Eye(), "Camera"), nullptr);
        table->runFrame(0.02);
        // The record carries its own size in its first field and starts with its other fields at
        // 0, so the single camera counted below was written by the library.
        OrreryFrameStats stats{sizeof stats, 0, 0, 0, 0};
        table->lastFrameStats(&stats);
        EXPECT_EQ(stats.camerasRendered, 1);
        // The first call, with no buffer, only returns the length of the text. The string is made
        // that long, and the second call is given one byte more so that the terminator fits in the
        // string's own closing position.
        std::string dump(table->dumpFrame(stats.deviceFrame, nullptr, 0), '\0');
        table->dumpFrame(stats.deviceFrame, dump.data(), dump.size() + 1);
        EXPECT_NE(dump.find("Clear"), std::string::npos) << dump;
        EXPECT_NE(dump.find("EndFrame"), std::string::npos) << dump;
    }
    // The scene data registry without a host's scene settings or listeners:
    // a load goes through, nobody is told, and an unload, a merge and a
    // reset change nothing they would; the live objects are still found.
    void SceneData() {
        auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(NewEntity(u"scene root")));
        // Before any event, the lookup is tried with a live id, with 0 and with an id that nothing
        // has, so the final lookup after the reset can be compared with a known starting state.
        EXPECT_EQ(g_sceneData->sceneObject(entity->instanceId), entity);
        EXPECT_EQ(g_sceneData->sceneObject(0), nullptr);
        EXPECT_EQ(g_sceneData->sceneObject(0x7FFFFFF0), nullptr);
        // The second root names an id that resolves to no object. The load therefore has to get
        // past an entry without an object as well as one whose object has no anchor.
        const SceneRootEntry roots[] = {{0, 0, entity->instanceId, 0}, {0, 0, 0x7FFFFFF0, 0}};
        for (const int32_t mode : {0, 1}) {
            SceneDataRegistry_OnSceneLoaded(7, roots, mode);
            EXPECT_EQ(SceneDataRegistry_FindLinked(SceneDataRegistry_Get(), 7), nullptr) << "no anchor: no data";
        }
        // No data was kept for scene 7, so the unload has nothing to remove. The merge gets the
        // same entity on both sides, and the two fields read afterwards must still be null.
        SceneDataRegistry_OnSceneUnloaded(7);
        SceneDataRegistry_OnObjectsMerged(entity, entity);
        SceneDataRegistry_OnReset();
        EXPECT_EQ(g_sceneData->sceneSettings, nullptr);
        EXPECT_EQ(g_sceneData->mergeData, nullptr);
        EXPECT_EQ(g_sceneData->sceneObject(entity->instanceId), entity);
    }
    // Without a host's callback draws a payload node's item draws nothing, and
    // the frame still takes its nodes away; without a level choice a mesh with
    // levels draws its first.
    void DrawNodes() {
        RecordingGraphicsDevice* device = Library_RecordingDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_NE(AddComponent<Camera>(Eye(), "Camera"), nullptr);
        // This counts the lines of a frame's dump that begin with Draw. The line break is part of
        // the search, so the word inside a line is not counted: a Draw line, a Clear line and
        // another Draw line, each after a line break, give 2.
        const auto draws = [&](uint64_t frame) {
            const std::string dump = device->DumpFrame(frame);
            int64_t n = 0;
            for (size_t at = dump.find("\nDraw"); at != std::string::npos; at = dump.find("\nDraw", at + 1)) ++n;
            return n;
        };
        // The frame number is read before the frame is run, because it names the frame about to be
        // recorded. This first frame, without extra nodes, gives the number of draws that the
        // second is held against.
        uint64_t frame = device->CurrentFrame();
        table->runFrame(kFrame);
        const int64_t sceneDraws = draws(frame);

        DrawParameters parameters{};
        parameters.customBounds = {{0, 0, 8}, {1, 1, 1}};
        const uint8_t payload[40] = {1, 2, 3};
        const Matrix4x4f world{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 8, 1}};
        // The pool hands out raw memory, so each node is created in place and then filled by its
        // own construct function. Once registered, these two nodes belong to the default lists,
        // and the frame disposes of them, so the check does not delete them.
        auto* node32 = new (DrawNodePool_Take(CallbackDrawNode32_Pool())) CallbackDrawNode32();
        CallbackDrawNode32_Construct(node32, parameters, nullptr, payload, world);
        auto* node40 = new (DrawNodePool_Take(CallbackDrawNode40_Pool())) CallbackDrawNode40();
        CallbackDrawNode40_Construct(node40, parameters, nullptr, payload, world);
        for (DrawNode* node : {static_cast<DrawNode*>(node32), static_cast<DrawNode*>(node40)})
            ASSERT_TRUE(LookupAndRegisterChecked(DrawNodeLists_Default(), node, kDrawNodeDefaultKey, node->SortKey()));
        frame = device->CurrentFrame();
        table->runFrame(kFrame);
        // The count must equal that of the frame without the nodes, so neither payload node drew.
        // The empty list afterwards shows that nodes last one frame even if they draw nothing;
        // otherwise they would pile up.
        EXPECT_EQ(draws(frame), sceneDraws) << device->DumpFrame(frame);
        EXPECT_EQ(DrawNodeLists_Default()->entries.count, 0u);
        EXPECT_EQ(device->InvalidCallCount(), 0u);

        DrawNodeMesh mesh;
        DrawNodeMesh_Init(&mesh);
        mesh.subMeshCount = 1;
        mesh.levelCount = 3;
        mesh.bounds = AABB{{0, 0, 0}, {1, 1, 1}};
        auto* node = new (DrawNodePool_Take(MeshDrawNode_Pool())) MeshDrawNode();
        // The parameters are shared with the payload nodes above and still hold their box. It has
        // to be replaced by the invalid marker before the mesh node is constructed, so that the
        // node is not given a box meant for others.
        parameters.customBounds = kStateBlockInvalidBounds;
        MeshDrawNode_Construct(node, parameters, &mesh, 0, world, nullptr);
        FrameAllocator allocator;
        DrawNodeFrame nodeFrame{&allocator};
        DrawItemList items;
        LabeledArray_Init(items.items, 1);
        const DrawNodeRenderContext context{1.0f, nullptr};
        // The item is asked for directly, with no frame run, so that it can be inspected. Index 0
        // is the first place in the empty list, and it is asserted because the lines after it read
        // that place. Of the mesh's three levels, the item must name level 0.
        const int32_t index = node->AddDrawItem(&nodeFrame, &items, &context);
        ASSERT_EQ(index, 0);
        EXPECT_EQ(items.items[0].listLevel, 0u);
        EXPECT_EQ(items.items[0].drawCallback, g_drawNodeCallbacks->meshDraw);
        DrawItemList_Clear(&items, true);
        // This node was never registered with the node lists, so no frame will take it away and
        // the check deletes it itself.
        DrawNode_Delete(node);
    }
    // A culled scratch record is rendered as culling left it; a record marked as
    // having its lights gathered gets empty light lists without a host's
    // gathering.
    void ScratchRecords() {
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        RenderFrameScratch scratch;
        RenderFrameScratch_Init(&scratch);
        Camera_CullWithFlags(camera, &scratch, 0);
        EXPECT_EQ(scratch.cullingDone, 1);
        // The mark is set by hand after the culling, which claims that lights were gathered
        // although nothing gathered them. The work buffer must then come out with no light lists,
        // and with as many light entries as the scratch record holds.
        scratch.lightsGathered = 1;
        RenderWorkBuffer* work = WorkBuffer136K_Get(&scratch);
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->lightLists.count, 0u);
        EXPECT_EQ(work->lightEntries.count, scratch.lightEntries.count);
        // The work buffer was obtained from this scratch record, so it is read before the record
        // is destroyed and not afterwards.
        RenderFrameScratch_Destroy(&scratch);
    }
    // With no view records the camera step renders no view pair, yet its camera
    // is left with its target and viewport set up.
    void CameraStep() {
        RecordingGraphicsDevice* device = Library_RecordingDevice();
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        // Earlier checks leave their calls in the recording device. Clearing them here makes the
        // viewport count below belong to this check: two turns of the loop, one viewport each, 2
        // in all.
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
    // An anchor's cube probe with a record stands for a draw item's probe
    // bounds, giving its record; without a probe and without a host's bounds
    // service the item keeps its extents about the anchor.
    void AnchorProbeBounds() {
        ScriptObject* entity = runtime->Keep(NewEntity(u"anchor"));
        TransformComponent* anchor = GameEntity_TransformComponent(
            static_cast<GameEntity*>(ManagedToNativeObject(entity)));
        ASSERT_NE(anchor, nullptr);
        const float at[3] = {4, 5, 6};
        const CenterExtentBox query{{0, 0, 0}, {1, 2, 3}};
        CenterExtentBox out{};
        uint16_t a = 0, b = 0;
        // Without a probe the query box is moved to the anchor position and keeps its size. A box
        // centred on 0, 0, 0 with extents 1, 2, 3 at position 4, 5, 6 gives 5 as its second centre
        // value and 3 as its third extent.
        EXPECT_EQ(ProbeAnchor_Resolve(anchor, at, query, &out, &a, &b), nullptr);
        EXPECT_EQ(out.center[1], 5.0f);
        EXPECT_EQ(out.extent[2], 3.0f);
        EXPECT_EQ(a, kProbeIndexNone);

        auto* probe = AddComponent<EnvironmentProbe>(entity, "EnvironmentProbe");
        ASSERT_NE(probe, nullptr);
        // The record is the manager's; the probe's own is put back afterwards.
        const uint64_t record = probe->recordIndex;
        probe->captureType = 0;
        // The answer goes into a 16-bit index, and the low 16 bits of 0x10003 are 3, which is the
        // value expected below. The bit above them shows that the upper part does not leak into
        // the second index, which stays at none.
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
    void SourcesAndItems() {
        DirectDrawable drawable;
        // Both pending marks and the flags are set beforehand, so a draw that carried out the
        // update would have to change them. Finding 1 and 3 again shows that the draw left the
        // update alone.
        drawable.pendingUpdate[0] = drawable.pendingUpdate[1] = 1;
        drawable.updateFlags = 3;
        SubMesh_DrawWithChannels(1, &drawable, 0);
        EXPECT_EQ(drawable.pendingUpdate[0], 1);
        EXPECT_EQ(drawable.updateFlags, 3);

        ScriptObject* owner = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("HandleRegistry_CreateScript", owner, uint64_t{1});
        ScriptObject* source = runtime->Keep(NewEntity(u"source"));
        // A nonzero handle shows that the registration itself worked, so the null below is the
        // answer for a known handle without a native resource and not for an unknown handle.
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
        // The list holds a single item, so the bit set has room for one bit, and bit 0 stands for
        // that item. It has to stay clear after the marking.
        LightLists_MarkItems(&items, 1, kLightingModePerMaterial, &needsLights, false);
        EXPECT_FALSE(BitSet_Test(needsLights, 0));
        BitSet_Free(&needsLights);
        DrawItemList_Clear(&items, false);
    }
    // A camera's entity for one check, destroyed when the check is done so
    // that the next sees only its own.
    ScriptObject* Eye() {
        eyes_.push_back(runtime->Keep(NewEntity(u"eye")));
        return eyes_.back();
    }
    void DestroyEyes() {
        // The entities are destroyed at once, so their cameras are gone before the next check runs
        // a frame. Emptying the list makes a second call harmless, which matters because
        // CameraSiblingsAndTargets calls this itself and the walk then calls it again.
        for (ScriptObject* eye : eyes_) Call<void>("Object_DestroyImmediate", eye);
        eyes_.clear();
    }
    void ProbeBoundsAndAnchors() {
        ProbeBounds();
        AnchorProbeBounds();
    }
    void CameraFrameAndStep() {
        // The frame has to come first: it expects exactly one rendered camera, and the step adds
        // an eye of its own that lives until the whole check is over. In the other order the frame
        // would find two cameras.
        CameraFrame();
        CameraStep();
    }
    // Without an editor or a video renderer told, a playback component's
    // reactions still take effect.
    void MediaReactions() {
        auto* playback = static_cast<MediaPlaybackComponent*>(ManagedToNativeObject(Call<ScriptObject*>(
            "GameEntity_AddComponent", NewEntity(u"screen"), Type("MediaPlaybackComponent"))));
        ASSERT_NE(playback, nullptr);
        Call<void>("MediaPlaybackComponent_SetMode", playback, 3);
        // The applied mode is read, not just the requested one, so the test sees that the reaction
        // to the change ran with nobody listening.
        EXPECT_EQ(playback->appliedMode, 3);
    }
    // Without an editor recording it, a companion's slot change goes ahead.
    void CompanionChanges() {
        ScriptObject* wrapper = Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"lamp"),
                                                    Type("ModuleCompanionComponent"));
        auto* companion = static_cast<ModuleCompanionComponent*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(companion, nullptr);
        ScriptObject* target = NewEntity(u"target");
        Call<void>("Orrery.ModuleCompanionComponent::set_slot1", wrapper, target);
        // The script's slots count from 1 and the native array from 0, so slot1 is found in
        // slots[0]. The slot holds the target's instance id rather than a pointer to it.
        EXPECT_EQ(companion->slots[0], ManagedWrapper_ToInstanceId(target));
    }
    // No module keeps a camera-like list: a refresh walks nothing. A host's
    // list without its steps is walked with its entries left as they are and
    // its item lock given back.
    void CameraListRefresh() {
        ASSERT_EQ(g_cameraList, nullptr);
        Call<void>("DeviceSetting_RefreshCameraList");
        CameraListEntry entries[] = {{4, 1, 1}, {5, 1, 0}};
        CameraList list;
        list.entries = entries;
        list.count = 2;
        g_cameraList = &list;
        Call<void>("DeviceSetting_RefreshCameraList");
        // The list and its entries are locals, so the global pointer is cleared as soon as the
        // refresh returns. The check also opens by asserting that this pointer is null. The values
        // left in the entries and the lock's 0 are read from the locals afterwards.
        g_cameraList = nullptr;
        EXPECT_EQ(entries[0].id, 4);
        EXPECT_EQ(entries[0].modeA, 1);
        EXPECT_EQ(list.itemLock.load(), 0);
    }
    // Without the player's steps a camera still renders into every face of
    // a cube, and each face clears to the camera's one colour.
    void ScriptRenders() {
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        ScriptObject* self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        constexpr int32_t kRgba8 = 8;
        ASSERT_TRUE(Call<bool>("Texture_CreateCubeLike", self, 4, 4, kRgba8, true, int32_t{1}));
        EngineObject* cube = ManagedToNativeObject(self);
        RecordingGraphicsDevice* device = Library_RecordingDevice();
        device->ClearRecords();
        // The mask 0x3F has its six low bits set, one for each face of the cube, so six clears are
        // expected. The records were emptied just before, which keeps earlier clears out of that
        // count.
        EXPECT_TRUE(Call<bool>("Camera_RenderIntoTarget", camera, cube, int32_t{0x3F}));
        const auto clears = device->Calls<device_call::Clear>();
        ASSERT_EQ(clears.size(), 6u);
        // The faces are compared with the first face instead of a fixed number, so the check does
        // not depend on which background colour a new camera starts with.
        for (const auto& clear : clears) EXPECT_EQ(clear.color[0], clears[0].color[0]);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        Object_Destroy(cube);
    }
    // An 8 x 8 render texture a script made, its surfaces not yet made.
    EngineObject* NewRenderTexture() {
        ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("RenderTexture_Create", wrapper);
        EngineObject* texture = ManagedToNativeObject(wrapper);
        // Null is returned when the script call made no native texture, and the callers assert on
        // it. Otherwise the caller gets the texture to destroy, and asks for the surfaces itself
        // once the size is set.
        if (texture == nullptr) return nullptr;
        Call<void>("RenderTexture_SetWidth", texture, 8);
        Call<void>("RenderTexture_SetHeight", texture, 8);
        return texture;
    }
    // A render texture's surfaces are made with nobody told.
    void RenderTextureCreated() {
        EngineObject* texture = NewRenderTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
        EXPECT_TRUE(Call<bool>("RenderTexture_IsCreated", texture));
        Object_Destroy(texture);
    }
    // No host listens to node culling: the nodes a source gives are culled all
    // the same, and the ones seen are kept in order.
    void NodeCulling() {
        ASSERT_EQ(g_renderNodeCullingHooks->listener, nullptr);
        TwoNodeSource source{};
        source.sources[0].count = source.sources[1].count = 1;
        // The callbacks are captureless functions, so they reach the two sources through the
        // producer pointer they are given. One node is added per source, in order, which makes
        // node 0 the first source's and node 1 the second's.
        source.link.gather = [](RenderNodeProducer* self, LabeledArray<RenderNode>* nodes, const CameraCullingSnapshot*) {
            auto* two = reinterpret_cast<TwoNodeSource*>(self);
            for (RenderNodeSourceRef& ref : two->sources) LabeledArray_PushBack(*nodes, RenderNode{&ref, 1, 1, 0, self});
        };
        // Only the node of the second source is seen. The scratch record must therefore end with a
        // single index whose value is 1: the index points into the gathered list and is not
        // renumbered after the culling.
        source.link.cull = [](RenderNodeProducer* self, const RenderNode& node, const CameraCullingSnapshot*) {
            return node.source == &reinterpret_cast<TwoNodeSource*>(self)->sources[1];
        };
        RenderNodeProducer_Register(&source.link);
        RenderFrameScratch scratch;
        RenderFrameScratch_Init(&scratch);
        RenderFrameScratch_PrepareNodes(&scratch);
        RenderFrameScratch_ReleaseBuffers(&scratch);
        ASSERT_EQ(scratch.nodeIndices.count, 1u);
        EXPECT_EQ(scratch.nodeIndices[0], 1u);
        RenderFrameScratch_Destroy(&scratch);
        // The registered link lies inside a local, so it has to be taken off the producer list
        // before the method returns; a later frame would otherwise call into memory that is gone.
        RenderNodeProducer_Unregister(&source.link);
    }
    // Without a host's effect component a camera's load for drawing draws no
    // sibling, and a camera torn down leaves its target texture as it is.
    void CameraSiblingsAndTargets() {
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        Call<void>("Camera_LoadForDraw", uint8_t{1}, camera);
        EngineObject* texture = NewRenderTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
        Call<void>("Camera_SetTargetTexture", camera, texture);
        // The camera is torn down here, in the middle of the check, while the texture is still its
        // target. The texture must still report its surfaces afterwards, and the camera pointer is
        // not used again.
        DestroyEyes();
        EXPECT_TRUE(Call<bool>("RenderTexture_IsCreated", texture)) << "the texture is left as it is";
        Object_Destroy(texture);
    }
    void Activated() {
        ScriptObject* entity = NewEntity(u"toggled");
        // Switching the entity off first makes the later switch back on a real change, so both
        // directions run with nobody told.
        Call<void>("GameEntity_SetActive", entity, false);
        EXPECT_FALSE(Call<bool>("GameEntity_GetActiveSelf", entity));
        Call<void>("GameEntity_SetActive", entity, true);
        EXPECT_TRUE(Call<bool>("GameEntity_GetActiveSelf", entity));
    }

    // Without a host's source objects the environment refresh recomputes from
    // the settings and leaves the stored coefficients as they are, and a
    // source's float is the default source's, full intensity.
    void EnvironmentSources() {
        GlobalRenderSettings* settings = g_currentGlobalRenderSettings;
        ASSERT_NE(settings, nullptr);
        const int32_t savedSource = settings->environmentObject;
        const int32_t savedMode = settings->ambientMode;
        settings->ambientMode = kAmbientModeEnvironment;
        // The settings object's own id is used because it belongs to a live object. The refresh
        // then gets past resolving the id and reaches the point where a host would read the
        // source, and the stored coefficient must be unchanged there.
        settings->environmentObject = settings->instanceId;  // a source that resolves
        const float stored = settings->environmentCoefficients[0];
        Call<void>("GlobalRenderSettings_RefreshEnvironment");
        EXPECT_EQ(settings->environmentCoefficients[0], stored) << "no source gave coefficients to store";

        SceneSettingsRecord* record = SceneSettings_Get();
        const int32_t savedFloatSource = record->sourceObjectId;
        record->sourceObjectId = settings->instanceId;
        EXPECT_EQ(Call<float>("Environment_GetSourceFloat"), kEnvironmentDefaultSourceFloat);
        record->sourceObjectId = savedFloatSource;
        // The mode and both source ids were saved before they were changed. The only ASSERT stands
        // ahead of the first change, so a failed expectation cannot skip these lines and hand
        // altered settings to later checks.
        settings->environmentObject = savedSource;
        settings->ambientMode = savedMode;
    }
    // A probe-volume lit renderer without a host's writer gets its probe
    // vectors packed as one lit from probes (mode 2) does.
    void ProbeVolumeLights() {
        LightSetupList table;
        LightSetupList_Init(&table, 1);
        LightAssignSettings settings{};
        settings.defaultCoefficients[0] = 0.5f;
        ObjectLightRenderer renderer{};
        renderer.probeIndex = -1;
        LabeledArray<uint8_t> buffer{};
        LabeledArray_Init(buffer, 1);
        std::vector<ObjectLightList> lists;
        // The two modes go through the same settings and the same buffer, one after the other. The
        // mode sits above the two lowest bits of the flags, so mode 5 gives 20 and mode 2 gives 8.
        for (uint32_t mode : {5u, 2u}) {
            settings.flags = mode << 2;
            const uint64_t at =
                ObjectLights_Assign(&buffer, true, nullptr, 0, &table, &renderer, nullptr, false, &settings, 0.0f);
            // The list is copied out by value because the second assignment writes to the same
            // growing buffer, and a pointer into it might no longer hold by the time the two are
            // compared.
            lists.push_back(*ObjectLightList_At(buffer, at));
        }
        // A value that must be 1 is read first, since two blocks of zeros would also pass the
        // comparison below. That comparison then covers all 7 vectors of 4 numbers.
        EXPECT_EQ(lists[0].coefficients[6][3], 1.0f);
        for (int v = 0; v < 7; ++v)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(lists[0].coefficients[v][c], lists[1].coefficients[v][c]) << v;
        LabeledArray_FreeAndReset(buffer);
        LabeledArray_FreeAndReset(table.records);
    }
    // Without a host's own tests, a record that passes the filters is kept.
    void ObjectTests() {
        const CullingRecord record{};
        const CullingParameters parameters{};
        // The renderer is null, so the call also shows that nothing on this path reads it while no
        // tests are set.
        EXPECT_TRUE(Renderer_PassesObjectTests(nullptr, record, parameters));
    }
    // Without a host's display a quality-mode change is reported and refused,
    // and the surface keeps its mode.
    void SurfaceQuality() {
        struct Surface final : DisplaySurface {
            int32_t Width() const override { return 8; }
            int32_t Height() const override { return 8; }
            int32_t Depth() const override { return 0; }
            bool IsReady() const override { return true; }
            void Resize(int32_t, int32_t, int32_t, uint64_t) override { ++resizes; }
            bool SwapEnabled(bool on) override { return !on; }
            int resizes = 0;
        } surface;
        // The surface starts in mode 2 and mode 1 is asked for, so an accepted change would show.
        // The resize counter catches a refusal that comes too late, after the surface has already
        // been touched.
        surface.qualityMode = 2;
        LogCapture log;
        EXPECT_FALSE(Surface_SetQualityMode(&surface, 1));
        EXPECT_TRUE(log.Contains("display service"));
        EXPECT_EQ(surface.qualityMode, 2);
        EXPECT_EQ(surface.resizes, 0);
    }
    // A camera's first pass begins with nobody told of its viewport: its
    // targets are bound and cleared all the same.
    void FirstPass() {
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        RecordingGraphicsDevice* device = Library_RecordingDevice();
        DrawItemList list;
        LabeledArray_Init(list.items, 1);
        // One default item is enough to give the pass something to work on. The fields pointer
        // below refers to a single record for the same reason, so a longer list would need as many
        // fields.
        LabeledArray_PushBack(list.items, DrawItem{});
        DrawItemPassFields fields{};
        PassItemList items;
        items.list = &list;
        items.fields = &fields;
        const PassDrawRecord records[1] = {{0, 0, 1.0f, 0, 0}};
        LightPassList lights{};
        device->ClearRecords();
        CameraPassPipelineRun run{camera, &items, records, 1, nullptr, &lights};
        CameraPassPipeline_Run(&run);
        EXPECT_FALSE(device->Calls<device_call::ClearAll>().empty());
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        DrawItemList_Clear(&list, true);
    }
    // Without a host's answer, what an event ray meets in the simulation
    // scene belongs to no object.
    void EventRayHits() {
        auto* camera = AddComponent<Camera>(Eye(), "Camera");
        ASSERT_NE(camera, nullptr);
        ExternalSimStandIn sim;
        // A scene has to be registered before the ray is cast, or there would be nothing to ask.
        // SimScene_Clear at the end takes it out again so that later checks do not see it.
        SimScene_Add(0, 0x51);
        sim.SetHandler(kSimQueryRayArray, [](uint64_t, const SimAddress*, void* payload) {
            auto* p = static_cast<RayArrayPayload*>(payload);
            SimHit hit{};
            hit.distance = 2.0f;
            reinterpret_cast<HitSinkCallback>(p->callback)(reinterpret_cast<HitSink*>(p->sink), &hit);
        });
        const float origin[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
        EXPECT_EQ(EventRay_CastB(camera, origin, direction, 10.0f), nullptr);
        // Null would also come back if no scene had been queried. The single recorded call rules
        // that out.
        EXPECT_EQ(sim.CallsOf(kSimQueryRayArray).size(), 1u) << "the scene was asked";
        SimScene_Clear();
    }

    // Eye fills this list and DestroyEyes empties it, so it holds the eyes of the running check
    // only.
    std::vector<ScriptObject*> eyes_;
    // The keys must match the names the registry reports, letter for letter; a misspelled one is
    // never found, and its boundary is counted as unchecked. Several names may share a method,
    // which then runs once for each of them in the same walk, so a check has to be repeatable.
    const std::map<std::string, Check> checks_ = {
        {"OverlayPlayerHooks", &HostSideBoundariesTest::Overlay},
        {"NameHashServices", &HostSideBoundariesTest::NameHashes},
        {"GlobalSettingsServices", &HostSideBoundariesTest::GlobalSettings},
        {"ScriptCallbacks", &HostSideBoundariesTest::ContextCallbacks},
        {"ShaderResourceRoutines", &HostSideBoundariesTest::ShaderRoutines},
        {"PlatformListOperations", &HostSideBoundariesTest::PlatformLists},
        {"RecordPairOperations", &HostSideBoundariesTest::RecordPairs},
        {"DeviceResourceHooks", &HostSideBoundariesTest::DeviceResources},
        {"PlatformServiceRoutines", &HostSideBoundariesTest::PlatformForwarders},
        {"ManagedRefRoutines", &HostSideBoundariesTest::PlatformForwarders},
        {"SelectionModuleOperations", &HostSideBoundariesTest::Selection},
        {"PlatformCaptureFunctions", &HostSideBoundariesTest::Capture},
        {"WatchedProbeHooks", &HostSideBoundariesTest::ProbeBoundsAndAnchors},
        {"InstanceDestroyedHooks", &HostSideBoundariesTest::Destroyed},
        {"EntityActivatedHooks", &HostSideBoundariesTest::Activated},
        {"AppRoutines", &HostSideBoundariesTest::Application},
        {"ScriptForwardTarget", &HostSideBoundariesTest::ScriptForwards},
        {"LightSideQueryHooks", &HostSideBoundariesTest::NamedCallbacksAndLightSide},
        {"InstanceIdResolveHookSlot", &HostSideBoundariesTest::IdResolve},
        {"ObjectGraphSceneHooks", &HostSideBoundariesTest::Copies},
        {"ObjectGraphAfterLoadHooks", &HostSideBoundariesTest::Copies},
        {"NamedCallbackOwner", &HostSideBoundariesTest::NamedCallbacksAndLightSide},
        {"CameraCullHooks", &HostSideBoundariesTest::CameraFrame},
        {"CameraDrawHooks", &HostSideBoundariesTest::CameraFrame},
        {"CameraStepHooks", &HostSideBoundariesTest::CameraFrameAndStep},
        {"SceneDataServices", &HostSideBoundariesTest::SceneData},
        {"RenderNodeCullingHooks", &HostSideBoundariesTest::NodeCulling},
        {"CameraHooks", &HostSideBoundariesTest::CameraSiblingsAndTargets},
        {"CameraListSteps", &HostSideBoundariesTest::CameraListRefresh},
        {"CameraScriptRenderHooks", &HostSideBoundariesTest::ScriptRenders},
        {"RenderPassServices", &HostSideBoundariesTest::RenderTextureCreated},
        {"MediaPlaybackHooks", &HostSideBoundariesTest::MediaReactions},
        {"ModuleCompanionHooks", &HostSideBoundariesTest::CompanionChanges},
        {"DrawNodeCallbacks", &HostSideBoundariesTest::DrawNodes},
        {"RenderWorkLightHooks", &HostSideBoundariesTest::ScratchRecords},
        {"DirectDrawableHooks", &HostSideBoundariesTest::SourcesAndItems},
        {"HandleRegistrySourceHooks", &HostSideBoundariesTest::SourcesAndItems},
        {"PerRendererListHooks", &HostSideBoundariesTest::SourcesAndItems},
        {"OptionalHooks", &HostSideBoundariesTest::Forwarders},
        {"ScriptRuntimeForwardHooks", &HostSideBoundariesTest::Forwarders},
        {"NativeCallForwardHooks", &HostSideBoundariesTest::Forwarders},
        {"EnvironmentSourceHooks", &HostSideBoundariesTest::EnvironmentSources},
        {"ProbeVolumeLightHooks", &HostSideBoundariesTest::ProbeVolumeLights},
        {"RendererObjectTestHooks", &HostSideBoundariesTest::ObjectTests},
        {"SurfaceDisplayService", &HostSideBoundariesTest::SurfaceQuality},
        {"CameraFirstPassHooks", &HostSideBoundariesTest::FirstPass},
        {"EventRayHitHooks", &HostSideBoundariesTest::EventRayHits},
    };
};

// The walk follows the registry's order and not the map's, so no check may count on another having
// run before it.
TEST_F(HostSideBoundariesTest, EachHostSideBoundaryTakesItsNeutralCourseWithNothingHandedIn) {
    std::vector<std::string> unchecked;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next()) {
        bool hostSide = false;
        // One field with a host note is enough to make the boundary count. Boundaries without such
        // a field are passed over and need no check.
        for (const HookField& field : b->Fields()) hostSide = hostSide || field.hostNote != nullptr;
        if (!hostSide) continue;
        // The boundary's name is added to each failure reported until this turn of the loop ends,
        // which is how a failure inside a shared check can be traced to the boundary it ran for.
        SCOPED_TRACE(b->Name());
        for (const HookField& field : b->Fields()) {
            if (field.hostNote == nullptr) continue;
            // Only the fields with a note have to be unset, since a boundary may mix them with
            // others. This is tested before the check runs, because a field that is already set
            // would mean the neutral course is not what gets exercised.
            EXPECT_FALSE(b->FieldSet(field)) << field.name << " is set with no host";
        }
        const auto check = checks_.find(b->Name());
        if (check == checks_.end()) {
            unchecked.push_back(b->Name());
            continue;
        }
        (this->*check->second)();
        // A failed ASSERT inside a check leaves only that method, so control still arrives here
        // and the eyes it made are destroyed before the next boundary's turn.
        DestroyEyes();
    }
    // The comparison comes after the loop because it needs the full set of names. It works in both
    // directions: a boundary without a check must be on the list, and a listed one that has gained
    // a check must be taken off.
    ExpectCheckedInList(unchecked, "host_side_boundaries.txt",
                        "Boundaries with host-side fields whose neutral course this walk does not run yet (some "
                        "have tests of their own elsewhere, to be brought here).",
                        "ORRERY_WRITE_HOST_SIDE_BOUNDARIES", "host-side boundaries without a neutral check",
                        "these have a check now: take them off the list");
}

}  // namespace
}  // namespace orrery
