#include "objects/objects_module.h"

#include "core/memory_label.h"
#include "objects/class_registry.h"
#include "objects/draw_order_group.h"
#include "objects/draw_order_group_registry.h"
#include "objects/engine_object.h"
#include "objects/game_entity.h"
#include "objects/instance_id_map.h"
#include "objects/loader_queries.h"
#include "objects/manager_table.h"
#include "objects/probe_data_build.h"
#include "objects/tag_layer_registry.h"
#include "objects/timed_callback_queue.h"
#include "objects/update_pass_manager.h"

namespace orrery {
namespace {

constexpr uint16_t kTagLayerRegistryLabel = 58;

void ClearHooks() {
    LoaderQueries_Install(nullptr);
    InstanceIdResolveHook = {};
    TetraMesh_SetBuilder(nullptr);
    DrawOrderGroup_SetInterestBits(-1, -1);
}

void CreateRegistries() {
    IdentityTables_Init();
    if (RuntimeTypeRegistry_Get() == nullptr) {
        RuntimeTypeRegistry_Create();
        RuntimeTypeRegistry_RegisterBuiltins();
    }
    TagListTable_Create();
    if (TagLayerRegistry_Get() == nullptr) TagLayerRegistry_SetGlobal(TagLayerRegistry_Create(kTagLayerRegistryLabel));
    if (g_DrawOrderGroupRegistry == nullptr) DrawOrderGroupRegistry_Create();
    if (TimedQueue_Global() == nullptr)
        ManagerTable[kManagerSlotTimedCallbackQueue] = TimedQueue_Create(kMemoryLabelNewDelete);
    if (UpdatePassManagers[0] == nullptr) UpdatePassManager_CreateAll();
}

// Top-down: the queue's entries are dropped (their cleanups run) while the
// objects they name still resolve; the identity tables go last.
void DestroyRegistries() {
    UpdatePassManager_DestroyAll();
    if (TimedCallbackQueue* queue = TimedQueue_Global()) {
        TimedQueue_Shutdown(queue);
        TimedQueue_Destroy(queue, 1);
    }
    if (g_DrawOrderGroupRegistry != nullptr) DrawOrderGroupRegistry_Destroy();
    TagLayerRegistry_Destroy(TagLayerRegistry_Get(), 1);
    TagListTable_Destroy();
    RuntimeTypeRegistry_Destroy();
    IdentityTables_Shutdown();
}

}  // namespace

void Objects_Install() {
    ClearHooks();
    CreateRegistries();
}

void Objects_Uninstall() {
    ClearHooks();
    DestroyRegistries();
}

}  // namespace orrery
