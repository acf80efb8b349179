/*
 * Keeps object ids in two handle registries and answers queries by walking the live surface
 * layers. A component's registration is undone in two steps, first clearing the id in its slot and
 * then freeing the slot, and both go to the registry its current kind names. The queries share one
 * walk that collects the instances into a temporary array, so their cost grows with the number of
 * layers.
 */
#include "components/grid/surface_layer.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"

namespace orrery {

// No stored form yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(SurfaceLayer, ::orrery::RootClassDescriptor_Get(), 3679, kClassStored)
ORRERY_ENGINE_CLASS(GridDataUserComponent, Component_Class(), 3680, kClassStored)
ORRERY_ENGINE_CLASS(RegisteredRefComponent, Component_Class(), 3688, kClassStored)

uint8_t g_surfaceLayerListWithItems = 0;

namespace {

// The visitor's return ends one visit, not the walk, so a query that is done early has to ignore
// the layers that follow.
template <class Visit>
void ForEachLayer(Visit&& visit) {
    LabeledArray<EngineObject*> layers;
    LabeledArray_Init(layers, 1);
    ClassInstances_CollectAll(SurfaceLayer_Class(), layers);
    for (EngineObject* object : layers) visit(static_cast<SurfaceLayer*>(object));
    LabeledArray_FreeAndReset(layers);
}

}  // namespace

SurfaceLayer* GridModule_CreateObject(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(SurfaceLayer), alignof(SurfaceLayer), label, __FILE__, __LINE__);
    return new (memory) SurfaceLayer(label);
}

void GridDataUserComponent::GridDataChanged(int32_t) { ++dataChanges; }

RegisteredRefRegistry* RegisteredRefRegistry_ForKind(int32_t kind) {
    // Made on the first call and shared by all callers until the program ends, so the returned
    // pointers stay valid.
    static RegisteredRefRegistry registries[2];
    return kind == 0 || kind == 1 ? &registries[kind] : nullptr;
}

int32_t HandleRegistry_Register(RegisteredRefRegistry* registry, int32_t objectId) {
    const uint32_t handle = IdAllocator_Acquire(registry->slots);
    // The table grows to reach the handle and never shrinks: handle 3 with one entry resizes it to
    // four, the gaps holding 0. A handle below the size overwrites its old entry.
    if (handle >= registry->objectIds.size()) registry->objectIds.resize(handle + 1, 0);
    registry->objectIds[handle] = objectId;
    return static_cast<int32_t>(handle);
}

void HandleRegistry_Unregister(RegisteredRefRegistry* registry, int32_t handle) {
    if (handle >= 0 && static_cast<size_t>(handle) < registry->objectIds.size()) registry->objectIds[handle] = 0;
}

void SlotAllocator_Free(IdAllocator* slots, int32_t handle) {
    if (handle >= 0) IdAllocator_Release(*slots, static_cast<uint32_t>(handle));
}

void RegisteredRefComponent_SetObject(RegisteredRefComponent* component, int32_t objectId) {
    // Setting the same id again keeps the registration and sends no notification.
    if (component->object.instanceId == objectId) return;
    if (component->handle != -1) {
        // This has to come before the kind changes below, since the handle belongs to the registry
        // of the old kind.
        if (RegisteredRefRegistry* registry = RegisteredRefRegistry_ForKind(component->kind)) {
            HandleRegistry_Unregister(registry, component->handle);
            SlotAllocator_Free(&registry->slots, component->handle);
        }
        component->handle = -1;
    }
    // The new object is not registered here; the handle stays -1 until something else registers
    // it.
    component->object.instanceId = objectId;
    int32_t id = objectId;
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    const ClassRecord* klass = SurfaceLayer_Class();
    // A class and its descendants hold consecutive indices, so one range test accepts them all:
    // base 10 with a count of 3 takes 10 to 12. For another class, or an id that doesn't resolve,
    // the old kind stays.
    if (object != nullptr && Object_ClassIndex(object) - klass->classIndex < klass->descendantCount)
        component->kind = static_cast<SurfaceLayer*>(object)->registryKind;
    ChangeNotify_Fire(component);
}

void StaticListOperation(int32_t, LabeledArray<int32_t>* result, const SurfaceLayerQuery* query) {
    ForEachLayer([&](SurfaceLayer* layer) {
        if (layer->i == query->integerI) LabeledArray_PushBack(*result, layer->instanceId);
    });
}

void StaticListOperation_WithItems(int32_t, LabeledArray<int32_t>* result, const SurfaceLayerItems* items,
                                   const SurfaceLayerQuery* query, uint8_t) {
    // A null list or a count of zero or less names no layers, so nothing is appended.
    const int64_t n = items->ids != nullptr && items->count > 0 ? items->count : 0;
    ForEachLayer([&](SurfaceLayer* layer) {
        if (layer->i != query->integerI) return;
        for (int64_t k = 0; k < n; ++k)
            if (items->ids[k] == layer->instanceId) {
                LabeledArray_PushBack(*result, layer->instanceId);
                // Leaving at the first match adds a layer once even if the items repeat its id.
                // Results follow the order of the walk, not that of the items.
                return;
            }
    });
}

uint32_t StaticHitQuery(uint64_t id, uint64_t, uint64_t, uint8_t, SurfaceLayerHit* area) {
    uint32_t hit = 0;
    ForEachLayer([&](SurfaceLayer* layer) {
        // The id is compared by its low 32 bits. Without a match the area is left unwritten, so
        // callers must check the result before reading it.
        if (hit != 0 || layer->instanceId != static_cast<int32_t>(id)) return;
        std::memcpy(area->c, layer->c, sizeof(area->c));
        std::memcpy(area->d, layer->d, sizeof(area->d));
        std::memcpy(area->v1, layer->v1, sizeof(area->v1));
        area->i = layer->i;
        hit = 1;
    });
    return hit;
}

}  // namespace orrery
