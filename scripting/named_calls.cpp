/*
 * Calls a script method by name on the components of one entity, its ancestors or its descendants.
 * Each entry point first gathers the instance ids of its whole audience, then hands them to
 * CallEach, which resolves and invokes them in that order. The audience is therefore fixed before
 * the first script runs, even if a receiver changes the hierarchy.
 */
#include "scripting/named_calls.h"

#include <vector>

#include "objects/entities/component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Appends to the list, so several entities can be gathered in visiting order. Empty component
// entries are skipped.
void CollectComponentIds(GameEntity* entity, std::vector<int32_t>* ids) {
    for (const ComponentEntry& entry : entity->components)
        if (entry.component != nullptr) ids->push_back(entry.component->instanceId);
}

// Calls the method on each component that still resolves; the first
// exception stops the calls.
ScriptObject* CallEach(const std::vector<int32_t>& ids, const char* name, ScriptObject* argument) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, argument);
    for (int32_t id : ids) {
        EngineObject* component = id != 0 ? InstanceIdMap_Lookup(&id) : nullptr;
        if (component == nullptr || component->managedHandle == 0) continue;
        ScriptObject* receiver = nullptr;
        ScriptSlot_Store(&receiver, ManagedHandle_Target(component->managedHandle));
        // A nonzero handle may still have no target, so the object is checked as well.
        if (receiver == nullptr) continue;
        // Looked up per receiver, as each may be of a different class.
        ScriptMethod* method = ScriptRuntimeApi_ClassFindMethod(ScriptRuntimeApi_ObjectClass(receiver), name);
        if (method == nullptr) continue;
        void* arguments[1] = {held};
        ScriptObject* raised = nullptr;
        ScriptRuntimeApi_Invoke(method, receiver, arguments, &raised);
        if (raised != nullptr) return raised;
    }
    return nullptr;
}

}  // namespace

ScriptObject* GameEntity_SendNamedCall(GameEntity* entity, const ShortString& name, ScriptObject* argument) {
    std::vector<int32_t> ids;
    CollectComponentIds(entity, &ids);
    // The name's characters are read again for each receiver, so the name must stay alive and
    // unchanged until the last call returns.
    return CallEach(ids, ShortString_CStr(name), argument);
}

ScriptObject* GameEntity_SendNamedCallUpwards(GameEntity* entity, const char* name, ScriptObject* argument) {
    std::vector<int32_t> ids;
    // A null entity gathers nothing and answers null. The walk ends at the entity without a parent
    // transform.
    for (GameEntity* at = entity; at != nullptr;) {
        CollectComponentIds(at, &ids);
        Component* parent = Entity_ParentTransform(at);
        at = parent != nullptr ? parent->owner : nullptr;
    }
    return CallEach(ids, name, argument);
}

ScriptObject* GameEntity_BroadcastNamedCall(GameEntity* entity, const char* name, ScriptObject* argument) {
    std::vector<int32_t> ids;
    CollectComponentIds(entity, &ids);
    LabeledArray<GameEntity*> below;
    LabeledArray_Init(below, kMemoryLabelTemp);
    GameEntity_DescendantList(entity, &below);
    for (GameEntity* descendant : below) CollectComponentIds(descendant, &ids);
    // Only ids are needed from here on, so the entity list is released before any script runs.
    LabeledArray_Free(below);
    return CallEach(ids, name, argument);
}

}  // namespace orrery
