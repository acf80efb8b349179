// The library's start-up, run through the export table as the host runs it:
// every module's install step leaves its hooks and registries set, every
// binding table reaches the hooks and then the runtime in one fixed order,
// and shutdown takes all of it back (twice harmlessly), so a second start-up
// works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_context.h"
#include "gfx/commands/command_stream_forward.h"
#include "render/loop/renderer_batch_filter.h"
#include "components/frustum_projector.h"
#include "core/strings/ref_string.h"
#include "library/export_table.h"
#include "math/renderer_type_table.h"
#include "math/tetra_mesh_build.h"
#include "math/transform_change_service.h"
#include "math/transform_component.h"
#include "objects/async/async_operation.h"
#include "objects/types/class_registry.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/loader_queries.h"
#include "gfx/device/graphics_device.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/textures/builtin_textures.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/scene_renderer.h"
#include "render/loop/render_loop_context.h"
#include "objects/named_containers/named_container.h"
#include "objects/native_call_table.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/scenes/scene_data_registry.h"
#include "core/containers/callback_list.h"
#include "objects/entities/tag_layer_registry.h"
#include "navigation/nav_scene_queries.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "objects/scheduling/update_pass_manager.h"
#include "bindings/components/multi_module/main_module_bindings.h"
#include "bindings/navigation/nav_script_table.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/marshal_test/marshal_test_registration.h"
#include "scripting/named_string_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/loader.h"
#include "serialize/cloning/object_cloning.h"
#include "services/names/entry_points.h"
#include "services/logging/log_report.h"
#include "serialize/transfer/type_field_alias.h"

namespace orrery {
namespace {


// Compares the names by content. The cleared probe calls this on a stopped library as well, so the
// change service and its name list must stay readable after shutdown; only the entry itself goes.
bool ChangeHandlerNamed(const char* name) {
    for (const ShortString& bit : TransformChangeService_Get()->bitNames)
        if (ShortString_EqualsCStr(bit, name)) return true;
    return false;
}

// A failed expectation prints module as its message. Both checks are plain function pointers, so
// the lambdas in the table capture nothing and read global state alone; installed runs after a
// start-up, cleared after each shutdown.
struct ModuleProbe {
    const char* module;
    bool (*installed)();
    bool (*cleared)();
};

// One line per install step: what it leaves set, and that shutdown clears it.
// The image, gfx and render modules fill no hook yet; their steps only have
// to succeed.
const ModuleProbe kModules[] = {
    {"audio: context with the in-memory back end's system",
     [] { return AudioContext_Get() != nullptr && AudioContext_Get()->system != nullptr; },
     [] { return AudioContext_Get() == nullptr; }},
    {"navigation: manager and settings",
     [] { return g_navigationManager != nullptr && g_navigationSettings != nullptr; },
     [] { return g_navigationManager == nullptr && g_navigationSettings == nullptr; }},
    {"interned strings", [] { return g_internedStringTable != nullptr; },
     [] { return g_internedStringTable == nullptr; }},
    {"objects: identity tables", [] { return InstanceIdMap_Get() != nullptr; },
     [] { return InstanceIdMap_Get() == nullptr; }},
    {"objects: class registry and its start-up records",
     [] {
         // The null test comes first, since the lookup by name needs a registry. The result is
         // compared by address: the name has to lead to the very record GameEntity_Class()
         // returns.
         return RuntimeTypeRegistry_Get() != nullptr &&
                RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), "GameEntity") == GameEntity_Class();
     },
     [] { return RuntimeTypeRegistry_Get() == nullptr; }},
    {"objects: tag lists, tag and layer registry",
     [] { return TagListTable_Find(0) != nullptr && TagLayerRegistry_Get() != nullptr; },
     [] { return TagListTable_Find(0) == nullptr && TagLayerRegistry_Get() == nullptr; }},
    {"objects: draw-order groups, timed callbacks, update passes",
     [] {
         // The pass managers are sampled at indexes 0 and 3 rather than walked.
         return g_drawOrderGroupRegistry != nullptr && TimedQueue_Global() != nullptr &&
                g_updatePassManagers[0] != nullptr && g_updatePassManagers[3] != nullptr;
     },
     [] {
         return g_drawOrderGroupRegistry == nullptr && TimedQueue_Global() == nullptr &&
                g_updatePassManagers[0] == nullptr;
     }},
    {"serialize: loader queries, clone entries",
     [] {
         // Pointer equality is stricter than a null test: the hook must hold the loader's own
         // function. Finding DrawOrderGroup and NamedContainer shows that the transfer table was
         // filled too, not just hooked up.
         return g_loaderQueries->loadObject == Loader_Queries()->loadObject &&
                g_cloneTransferHooks->entriesFor == &ClassTransferTable_Find &&
                ClassTransferTable_Find(DrawOrderGroup_Class()) != nullptr &&
                ClassTransferTable_Find(NamedContainer_Class()) != nullptr;
     },
     [] {
         // ClassTransferTable_Find is called directly here, because the hook that led to it is
         // already null. It has to cope with an emptied table and answer null.
         return g_loaderQueries->loadObject == nullptr && g_cloneTransferHooks->entriesFor == nullptr &&
                ClassTransferTable_Find(DrawOrderGroup_Class()) == nullptr;
     }},
    {"engine classes: numbered once, transforms among them",
     [] {
         // A class counts itself among its descendants, so 1 means that nothing derives from
         // TransformComponent. The root's count has to exceed 4, which it can only do once other
         // classes have been numbered beneath it.
         const ClassRecord* transform = TransformComponent_Class();
         return transform->classIndex != kClassIndexUnassigned && transform->descendantCount == 1 &&
                RuntimeTypeRegistry_FindRegistered(RuntimeTypeRegistry_Get(), transform->classId) ==
                    transform &&
                DrawOrderGroup_Class()->classIndex != kClassIndexUnassigned &&
                RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), "Camera") == Camera_Class() &&
                Camera_Class()->classIndex != kClassIndexUnassigned &&
                RootClassDescriptor_Get()->descendantCount > 4;
     },
     [] {
         // The class records outlive the library and are read here after shutdown. Their indexes
         // must be back to unassigned and the root must count only itself, or the next start-up
         // would begin from old numbers.
         return TransformComponent_Class()->classIndex == kClassIndexUnassigned &&
                GameEntity_Class()->classIndex == kClassIndexUnassigned &&
                Camera_Class()->classIndex == kClassIndexUnassigned &&
                RootClassDescriptor_Get()->descendantCount == 1;
     }},
    {"math: hierarchy over transforms, tetrahedral builder",
     [] {
         // The range is derived from the class numbering, so this step depends on the engine
         // classes being numbered before it. With TransformComponent at index 12, say, the range
         // would be first 12, count 1.
         const ClassRecord* transform = TransformComponent_Class();
         return TransformClassRange.first == transform->classIndex && TransformClassRange.count == 1 &&
                g_entityHierarchy->childCount != nullptr && g_entityHierarchy->setParent != nullptr &&
                g_transformParentEntity->parentEntity != nullptr &&
                g_transformComponentNode->nodeOf != nullptr &&
                g_tetraMeshHooks->build == &TetraMesh_BuildCombinedSet;
     },
     [] {
         // Only the count of the range is checked, because an empty range has no meaningful first
         // index.
         return TransformClassRange.count == 0 && g_entityHierarchy->childCount == nullptr &&
                g_transformComponentNode->nodeOf == nullptr && g_tetraMeshHooks->build == nullptr;
     }},
    {"draw-order change handlers", [] { return ChangeHandlerNamed("DrawOrderGroup.Refresh"); },
     [] { return !ChangeHandlerNamed("DrawOrderGroup.Refresh"); }},
    {"native function table", [] { return NativeCallTable_Get() != nullptr; }, [] { return true; }},
    {"components: field aliases",
     [] {
         // The null test must precede the comparison: building a std::string from a null pointer
         // is undefined. The string is there to compare characters instead of addresses.
         const char* older = TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 0);
         return older != nullptr && std::string(older) == kFrustumProjectorOldOrthographicName;
     },
     [] { return TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 0) == nullptr; }},
    {"binding modules: asynchronous operation owner",
     [] {
         return g_asyncOperationOwner->isCancelled != nullptr && g_asyncOperationOwner->complete != nullptr;
     },
     [] {
         return g_asyncOperationOwner->isCancelled == nullptr && g_asyncOperationOwner->complete == nullptr;
     }},
    {"binding hooks", [] { return BindingHookList.count == 2; }, [] { return BindingHookList.count == 0; }},
    {"objects: the scene data registry, listening for scene loads",
     [] {
         // The listener is expected in entry 0, so a callback registered earlier for scene loads
         // would fail this probe. The list stores an erased function type, hence the cast. The
         // lists themselves survive shutdown, where the count is what must drop to 0.
         return SceneDataRegistry_Get() != nullptr &&
                GlobalCallbacks_Get()->lists[kSceneLoadedListIndex].entries[0].function ==
                    reinterpret_cast<CallbackFn>(&SceneDataRegistry_OnSceneLoaded);
     },
     [] { return SceneDataRegistry_Get() == nullptr && GlobalCallbacks_Get()->lists[kSceneLoadedListIndex].count == 0; }},
    {"graphics device: set up with the built-in textures on it",
     [] { return GetGraphicsDevice() != nullptr && BuiltinTextures_Get().white != nullptr; },
     [] { return GetGraphicsDevice() == nullptr; }},
    {"render: the camera's graphics hooks, pending records and render steps",
     [] {
         // The detach hook is compared with the exact function because that one is visible here;
         // for the others it is enough that something is installed.
         return g_renderTargetBindHooks->Cameras_DetachSurface == &Cameras_OnSurfaceDestroyed &&
                g_renderLoopGraphicsHooks->surfaceZeroTexture != nullptr &&
                g_cameraRenderSteps->getDeviceProjection != nullptr &&
                g_cameraRenderSteps->renderWithProjection != nullptr;
     },
     [] {
         return g_renderTargetBindHooks->Cameras_DetachSurface == nullptr &&
                g_renderLoopGraphicsHooks->surfaceZeroTexture == nullptr &&
                g_cameraRenderSteps->getDeviceProjection == nullptr;
     }},
    {"gfx: recorders of the forwarded command-list operations",
     [] {
         // One field stands for the whole set: colorList must be the recorder's own function.
         // After shutdown the boundary as a whole must report that it is not installed.
         return g_commandStreamForwardHooks->colorList == CommandStream_RecordingForwardHooks()->colorList;
     },
     [] { return !g_commandStreamForwardHooks.Installed(); }},
    {"bindings: the renderer batch filter's managed lists",
     [] { return g_rendererBatchScriptHooks->writeObjectList == &ManagedList_WriteInstanceObjects; },
     [] { return g_rendererBatchScriptHooks->writeObjectList == nullptr; }},
    {"bindings: the camera's managed notifications", [] { return g_cameraScriptHooks.Installed(); },
     [] { return g_cameraScriptHooks.FirstSet() == nullptr; }},
    {"render: the command lists of camera events play on the device",
     [] { return g_cameraCommandBufferHooks->run != nullptr; },
     [] { return !g_cameraCommandBufferHooks.Installed() && g_cameraCommandBufferHooks->run == nullptr; }},
};

// Each test starts the library itself, so that it can put its own runtime callback or expectations
// in place first. Shutdown is left to TearDown, which runs even when an ASSERT ends the test
// early.
class LibraryStartupTest : public ::testing::Test {
protected:
    // The export table can be fetched before start-up and stays usable after shutdown; several
    // tests call through it on a stopped library.
    const OrreryExportTable* table = orrery_GetExportTable();
    void TearDown() override {
        // For a test that has already shut the library down this is a second call, which must do
        // nothing.
        table->shutdown();
        // The runtime's function table is global and outlives the test. A recorder left in it
        // would be called by the next test's start-up.
        g_scriptRuntime.ScriptRuntime_RegisterInternalCall = nullptr;
    }
};

TEST_F(LibraryStartupTest, EveryModuleStepInstallsAndShutdownClearsTwiceAndStartsAgain) {
    // A fatal check, since the probes below follow pointers that only a successful start-up sets.
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (const ModuleProbe& probe : kModules) EXPECT_TRUE(probe.installed()) << probe.module;

    // Round 0 undoes the start-up; round 1 calls shutdown on a library that is already stopped.
    // Both must leave the same cleared state.
    for (int round = 0; round < 2; ++round) {
        table->shutdown();
        for (const ModuleProbe& probe : kModules)
            EXPECT_TRUE(probe.cleared()) << probe.module << ", round " << round;
        // The registries that fill up name by name must be empty as well, or a second start-up
        // would add every name again on top of the old ones.
        EXPECT_EQ(EntryPoints_Count(), 0u);
        EXPECT_EQ(BindingTable_RegisteredCount(), 0u);
    }

    // Starting again in the same process shows that shutdown left nothing behind that blocks an
    // install step. TearDown then stops this second run.
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (const ModuleProbe& probe : kModules)
        EXPECT_TRUE(probe.installed()) << probe.module << ", second start-up";
}

// Objects made after start-up are real engine objects: they get ids, classes
// and a place in the hierarchy; what is still alive at shutdown goes with it
// (the sanitizer build's leak check sees any that would not).
TEST_F(LibraryStartupTest, StartedLibraryMakesEntitiesWithTransforms) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    // The factory only makes the object. Each one is registered before the two are joined, so both
    // have ids by the time the component is added.
    auto* entity = static_cast<GameEntity*>(GameEntity_Class()->factory(58, 0));
    auto* transform = static_cast<TransformComponent*>(TransformComponent_Class()->factory(58, 0));
    Object_RegisterNewInstance(entity);
    Object_RegisterNewInstance(transform);
    GameEntity_AddComponent(entity, transform);
    // Objects made at run time get negative ids. The next check goes the other way, from the id
    // back to the same address.
    EXPECT_LT(entity->instanceId, 0);
    EXPECT_EQ(ResolveInstanceId(&entity->instanceId), entity);
    EXPECT_TRUE(ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(entity)));
    EXPECT_EQ(Entity_Transform(entity), transform);
    EXPECT_STREQ(Object_GetClassName(transform), "TransformComponent");
    // Neither object is destroyed by the test; shutdown takes them. From here on entity and
    // transform must not be followed, so the last check looks only at the id map.
    table->shutdown();
    EXPECT_EQ(InstanceIdMap_Get(), nullptr);
}

// Each name of each table, in table order, reaches the entry-point map and the
// native function table (the two hooks) before the runtime's add-internal-call,
// and the export table then resolves it to its function.
std::vector<std::string> g_runtimeNames;
// These lists are globals because the runtime's callback is a plain function pointer with no room
// for a context argument.
std::vector<std::string> g_registeredBeforeRuntime;

// Stands in for the runtime's add-internal-call and runs in the middle of start-up, once for each
// name that is registered.
void RecordRuntimeRegistration(const char* name, void* function) {
    g_runtimeNames.push_back(name);
    // Both lookups are made at the moment of the call. If either hook ran after the runtime, its
    // lookup would miss here, the name would be absent from the second list, and the comparison
    // with the expected names would fail.
    if (EntryPoints_Find(name) == function && NativeCall_Resolve(name) == function)
        g_registeredBeforeRuntime.push_back(name);
}

TEST_F(LibraryStartupTest, EveryBindingTableReachesEachHookThenTheRuntimeInTableOrder) {
    // The lists keep their contents between runs in one process, so a repeated run would otherwise
    // see each name twice.
    g_runtimeNames.clear();
    g_registeredBeforeRuntime.clear();
    // Has to be set before initialise, because the names are handed over during start-up and not
    // again later.
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RecordRuntimeRegistration;
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);

    std::vector<std::string> expected;
    // Without this check, a start-up that registered nothing would pass: all the lists would be
    // empty and therefore equal.
    ASSERT_GT(BindingTable_RegisteredCount(), 0u);
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        const BindingTable bindings = BindingTable_RegisteredAt(t);
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings) {
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
            expected.push_back(entry.name);
        }
    }
    // Comparing whole vectors checks order, omissions and repeats at once. Tables {A, B} and {C}
    // must arrive as A, B, C.
    EXPECT_EQ(g_runtimeNames, expected);
    EXPECT_EQ(g_registeredBeforeRuntime, expected);
    // Fatal, because the loop below indexes the entry-point map up to this count.
    ASSERT_EQ(EntryPoints_Count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(EntryPoints_NameAt(i), expected[i]) << i;
}

// A sample from every binding folder and module, by the names scripts use.
TEST_F(LibraryStartupTest, SampleEntryPointsOfEveryBindingFolderResolveByName) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    // Two samples are read from the front of their module's table, so they follow a renamed first
    // entry; those tables must not be empty.
    const char* const kSamples[] = {
        "Orrery.MarshalTest::CheckInt42",             // the marshalling module
        "EventRecord_Create",                         // the event service
        "Orrery.GlobalSettings::get_captureEnabled",  // the settings module
        "RationalTime_Add",                           // bindings/core
        "GameEntity_CreateWithName",                  // bindings/objects
        "Object_Instantiate",
        "ScriptObject_ToJsonText",                    // bindings/serialize
        "Transform_SetParent",                        // bindings/math
        "Playback_SetSpeed",                          // bindings/animation
        "Orrery.GlobalSettings::GetRecordText",
        "FaceService_GetGlyphIndex",                  // bindings/text
        MainModuleBindings_Table().front().name,      // bindings/components
        NavBindings_Table().front().name,             // bindings/navigation
        kNativeCallForwardName,                   // the native function table's own forwarder
    };
    for (const char* name : kSamples) EXPECT_NE(table->findEntryPoint(name), nullptr) << name;
    // The capture starts after the successful lookups, so the message found in it comes from the
    // miss that follows. A miss answers null and also logs the name that was asked for.
    LogCapture log;
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Unknown"), nullptr);
    EXPECT_TRUE(log.Contains("Orrery.Library::Unknown"));

    table->shutdown();
    // The name strings are still read here, so they have to outlive the shutdown; only the
    // registrations behind them go.
    for (const char* name : kSamples) EXPECT_EQ(table->findEntryPoint(name), nullptr) << name;
}

// The lookup also answers names registered into the native function table
// after start-up, until shutdown.
int Scaled(int v) { return 10 * v; }

TEST_F(LibraryStartupTest, LookupAnswersFromTheNativeFunctionTableUntilShutdown) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    // Scaled is never called. It only supplies an address that no binding table holds, so a match
    // can come from nowhere but this registration.
    NativeCall_Register("Orrery.Library::Scaled", reinterpret_cast<void*>(&Scaled));
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), reinterpret_cast<void*>(&Scaled));
    table->shutdown();
    // Nothing unregisters the name by hand, so shutdown must empty the native function table too.
    // A late registration that stayed would keep answering in the next run.
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), nullptr);
}

}  // namespace
}  // namespace orrery
