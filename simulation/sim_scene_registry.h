// The scenes of the external simulation as the engine knows them: a record
// per scene id whose first word is the scene's simulation handle, and the
// simulation object of a component's owner. Filled by the engine side that
// creates scenes and objects; main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Component;
class SimShapeComponent;

struct SimSceneRecord {
    uint64_t handle;  // 0: the scene has no simulation object
    int32_t id;
};

struct SimObjectRecord {
    int32_t sceneId;
    uint64_t handle;
};

// Null for an unknown id.
SimSceneRecord* SimScene_Find(int32_t sceneId);
// Every known scene, in id order, appended to out.
void SimScene_CollectAll(LabeledArray<SimSceneRecord*>* out);
SimSceneRecord* SimScene_Add(int32_t sceneId, uint64_t handle);
void SimScene_Clear();

// How the simulation finds the object of a shape's owner (through the
// owner's simulated component). Optional: nothing in the library keeps
// owner objects yet, and without the hook every owner reads as having none.
struct SimOwnerHooks {
    SimObjectRecord* (*getSimObject)(const SimShapeComponent* shape);
};
extern HookSlot<SimOwnerHooks> g_simOwnerHooks;
void SimOwner_InstallHooks(const SimOwnerHooks& hooks);
void SimOwner_UninstallHooks();

// The simulation object of the shape's owner, or null.
SimObjectRecord* SimOwner_GetSimObject(const SimShapeComponent* shape);

}  // namespace orrery
