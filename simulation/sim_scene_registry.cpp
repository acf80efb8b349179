/*
 * Keeps one record per scene id in a map that owns the records and hands out raw pointers to them.
 * Such a pointer is valid until its id is added again or the map is cleared.
 */
#include "simulation/sim_scene_registry.h"

#include <map>
#include <memory>

namespace orrery {
namespace {
std::map<int32_t, std::unique_ptr<SimSceneRecord>>& Scenes() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::map<int32_t, std::unique_ptr<SimSceneRecord>> scenes;
    return scenes;
}
}  // namespace

ORRERY_HOOK_SLOT(SimOwnerHooks, g_simOwnerHooks, SimOwner,
                 ORRERY_STANDIN_HOOK_FIELD(SimOwnerHooks, getSimObject))

SimObjectRecord* SimOwner_GetSimObject(const SimShapeComponent* shape) {
    return g_simOwnerHooks.Call(&SimOwnerHooks::getSimObject, shape);
}

SimSceneRecord* SimScene_Find(int32_t sceneId) {
    auto it = Scenes().find(sceneId);
    return it == Scenes().end() ? nullptr : it->second.get();
}

void SimScene_CollectAll(LabeledArray<SimSceneRecord*>* out) {
    for (auto& [id, record] : Scenes()) {
        (void)id;
        LabeledArray_PushBack(*out, record.get());
    }
}

SimSceneRecord* SimScene_Add(int32_t sceneId, uint64_t handle) {
    // Finds the slot of a known id or makes an empty one; the assignment then frees any earlier
    // record.
    auto& slot = Scenes()[sceneId];
    slot = std::make_unique<SimSceneRecord>(SimSceneRecord{handle, sceneId});
    return slot.get();
}

void SimScene_Clear() { Scenes().clear(); }

}  // namespace orrery
