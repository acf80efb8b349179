// LightRegistry: the one record that knows every registered light. All of
// them are on a circular list; those that still need run-time lighting (all
// but the fully baked) are in a pointer set; listeners hear of added and
// changed lights; an interest bit of the transform-change service tells
// which lights moved. Main thread only.
#pragma once

#include <cstdint>

#include "components/light_component.h"
#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "math/transform_component.h"

namespace orrery {

inline constexpr MemoryLabel kLightRegistryLabel = 60;
inline constexpr MemoryLabel kLightRegistrySetLabel = 78;
inline constexpr MemoryLabel kLightRegistryListenerLabel = 77;

class LightRegistryListener {
public:
    virtual ~LightRegistryListener() = default;
    virtual void OnLightAdded(LightComponent* light) = 0;
    virtual void OnUnused() {}
    virtual void OnLightChanged(LightComponent* light) = 0;
    virtual void OnLightRemoved(LightComponent* light) { (void)light; }
};

struct LightRegistryLinks {
    LightRegistryLinks* next;
    LightRegistryLinks* previous;
};

struct LightRegistry {
    LightRegistryLinks lights;
    PointerSet<LightComponent*> runtimeLights{kLightRegistrySetLabel};
    LabeledArray<LightRegistryListener*> listeners;
};

extern LightRegistry* g_lightRegistry;
// The class range of light components (set by the class registry).
extern ClassIndexRange g_lightComponentClassRange;
// The registry's transform interest bit, -1 when none could be claimed.
extern int32_t g_lightRegistryBit;

// 2 fully baked, 1 mixed, 0 run-time.
int32_t LightSettings_BakeState(const LightSettings* settings);
bool LightSettings_IsFullyBaked(const LightSettings* settings);

// What the light keeps of its transform and field of view.
struct LightDerivedState {
    float worldPosition[3];
    float projectionScale;    // 1 / tan(angle / 2)
    float projectionInverse;  // tan(angle / 2)
    uint32_t refreshCount;
};
void LightSettings_RefreshProjection(LightSettings* settings, const TransformComponent* transform);
void Projection_FromFieldOfView(LightSettings* settings);
LightDerivedState LightSettings_Derived(const LightSettings* settings);

LightRegistry* LightRegistry_Create();
void LightRegistry_Destroy();
void LightRegistry_Add(LightRegistry* registry, LightComponent* light);
// (Re)registers the light's transform for change tracking and copies the
// owner's world matrix (and its inverse) into the light's block.
void ActiveSet_TrackLight(LightComponent* light);
// The owner's world matrix and its inverse into the light's block.
void LightComponent_CopyOwnerMatrices(LightComponent* light);
// Unlinks the light, drops it from the pointer set, clears its transform's
// tracking bit and tells the listeners. Nothing for a light not linked.
void ActiveSet_RemoveLight(LightRegistry* registry, LightComponent* light);
// Whether the light is on the registry's list.
bool ActiveSet_IsLinked(const LightComponent* light);
// A linked light is re-tracked when its transform lost the tracking bit; a
// light not linked is added.
void LightLike_RefreshTransformTracking(LightComponent* light);
void LightRegistry_Update(LightRegistry* registry, LightComponent* light);
void LightRegistry_UpdateAndNotify(LightRegistry* registry, LightComponent* light);
// The registry is the active set of lights: the update, and the update
// followed by every listener's OnLightChanged in listener order.
inline constexpr auto& ActiveSet_Update = LightRegistry_Update;
inline constexpr auto& ActiveSet_UpdateAndNotify = LightRegistry_UpdateAndNotify;
// The linked lights, in list order, whose kind matches and whose culling
// mask holds the layer's bit; a layer outside 0..31 matches none.
void ActiveSet_CollectByKindAndLayer(const LightRegistry* registry, int32_t kind, int32_t layer,
                                     LabeledArray<LightComponent*>* out);
void LightRegistry_ProcessMovedLights();
// The light whose list node this is; null for a null node.
LightComponent* LightRegistry_LightOf(LightRegistryLinks* links);
// Calls visit on every light of the registry's list in list order, reading
// each node's successor only after the call returns, so a visit may unlink
// the light it is given. Nothing without a registry.
void LightRegistry_ForEachLinked(LightRegistry* registry, void (*visit)(LightComponent* light));

}  // namespace orrery
