#include "objects/objects_module.h"

#include "services/hooks/change_tracking.h"

#include <vector>

#include "core/memory/memory_label.h"
#include "objects/large_native_records.h"
#include "objects/types/class_registry.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/identity/change_tracking_service.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/loader_queries.h"
#include "objects/identity/name_hash.h"
#include "objects/identity/object_id_queries.h"
#include "objects/identity/object_registry.h"
#include "objects/app_globals.h"
#include "objects/global_settings_record.h"
#include "objects/id_registries.h"
#include "objects/manager_table.h"
#include "objects/object_group.h"
#include "objects/name_service.h"
#include "objects/sample_recorder.h"
#include "objects/trace_manager.h"
#include "objects/named_request.h"
#include "objects/request_queue.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/storage_manager.h"
#include "objects/scenes/scene_data_registry.h"
#include "objects/entities/tag_layer_registry.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "objects/scheduling/update_pass_manager.h"
#include "objects/entities/renderer_record_table.h"

namespace orrery {
namespace {

constexpr uint16_t kTagLayerRegistryLabel = 58;

void ClearHooks() {
    LoaderQueries_UninstallHooks();
    InstanceIdResolve_UninstallHooks();
    ChangeTrackingService_Uninstall();
    InstanceDestroyed_UninstallHooks();
    EntityActivated_UninstallHooks();
    SceneDataServices_UninstallHooks();
    OptionalHook_UninstallHooks();
    NameHashServices_UninstallHooks();
    GlobalSettingsServices_UninstallHooks();
    AppRoutines_UninstallHooks();
    DrawOrderGroup_SetInterestBits(-1, -1);
    Registry_Clear(ObjectRegistry_Global());
}

void CreateRegistries() {
    IdentityTables_Init();
    if (RuntimeTypeRegistry_Get() == nullptr) {
        RuntimeTypeRegistry_Create();
        RuntimeTypeRegistry_RegisterBuiltins();
    }
    TagListTable_Create();
    if (TagLayerRegistry_Get() == nullptr)
        TagLayerRegistry_SetGlobal(TagLayerRegistry_Create(kTagLayerRegistryLabel));
    if (g_drawOrderGroupRegistry == nullptr) DrawOrderGroupRegistry_Create();
    if (TimedQueue_Global() == nullptr)
        g_managerTable[kManagerSlotTimedCallbackQueue] = TimedQueue_Create(kMemoryLabelNewDelete);
    if (g_updatePassManagers[0] == nullptr) UpdatePassManager_CreateAll();
    ObjectGroupManager_Install();
}

// Objects still alive at shutdown go with the tables that know them:
// components first (destroying one takes it out of its owner's list, so no
// entity keeps a freed component), then everything else. Each is looked up
// again by id, as a destructor may have taken another with it.
void DestroyLiveObjects() {
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return;
    std::vector<int32_t> ids;
    for (auto& bucket : *map)
        if (bucket.value != nullptr) ids.push_back(bucket.key);
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t id : ids) {
            auto found = InstanceIdMap_Find(map, &id);
            if (found == map->End() || found->value == nullptr) continue;
            EngineObject* object = found->value;
            if (pass == 0 && dynamic_cast<Component*>(object) == nullptr) continue;
            Object_Destroy(object);
        }
    }
}

// Top-down: the queue's entries are dropped (their cleanups run) while the
// objects they name still resolve; then the objects left alive, which leave
// their update passes as they go, then the pass managers; the identity
// tables go last.
void DestroyRegistries() {
    if (TimedCallbackQueue* queue = TimedQueue_Global()) {
        TimedQueue_Shutdown(queue);
        TimedQueue_Destroy(queue, 1);
    }
    DestroyLiveObjects();
    ObjectGroupManager_Uninstall();
    UpdatePassManager_DestroyAll();
    RendererRecordTable_Reset();
    if (g_drawOrderGroupRegistry != nullptr) DrawOrderGroupRegistry_Destroy();
    TagLayerRegistry_Destroy(TagLayerRegistry_Get(), 1);
    TagListTable_Destroy();
    RuntimeTypeRegistry_Destroy();
    IdentityTables_Shutdown();
}

}  // namespace

void Objects_Install() {
    ClearHooks();
    CreateRegistries();
    GlobalSettingsRecord_CreateGlobal();
    EntryRegistry_CreateGlobal();
    NameRegistry_CreateGlobal();
    NameService_CreateGlobal();
    NamedTable_CreateGlobal();
    ScriptThreadValue_CreateSlot();
    TraceManager_CreateGlobal();
    AppGlobals_Reset();
    StorageManager_CreateGlobal();
    InstanceIdResolve_InstallHooks({});  // nothing resolves ids ahead of the loader yet
    ChangeTrackingService_Install();
    // Nothing in the library listens for destroyed ids or activations.
    InstanceDestroyed_InstallHooks({});
    EntityActivated_InstallHooks({});
    // Scene data is kept by the lighting data of a later module; the scene's
    // objects are the live ones of the instance-id map, never loaded for it.
    SceneDataServices scene{};
    scene.sceneObject = [](int32_t id) { return InstanceIdMap_Lookup(&id); };
    SceneDataServices_InstallHooks(scene);
    // The registry hears scene loads and unloads from the first one on.
    SceneDataRegistry_Create();
    OptionalHook_InstallHooks({});  // the optional routine scripts call is a host's
    NameHashServices_InstallHooks({});  // names kept by key are a host's
    GlobalSettingsServices_InstallHooks({});  // capturing and applying settings are a host's
    AppRoutines_InstallHooks({});  // what the application's texts and values mean is the host's
}

void Objects_Uninstall() {
    // Requests still queued complete before the engine they run in goes.
    RequestQueue_Shutdown();
    // Entries still being released are freed by their jobs first.
    EntryRegistry_DestroyGlobal();
    NameRegistry_DestroyGlobal();
    NameService_DestroyGlobal();
    NamedTable_DestroyGlobal();
    ScriptThreadValue_DestroySlot();
    SampleRecorder_ReleaseAll(TraceManager_Get());
    TraceManager_DestroyGlobal();
    StorageManager_DestroyGlobal();
    RequestManager_Reset(RequestManager_Get());
    SceneDataRegistry_Destroy();
    ClearHooks();
    GlobalSettingsRecord_DestroyGlobal();
    DestroyRegistries();
}

}  // namespace orrery
