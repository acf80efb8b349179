/*
 * Carries out destruction requests, from the tests that may refuse them to the calls that destroy
 * the objects. The immediate paths check header bits, class and the guard list first, then run the
 * steps the class needs, and end in Object_Destroy. Entities go through a recursive walk that
 * empties their tree from the bottom up. The guard list is shared by the functions that refuse,
 * allow and reject classes. Marking an entity only sets flags down its tree.
 */
#include "objects/identity/object_lifetime.h"

#include <algorithm>
#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "objects/types/class_registry.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Children go before the components because the child list is read through the transform.
void DestroyEntityTree(GameEntity* entity) {
    if (Component* transform = Entity_Transform(entity);
        transform != nullptr && g_entityHierarchy->childCount != nullptr) {
        // A destroyed child leaves its parent's list, so the count falls each time.
        for (uint32_t n = g_entityHierarchy->childCount(transform); n > 0;
             n = g_entityHierarchy->childCount(transform)) {
            // Taking the last child leaves the indices of the others unchanged. With three
            // children the indices asked for are 2, 1 and 0.
            Component* child = g_entityHierarchy->childAt(transform, n - 1);
            if (child->owner != nullptr)
                DestroyEntityTree(child->owner);
            else
                Object_Destroy(child);
            if (g_entityHierarchy->childCount(transform) == n)
                break;  // the child did not leave: stop rather than loop
        }
    }
    // The test comes before the decrement, so an empty list runs no pass and the unsigned index is
    // never used after wrapping.
    for (uint64_t i = entity->components.count; i-- > 0;) {
        Component* component = entity->components[i].component;
        // The list is shortened and the owner cleared before the destroy, so neither side still
        // leads to the other while the component goes away. With three components the count
        // becomes 2, then 1, then 0.
        entity->components.count = i;
        component->owner = nullptr;
        Object_Destroy(component);
    }
    Object_Destroy(entity);
}

void LogRefusal(const char* message, int32_t line, int32_t instanceId) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindError;
    record.instanceId = instanceId;
    LogReport(record);
}

// True while the id still names the object (map first, then the slow path).
bool StillResolves(int32_t id, const EngineObject* object) {
    if (id == 0) return false;
    EngineObject* found = InstanceIdMap_Lookup(&id);
    if (found == nullptr) found = InstanceId_ResolveSlow(id);
    // The pointer is only compared, never followed, so it may belong to an object that has already
    // been freed. An id that now names a different object counts as gone.
    return found == object;
}

// Each child is added before its own descendants: for children A and B, where A has a child C, the
// list gets A, C, B. Entries are appended to whatever the list already holds, and an entity
// without a transform adds nothing.
void CollectDescendants(GameEntity* entity, LabeledArray<GameEntity*>* out) {
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    for (uint32_t i = 0; i < g_entityHierarchy->childCount(transform); ++i) {
        Component* child = g_entityHierarchy->childAt(transform, i);
        if (child == nullptr || child->owner == nullptr) continue;
        LabeledArray_PushBack(*out, child->owner);
        CollectDescendants(child->owner, out);
    }
}

std::vector<const ClassRecord*> g_destroyRefusedClasses;

}  // namespace

void DestroyGuard_RefuseClass(const ClassRecord* record) {
    // A class is stored once however often it is refused, so a single allow lifts the refusal.
    if (std::find(g_destroyRefusedClasses.begin(), g_destroyRefusedClasses.end(), record) ==
        g_destroyRefusedClasses.end())
        g_destroyRefusedClasses.push_back(record);
}

void DestroyGuard_AllowClass(const ClassRecord* record) {
    std::erase(g_destroyRefusedClasses, record);
}

bool DestroyGuard_Rejects(const EngineObject* object) {
    // Read when asked: class indices are given after the modules install.
    const uint32_t classIndex = object->ClassDescriptor()->classIndex;
    // Containment rather than equality, so refusing a base class also covers objects of its
    // descendants.
    return std::any_of(g_destroyRefusedClasses.begin(), g_destroyRefusedClasses.end(),
                       [&](const ClassRecord* record) { return ClassRecord_Contains(record, classIndex); });
}

const PreDestroyInterface* Object_PreDestroyInterface(const EngineObject* object) {
    // The key list stores the provider's function pointer as an integer; 0 means the class has
    // none.
    const uint64_t value = ClassRecord_FindKeyValue(object->ClassDescriptor(), kPreDestroyInterfaceKey);
    return value != 0 ? reinterpret_cast<PreDestroyProvider>(value)(object) : nullptr;
}

bool Object_MayDestroy(EngineObject* object, int) { return object != nullptr && !DestroyGuard_Rejects(object); }

void Object_DestroyNow(EngineObject* object) {
    if (object != nullptr && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object)))
        DestroyEntityTree(static_cast<GameEntity*>(object));
    else
        Object_Destroy(object);
}

}  // namespace orrery

namespace orrery {

void Object_DestroyImmediateAsset(EngineObject* object) {
    if (object == nullptr) return;
    // The requirement here runs opposite to Object_DestroyImmediate: an object without this bit is
    // refused, while that function refuses one with kObjectPersistentFieldBit set.
    if ((object->headerWord & kObjectPersistentBit) == 0) {
        LogRefusal(kDestroyAssetUnknownMessage, kDestroyAssetUnknownLine, object->instanceId);
        return;
    }
    const uint32_t classIndex = Object_ClassIndex(object);
    if (ClassRecord_Contains(GameEntity_Class(), classIndex) || ClassRecord_Contains(Component_Class(), classIndex) ||
        DestroyGuard_Rejects(object)) {
        LogRefusal(kDestroyAssetRefusedMessage, kDestroyAssetRefusedLine, object->instanceId);
        return;
    }
    // Runs after every refusal, so an object that is kept has not been touched by its pre-destroy
    // step.
    if (const PreDestroyInterface* hooks = Object_PreDestroyInterface(object); hooks != nullptr)
        hooks->preDestroy(object);
    // Leaves the map (and its weak references) under the write lock, then is freed.
    Object_Destroy(object);
}

void Object_DestroyImmediate(EngineObject* object) {
    if (object == nullptr) return;
    // Tested before the guard, which refuses silently, so a persistent object still gets its log
    // line when the guard would reject it too.
    if ((object->headerWord & kObjectPersistentFieldBit) != 0) {
        std::string text;
        FormatString(text, kDestroyPersistentMessage, object->GetName());
        LogRefusal(text.c_str(), kDestroyPersistentLine, object->instanceId);
        return;
    }
    if (!Object_MayDestroy(object, 0)) return;
    const uint32_t classIndex = Object_ClassIndex(object);
    // Copied now because the object may be gone after Disable or Teardown, when its own field can
    // no longer be read.
    const int32_t id = object->instanceId;
    if (ClassRecord_Contains(Component_Class(), classIndex)) {
        auto* component = static_cast<Component*>(object);
        GameEntity* owner = component->owner;
        if (owner != nullptr && GameEntity_IsActiveCached(owner)) {
            component->Disable(1);
            if (!StillResolves(id, object)) return;  // the step destroyed it
        }
        component->Teardown();
        // Teardown can also destroy the component. Going on would then use a freed object and
        // destroy it twice.
        if (!StillResolves(id, object)) return;
        // Read again because Teardown may have changed the owner since the first read.
        owner = component->owner;
        if (owner != nullptr) {
            int32_t index = -1;
            // The index is searched for only now, since the steps above may have moved entries in
            // the list; -1 means the component is not listed.
            for (uint64_t i = 0; i < owner->components.count; ++i)
                if (owner->components[i].component == component) index = static_cast<int32_t>(i);
            if (index >= 0)
                GameEntity_RemoveComponentAt(owner, index);
            else
                LogRefusal(kDestroyNotListedMessage, kDestroyNotListedLine, id);
            component->owner = nullptr;
        }
        Object_Destroy(object);
        return;
    }
    if (ClassRecord_Contains(GameEntity_Class(), classIndex)) {
        auto* entity = static_cast<GameEntity*>(object);
        // Read before the flag is cleared, since it decides whether the entity still has to be
        // deactivated.
        const bool wasActive = GameEntity_IsActiveCached(entity);
        GameEntity_StoreActiveFlag(entity, false);
        if (wasActive) GameEntity_Deactivate(entity, 2);
        // The notification comes before the destroy, while the entity can still be read.
        if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(entity);
        Object_DestroyNow(entity);
        return;
    }
    Object_Destroy(object);
}

void GameEntity_DescendantList(GameEntity* entity, LabeledArray<GameEntity*>* out) {
    if (entity != nullptr) CollectDescendants(entity, out);
}

// The temporary heap: the list lives for one call.
constexpr MemoryLabel kDescendantListLabel = 1;

void GameEntity_MarkForDestruction(GameEntity* entity) {
    if (entity == nullptr) return;
    entity->destroyMarked = 1;
    LabeledArray<GameEntity*> descendants;
    LabeledArray_Init(descendants, kDescendantListLabel);
    GameEntity_DescendantList(entity, &descendants);
    // The list holds only what lies below the entity, which is why the entity itself is marked
    // separately above.
    for (GameEntity* descendant : descendants) descendant->destroyMarked = 1;
    LabeledArray_Free(descendants);
}

void DestroyQueue_Add(EngineObject* object, float seconds) { TimedQueue_ScheduleDestroy(object, seconds); }

}  // namespace orrery
