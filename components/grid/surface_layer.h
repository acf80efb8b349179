// SurfaceLayer: one surface layer of a grid data object (whose layer list
// holds layer instance ids): two object references, two 2-D vectors and the
// layer's colour-like values. GridDataUserComponent: a component that uses a
// grid data object and hears of its changes. RegisteredRefComponent: a
// component whose referenced object is registered by handle. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "components/grid/grid_data.h"
#include "objects/entities/component.h"
#include "objects/identity/instance_id_ref.h"
#include "services/memory/id_allocator.h"

namespace orrery {

inline constexpr MemoryLabel kSurfaceLayerLabel = 58;

class SurfaceLayer : public EngineObject {
public:
    explicit SurfaceLayer(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    // The two set-up steps of an object made from scripts.
    void SetUp() override { setUpSteps |= 1; }
    void SetUpWithMode(int32_t mode) override { setUpSteps |= mode == 4 ? 2 : 0; }

    int32_t objectAId = 0;
    int32_t objectBId = 0;
    float v1[2] = {0, 0};
    float v2[2] = {1, 1};
    float c[4] = {1, 1, 1, 1};
    float f = 0.0f;
    float d[4] = {0, 0, 0, 0};
    float e[4] = {0, 0, 0, 0};
    float g[4] = {0, 0, 0, 0};
    float h[4] = {0, 0, 0, 0};
    int32_t i = 0;
    uint8_t setUpSteps = 0;
    // Which registry a component that refers to the layer registers it in
    // (0: A, 1: B).
    int32_t registryKind = 0;
};
ClassRecord* SurfaceLayer_Class();

// A new surface layer under the label (not yet registered).
SurfaceLayer* GridModule_CreateObject(uint16_t label);

class GridDataUserComponent : public Component, public GridDataUser {
public:
    explicit GridDataUserComponent(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override;
    void GridDataChanged(int32_t mode) override;

    int32_t referenceId = 0;
    int32_t setting = 0;  // a 32-bit setting scripts store (change notified)
    uint32_t dataChanges = 0;
};
ClassRecord* GridDataUserComponent_Class();

// The two registries in which components register the objects they refer
// to: each hands out slot handles from 0 and keeps the object id per slot.
struct RegisteredRefRegistry {
    IdAllocator slots;
    std::vector<int32_t> objectIds;  // by handle; 0 once the slot is free
};
// Registry A for kind 0, B for kind 1; null for any other kind.
RegisteredRefRegistry* RegisteredRefRegistry_ForKind(int32_t kind);
// A new handle for the object id.
int32_t HandleRegistry_Register(RegisteredRefRegistry* registry, int32_t objectId);
// The handle's slot no longer names an object (the slot stays taken until freed).
void HandleRegistry_Unregister(RegisteredRefRegistry* registry, int32_t handle);
void SlotAllocator_Free(IdAllocator* slots, int32_t handle);

// A component that refers to one object, registered under a handle in the
// registry its kind names while registered.
class RegisteredRefComponent : public Component {
public:
    explicit RegisteredRefComponent(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override;

    InstanceIdRef object = {0};
    int32_t kind = 0;     // 0 or 1
    int32_t handle = -1;  // -1: not registered
};
ClassRecord* RegisteredRefComponent_Class();
// A new object: the old registration (if any) is dropped from its registry
// (a kind with no registry only forgets the handle); the kind becomes that of
// the new object when it is a surface layer; change notification.
void RegisteredRefComponent_SetObject(RegisteredRefComponent* component, int32_t objectId);

// The queries over every surface layer. The list operation writes the ids of
// the layers whose integer I matches the query's into the list (with items:
// only the layers the items name); the hit query answers whether a layer has
// the id and copies its C, D, V1 and I into the 44-byte area.
struct SurfaceLayerQuery {
    int32_t integerI;
    uint8_t reserved[84];
};
static_assert(sizeof(SurfaceLayerQuery) == 88);
struct SurfaceLayerHit {
    float c[4];
    float d[4];
    float v1[2];
    int32_t i;
};
static_assert(sizeof(SurfaceLayerHit) == 44);
struct SurfaceLayerItems {
    const int32_t* ids;
    int64_t count;
};
// Whether the list operation takes the script's items.
extern uint8_t g_surfaceLayerListWithItems;
void StaticListOperation(int32_t mode, LabeledArray<int32_t>* result, const SurfaceLayerQuery* query);
void StaticListOperation_WithItems(int32_t mode, LabeledArray<int32_t>* result, const SurfaceLayerItems* items,
                                   const SurfaceLayerQuery* query, uint8_t flag);
uint32_t StaticHitQuery(uint64_t id, uint64_t b, uint64_t c, uint8_t flag, SurfaceLayerHit* area);

}  // namespace orrery
