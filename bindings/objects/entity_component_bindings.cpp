/*
 * Gives scripts their view of entities and components: creating them, searching for them,
 * switching entities on and off, and sending named calls. Managed wrappers are turned into checked
 * native pointers at the start of a call, and a bad wrapper normally raises there, before anything
 * changes. Component searches by type mostly share one query runner and differ only in a row of
 * flags. Much of the code relies on an entity keeping its transform as its first component, which
 * is why creation adds it and scripts may not add a second.
 */
#include "bindings/objects/entity_component_bindings.h"

#include <cstring>
#include <vector>

#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"
#include "math/transform_ops.h"
#include "objects/entities/component.h"
#include "objects/entities/component_query.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "services/hooks/change_tracking.h"
#include "objects/types/class_registry.h"
#include "scripting/binding_array.h"
#include "scripting/class_script_names.h"
#include "scripting/named_calls.h"

namespace orrery {
namespace {

// The managed class a type object reflects, or null.
ScriptClass* ClassOfType(ScriptObject* type) {
    // The runtime's functions are reached through a table of pointers, and an unfilled entry is
    // treated like a null type.
    if (type == nullptr || g_scriptRuntime.ScriptRuntime_ObjectToNative == nullptr) return nullptr;
    return static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
}

// Used as text for error messages, so an unknown type gives an empty string rather than null.
const char* TypeNameOf(ScriptObject* type) {
    ScriptClass* klass = ClassOfType(type);
    return klass != nullptr ? ScriptRuntimeApi_TypeName(klass) : "";
}

// The engine class a managed type stands for: the registered class of the
// type's name. Null for a null type or a name the registry does not know.
const ClassRecord* NativeClassOfType(ScriptObject* type) {
    ScriptClass* klass = ClassOfType(type);
    if (klass == nullptr || RuntimeTypeRegistry_Get() == nullptr) return nullptr;
    return RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), ScriptRuntimeApi_TypeName(klass));
}

// The position is the same one GameEntity_ComponentAt accepts, and -1 means the component is not
// in this entity's list.
int32_t IndexIn(const GameEntity* entity, const Component* component) {
    for (uint64_t i = 0; i < entity->components.count; ++i)
        if (entity->components[i].component == component) return static_cast<int32_t>(i);
    return -1;
}

// Callers use the result without a null test. That works because both a wrapper with no native
// object and one of a class other than component raise here.
Component* ComponentOf(ScriptObject* wrapper) {
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, "component");
    auto* component = dynamic_cast<Component*>(native);
    if (component == nullptr) Script_RaiseArgumentError(kScriptWrongClassMessage, "component", "Component");
    return component;
}

GameEntity* EntityOf(ScriptObject* wrapper) { return Script_NativeOfClass<GameEntity>(wrapper, GameEntity_Class(), "entity"); }

// For callers that go on to dereference the owner: a component not attached to an entity raises a
// null reference error instead of returning null.
GameEntity* OwnerOf(Component* component) {
    if (component->owner == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kComponentMissingOwnerMessage);
        Script_RaiseIfPending(error);
    }
    return component->owner;
}

// Filled by position, so the order of the fields matters. The row {0, 1, 1, 0, 1, 1} means not
// recursive, first match only, inactive included, not upwards, and both options on. Moving a field
// silently changes each search below.
struct QueryFlags {
    uint8_t recursive, firstOnly, includeInactive;
    uint32_t upwards;
    uint8_t optionA, optionC;
};

// One row of the search table: the query built as the row gives it, the
// search's error raised after the call, the matches appended to the list
// when one is given; the first match otherwise.
Component* RunQuery(GameEntity* entity, ScriptObject* type, ScriptObject* list, const QueryFlags& f) {
    // Also filled by position. The constant 1 between optionA and optionC is the same for each
    // search, so it has no field in QueryFlags.
    const ComponentQuery query{entity,     NativeClassOfType(type), list,      f.recursive, f.firstOnly,
                               f.includeInactive, f.upwards,        f.optionA, 1,           f.optionC};
    // The array is set up even when no list was given, because the destructor frees it either way.
    struct Matches {
        LabeledArray<Component*> array;
        Matches() { LabeledArray_Init(array, kBindingTempLabel); }
        ~Matches() { LabeledArray_Free(array); }
    } matches;
    ComponentQueryError failure = ComponentQueryError::kNone;
    Component* first = ComponentQuery_Run(&query, list != nullptr ? &matches.array : nullptr, &failure);
    ScriptError error{};
    if (failure == ComponentQueryError::kMissingEntity)
        Script_MakeNullReferenceError(&error, kComponentMissingOwnerMessage);
    // With no missing entity the error is still blank and this call lets the code go on. It stands
    // before the list is touched, so a failed search appends nothing.
    Script_RaiseIfPending(error);
    if (list != nullptr) {
        // An array of Component pointers cannot be passed as an array of EngineObject pointers, so
        // each one is converted on its own. The matches are then added after whatever the list
        // already holds.
        const std::vector<EngineObject*> objects(matches.array.begin(), matches.array.end());
        ManagedList_AppendObjects(list, objects.data(), objects.size());
    }
    return first;
}

// slotEnd points just past the slot, not at it: with 8-byte pointers the wrapper is stored 8 bytes
// before the given position.
void StoreIntoSlot(void* slotEnd, Component* component) {
    Script_RequireObject(slotEnd, "slot");
    ScriptObject* wrapper = Script_WrapNative(component);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(static_cast<char*>(slotEnd) - sizeof(ScriptObject*)), wrapper);
}

// Only the first component is considered. If it is empty or of another class, the entity counts as
// having no transform, and the class check is what makes the cast valid.
TransformComponent* TransformOfEntity(GameEntity* entity) {
    if (entity->components.count == 0) return nullptr;
    Component* first = entity->components[0].component;
    return first != nullptr && ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(first))
               ? static_cast<TransformComponent*>(first)
               : nullptr;
}

void CopyAccessOut(GameEntity* entity, TransformAccess* out) {
    Script_RequireObject(out, "out");
    TransformComponent* transform = TransformOfEntity(entity);
    // Without a transform a zero-initialised access is written, so the script's output never keeps
    // its old contents.
    const TransformAccess access = transform != nullptr ? TransformComponent_Access(transform) : TransformAccess{};
    std::memcpy(static_cast<void*>(out), &access, sizeof access);
}

// A null entity and an entity with no component in the range give the same default id, so the
// caller cannot tell them apart.
int32_t FirstRangeComponentId(GameEntity* entity) {
    if (entity == nullptr) return kComponentQueryDefaultId;
    Component* found = GameEntity_FindComponentInClassRange(entity, TransformClassRange);
    return found != nullptr ? found->instanceId : kComponentQueryDefaultId;
}

ScriptObject* ComponentByName(GameEntity* entity, const ScriptStringView* typeName, bool derived) {
    ScriptTextArg text(typeName);
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    const char* name = ClassScriptName_Registered(text.c_str());
    const ClassRecord* record =
        registry != nullptr ? RuntimeTypeRegistry_FindByName(registry, name) : nullptr;
    if (record == nullptr) return nullptr;
    for (const ComponentEntry& entry : entity->components) {
        // With derived set, asking for a base class also finds components of its subclasses;
        // otherwise the class index must be equal. The index is stored in the entry, so no
        // component has to be read to test it. An entry that matches but has no component is
        // passed over.
        const bool match = derived ? ClassRecord_Contains(record, entry.classIndex) : entry.classIndex == record->classIndex;
        if (match && entry.component != nullptr) return Script_WrapNative(entry.component);
    }
    return nullptr;
}

// The change sequence of a setter, with the dispatch limited to the entity
// family rather than the tracked one.
void NotifyActiveChange(GameEntity* entity) {
    if (ChangeTrackingEnabled == 0) return;
    // The flags are read once, before MarkDirty runs, and the dispatch below gets that same
    // earlier value.
    const uint32_t flags = ChangeNotify_GetFlags(entity);
    if ((flags & kChangeFlagTracked) != 0) ChangeNotify_MarkDirty(entity, flags);
    if (ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(entity))) ChangeNotify_Dispatch(entity, flags);
}

}  // namespace

void GameEntity_CreateWithName(ScriptObject* self, const ScriptStringView* name) {
    ScriptTextArg text(name);
    // Without name data SetName is not called, and the entity keeps whatever name the factory gave
    // it.
    const bool named = ScriptText_HasData(name);
    Script_ConstructForWrapper(self, [&] {
        auto* entity = static_cast<GameEntity*>(GameEntity_Class()->factory(kScriptEntityLabel, 0));
        if (named) entity->SetName(text.c_str());
        return entity;
    });
    // The callback's entity is fetched back through the wrapper, which is bound to it by now. Only
    // then is the transform added, so the entity is already complete for the script when its first
    // component arrives.
    auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(self));
    TransformOps_CreateForEntity(entity, kScriptEntityLabel);
}

ScriptObject* GameEntity_AddComponent(ScriptObject* entityWrapper, ScriptObject* type) {
    auto* entity = Script_NativeOfClass<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    Script_RequireObject(type, "componentType");
    const ClassRecord* record = NativeClassOfType(type);
    // Refuses a type the registry does not know, a class that cannot be made through a factory,
    // and the entity classes, which the registry lists as well but which are not components.
    if (record == nullptr || record->factory == nullptr ||
        ClassRecord_Contains(GameEntity_Class(), record->classIndex))
        Script_RaiseArgumentError(kAddComponentUnknownTypeMessage, TypeNameOf(type));
    // An entity gets its transform when it is created, and other functions here look for it in the
    // first slot, so a second one has its own refusal.
    if (ClassRecord_Contains(TransformComponent_Class(), record->classIndex))
        Script_RaiseException(kAddComponentSecondTransformMessage);
    EngineObject* made = record->factory(kScriptEntityLabel, 0);
    auto* component = dynamic_cast<Component*>(made);
    // The registry holds engine classes that are not components. Such an object has already been
    // made by now, so it is deleted before the error is raised; raising first would leave it
    // behind.
    if (component == nullptr) {
        Object_DeleteLabeled(made);
        Script_RaiseArgumentError(kAddComponentUnknownTypeMessage, record->name);
    }
    Object_RegisterNewInstance(component);
    // A component a script adds starts from its reset settings, as one made
    // in the editor would, before its owner activates it.
    component->SetUp();
    // Passing native pointers selects the engine's function of the same name, not another call to
    // this one.
    GameEntity_AddComponent(entity, component);
    return Script_WrapNative(component);
}

ScriptObject* GameEntity_GetComponent(ScriptObject* entity, ScriptObject* type) {
    return Script_WrapNative(RunQuery(EntityOf(entity), type, nullptr, {0, 1, 1, 0, 1, 1}));
}

void Component_GetComponentsIntoList(ScriptObject* component, ScriptObject* type, ScriptObject* list) {
    Component* self = ComponentOf(component);
    Script_RequireObject(list, "results");
    // All matches on the owner itself are wanted, so recursive and firstOnly are both 0. The owner
    // is passed without a test, because a missing entity comes back as a search failure that
    // RunQuery raises.
    RunQuery(self->owner, type, list, {0, 0, 1, 0, 0, 1});
}

ScriptObject* GameEntity_GetComponentAlt(ScriptObject* entity, ScriptObject* type) {
    // Differs from GameEntity_GetComponent only in the last flag, optionC, which is 0 here.
    return Script_WrapNative(RunQuery(EntityOf(entity), type, nullptr, {0, 1, 1, 0, 1, 0}));
}

ScriptObject* GameEntity_GetComponentInChildren(ScriptObject* entity, ScriptObject* type, bool includeInactive) {
    const uint8_t inactive = Script_NormaliseBool(includeInactive);
    return Script_WrapNative(RunQuery(EntityOf(entity), type, nullptr, {1, 1, inactive, 0, 1, 0}));
}

ScriptObject* GameEntity_GetComponentInParents(ScriptObject* entity, ScriptObject* type, bool includeInactive) {
    const uint8_t inactive = Script_NormaliseBool(includeInactive);
    // The same row as the search in children apart from the fourth value: upwards is 1 here, while
    // recursive stays 1 for both directions.
    return Script_WrapNative(RunQuery(EntityOf(entity), type, nullptr, {1, 1, inactive, 1, 1, 0}));
}

void GameEntity_GetComponentsGeneral(ScriptObject* entity, ScriptObject* type, bool optionA, bool recursive,
                                     bool includeInactive, bool upwards, ScriptObject* list) {
    GameEntity* self = EntityOf(entity);
    Script_RequireObject(list, "results");
    // The parameters come in a different order from the flags, so optionA moves from first to
    // fifth place. firstOnly is fixed at 0 because the results go into a list.
    RunQuery(self, type, list,
             {Script_NormaliseBool(recursive), 0, Script_NormaliseBool(includeInactive),
              Script_NormaliseBool(upwards), Script_NormaliseBool(optionA), 1});
}

void GameEntity_FetchComponent(ScriptObject* entity, ScriptObject* type, void* slotEnd) {
    StoreIntoSlot(slotEnd, RunQuery(EntityOf(entity), type, nullptr, {0, 1, 1, 0, 1, 1}));
}

void GameEntity_FetchComponentNoFlag(ScriptObject* entity, ScriptObject* type, void* slotEnd) {
    StoreIntoSlot(slotEnd, RunQuery(EntityOf(entity), type, nullptr, {0, 1, 1, 0, 1, 0}));
}

void Component_FetchComponent(ScriptObject* component, ScriptObject* type, void* slotEnd) {
    Component* self = ComponentOf(component);
    Script_RequireObject(slotEnd, "slot");
    Component* found = Component_FetchOnOwner(self->owner, NativeClassOfType(type));
    // Finding nothing is an error here, unlike in the entity's fetch calls, which pass on the
    // search result as it is. The message depends on the cause: no owner, or an owner without such
    // a component.
    if (found == nullptr) {
        ScriptError error{};
        if (self->owner == nullptr)
            Script_MakeNullReferenceError(&error, kComponentMissingOwnerMessage);
        else
            Script_MakeArgumentError(&error, kComponentFetchMissingMessage, TypeNameOf(type));
        Script_RaiseIfPending(error);
    }
    StoreIntoSlot(slotEnd, found);
}

ScriptObject* Component_GetTransform(ScriptObject* component) {
    GameEntity* owner = OwnerOf(ComponentOf(component));
    return Script_WrapNative(owner->components.count != 0 ? owner->components[0].component : nullptr);
}

void Component_GetTransformAccess(ScriptObject* component, TransformAccess* out) {
    CopyAccessOut(OwnerOf(ComponentOf(component)), out);
}

void GameEntity_GetTransformAccess(ScriptObject* entity, TransformAccess* out) { CopyAccessOut(EntityOf(entity), out); }

ScriptObject* GameEntity_FindComponentInClassRange(ScriptObject* entity, ScriptObject* type) {
    GameEntity* self = EntityOf(entity);
    const ClassRecord* record = NativeClassOfType(type);
    if (record == nullptr) return nullptr;
    // The class and its descendants are described as one range of class indices, so a component of
    // a derived class is found as well.
    return Script_WrapNative(
        GameEntity_FindComponentInClassRange(self, ClassIndexRange{record->classIndex, record->descendantCount}));
}

void GameEntity_FirstRangeComponentId(const int32_t* entityId, int32_t* out) {
    Script_RequireObject(entityId, "entityId");
    Script_RequireObject(out, "out");
    GameEntity* entity = nullptr;
    if (InstanceIdMap* map = InstanceIdMap_Get()) {
        InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, entityId);
        // An id that is not in the map, a bucket with no object and an object that is not an
        // entity all leave entity null, which then produces the default id.
        if (bucket != map->End() && bucket->value != nullptr &&
            ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(bucket->value)))
            entity = static_cast<GameEntity*>(bucket->value);
    }
    *out = FirstRangeComponentId(entity);
}

void GameEntity_FirstRangeComponentIdDirect(ScriptObject* entity, int32_t* out) {
    GameEntity* self = EntityOf(entity);
    Script_RequireObject(out, "out");
    *out = FirstRangeComponentId(self);
}

ScriptObject* Component_GetComponentByName(ScriptObject* component, const ScriptStringView* typeName) {
    return ComponentByName(OwnerOf(ComponentOf(component)), typeName, true);
}

ScriptObject* GameEntity_GetComponentByName(ScriptObject* entity, const ScriptStringView* typeName) {
    return ComponentByName(EntityOf(entity), typeName, true);
}

ScriptObject* GameEntity_GetComponentByNameFlag(ScriptObject* entity, const ScriptStringView* typeName,
                                                bool derived) {
    return ComponentByName(EntityOf(entity), typeName, Script_NormaliseBool(derived) != 0);
}

ScriptObject* GameEntity_CreateNamed(ScriptObject* entity, const ScriptStringView* name) {
    // The parent is resolved first, so a bad wrapper raises before a new entity exists.
    GameEntity* parent = EntityOf(entity);
    ScriptTextArg text(name);
    auto* made = static_cast<GameEntity*>(GameEntity_Class()->factory(kScriptEntityLabel, 0));
    if (ScriptText_HasData(name)) made->SetName(text.c_str());
    // There is no wrapper to construct for, so registration and set-up are called here by hand.
    // They come before the transform is made and parented, and the wrapper is created last, around
    // the finished child.
    Object_RegisterNewInstance(made);
    EngineObject_SetUp(made);
    TransformComponent* transform = TransformOps_CreateForEntity(made, kScriptEntityLabel);
    TransformOps_SetParent(transform, TransformOfEntity(parent), kTransformParentKeepLocal);
    return Script_WrapNative(made);
}

ScriptObject* GameEntity_FindByPath(const ScriptStringView* path) {
    ScriptTextArg text(path);
    const char* full = text.c_str();
    const char* slash = std::strchr(full, '/');
    // For "Root/Arm/Hand" the slash is at 4, so the root name is 4 characters long and "Arm/Hand"
    // is left for the descendant search. An empty path or one that starts with a slash has a root
    // length of 0 and finds nothing.
    const size_t rootLength = slash != nullptr ? static_cast<size_t>(slash - full) : std::strlen(full);
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr || rootLength == 0) return nullptr;
    for (InstanceIdMapBucket& bucket : *map) {
        EngineObject* object = bucket.value;
        if (object == nullptr || !ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object))) continue;
        auto* entity = static_cast<GameEntity*>(object);
        TransformComponent* transform = TransformOfEntity(entity);
        // Only entities at the top of a hierarchy can match the first part of the path, so one
        // without a transform or with a parent is skipped.
        if (transform == nullptr || transform->parent != nullptr) continue;
        const char* name = entity->GetName();
        // The lengths are compared first, so "Roo" does not match "Root" and memcmp stays inside
        // both strings.
        if (std::strlen(name) != rootLength || std::memcmp(name, full, rootLength) != 0) continue;
        TransformComponent* found = TransformOps_FindDescendant(transform, slash != nullptr ? slash + 1 : "", false);
        // If this root has no such descendant the loop goes on, since another root may have the
        // same name.
        if (found != nullptr) return Script_WrapNative(found->owner);
    }
    return nullptr;
}

bool GameEntity_IsActiveInHierarchy(ScriptObject* entity) { return GameEntity_IsActiveCached(EntityOf(entity)); }

bool GameEntity_GetActiveSelf(ScriptObject* entity) { return EntityOf(entity)->activeSelf != 0; }

void GameEntity_SetActive(ScriptObject* entity, bool active) {
    GameEntity* self = EntityOf(entity);
    if (active) {
        GameEntity_Activate(self);
        return;
    }
    if (GameEntity_IsActiveCached(self)) {
        // The flag is cleared before the entity is deactivated, and the notification goes out
        // last, when both steps are done.
        GameEntity_StoreActiveFlag(self, false);
        GameEntity_Deactivate(self, 0);
        NotifyActiveChange(self);
    } else if (self->activeSelf != 0) {
        // The entity's own flag is set but it is not active in the hierarchy, so there is nothing
        // to shut down: only the flag changes and is announced. An entity whose own flag is
        // already clear gets neither.
        GameEntity_StoreActiveFlag(self, false);
        NotifyActiveChange(self);
    }
}

void GameEntity_SetActiveFlags(ScriptObject* entity, bool active) {
    GameEntity* self = EntityOf(entity);
    GameEntity_StoreActiveFlag(self, active);
    GameEntity_Deactivate(self, 0);
}

void GameEntity_SetActiveByIds(const int32_t* ids, int32_t count, bool active) {
    // Tested before the pointer, so a null array with a count of 0 is accepted and does nothing.
    if (count <= 0) return;
    Script_RequireObject(ids, "ids");
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &ids[i]);
        // An id that does not name a live entity is skipped, and the remaining ids are still
        // handled.
        if (bucket == map->End() || bucket->value == nullptr ||
            !ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(bucket->value)))
            continue;
        auto* entity = static_cast<GameEntity*>(bucket->value);
        if (active) {
            GameEntity_Activate(entity);
        } else {
            GameEntity_StoreActiveFlag(entity, false);
            GameEntity_Deactivate(entity, 0);
        }
    }
}

ScriptObject* GameEntity_GetTransform(ScriptObject* entityWrapper) {
    auto* entity = Script_NativeOfClass<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    return Script_WrapNative(entity->components.count != 0 ? entity->components[0].component : nullptr);
}

ScriptObject* Component_GetOwner(ScriptObject* componentWrapper) {
    return Script_WrapNative(ComponentOf(componentWrapper)->owner);
}

ScriptObject* GameEntity_ComponentAt(ScriptObject* entityWrapper, int32_t index) {
    auto* entity = Script_NativeOfClass<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    // With 3 components the valid positions are 0 to 2; both 3 and -1 raise an error that carries
    // the index and the count.
    if (index < 0 || static_cast<uint64_t>(index) >= entity->components.count) {
        ScriptError error{};
        Script_MakeIndexOutOfRangeError(&error, kComponentIndexMessage, index,
                                        static_cast<int32_t>(entity->components.count));
        Script_RaiseIfPending(error);
        return nullptr;
    }
    return Script_WrapNative(entity->components[static_cast<uint64_t>(index)].component);
}

int32_t Component_IndexInOwner(ScriptObject* componentWrapper) {
    Component* component = ComponentOf(componentWrapper);
    // A component with no owner gives -1 here, where most component calls would raise through
    // OwnerOf.
    return component->owner != nullptr ? IndexIn(component->owner, component) : -1;
}

int32_t GameEntity_IndexOfComponent(ScriptObject* entityWrapper, ScriptObject* componentWrapper) {
    auto* entity = Script_NativeOfClass<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    // The component is not put through ComponentOf, so a native object that is not a component
    // answers -1 instead of raising. Only the entity argument is strict.
    auto* component = dynamic_cast<Component*>(ManagedToNativeObject(componentWrapper));
    return component != nullptr ? IndexIn(entity, component) : -1;
}

namespace {

enum class NamedCallKind { Own, Upwards, Downwards };

void NamedCall(GameEntity* entity, const ScriptStringView* name, ScriptObject* argument, NamedCallKind kind) {
    // Declared outside the inner block so that the exception survives it. The converted name lives
    // only inside that block and is released at its end.
    ScriptObject* raised = nullptr;
    {
        ScriptObject* held = nullptr;
        // Keeps a reference to the argument in a local slot for as long as the call is running.
        ScriptSlot_Store(&held, argument);
        ScriptTextArg text(name);
        // An exception thrown by a script method comes back as the return value, and null means
        // that none was thrown. It is kept in the outer slot and raised at the end.
        ScriptObject* thrown = kind == NamedCallKind::Own ? GameEntity_SendNamedCall(entity, text.text(), held)
                               : kind == NamedCallKind::Upwards
                                   ? GameEntity_SendNamedCallUpwards(entity, text.c_str(), held)
                                   : GameEntity_BroadcastNamedCall(entity, text.c_str(), held);
        ScriptSlot_Store(&raised, thrown);
    }
    // Raised after the name is freed.
    if (raised != nullptr) g_scriptRuntime.ScriptRuntime_RaiseException(raised);
}

}  // namespace

// In this group and the component group below, A calls on the entity itself, B goes upwards and C
// goes downwards.
void GameEntity_NamedCallA(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument) {
    NamedCall(EntityOf(entity), name, argument, NamedCallKind::Own);
}
void GameEntity_NamedCallB(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument) {
    NamedCall(EntityOf(entity), name, argument, NamedCallKind::Upwards);
}
void GameEntity_NamedCallC(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument) {
    NamedCall(EntityOf(entity), name, argument, NamedCallKind::Downwards);
}
void Component_NamedCallA(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument) {
    // The call is sent through the owning entity, so a component without an owner raises before
    // anything is sent.
    NamedCall(OwnerOf(ComponentOf(component)), name, argument, NamedCallKind::Own);
}
void Component_NamedCallB(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument) {
    NamedCall(OwnerOf(ComponentOf(component)), name, argument, NamedCallKind::Upwards);
}
void Component_NamedCallC(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument) {
    NamedCall(OwnerOf(ComponentOf(component)), name, argument, NamedCallKind::Downwards);
}

BindingTable EntityComponentBindings() {
    // The casts pick one function where an engine function shares the name, since the address of
    // an overloaded name is ambiguous without a target type. ArrayCount<0, 1> pairs the array in
    // argument 0 with its length in argument 1.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(GameEntity_CreateWithName),
        // The engine's own GameEntity_AddComponent takes native objects.
        Binding("GameEntity_AddComponent",
                static_cast<ScriptObject* (*)(ScriptObject*, ScriptObject*)>(&GameEntity_AddComponent)),
        ORRERY_ENTRY_POINT(GameEntity_GetComponent),
        ORRERY_ENTRY_POINT(GameEntity_NamedCallA),
        ORRERY_ENTRY_POINT(GameEntity_NamedCallB),
        ORRERY_ENTRY_POINT(GameEntity_NamedCallC),
        ORRERY_ENTRY_POINT(Component_NamedCallA),
        ORRERY_ENTRY_POINT(Component_NamedCallB),
        ORRERY_ENTRY_POINT(Component_NamedCallC),
        ORRERY_ENTRY_POINT(GameEntity_GetTransform),
        ORRERY_ENTRY_POINT(Component_GetOwner),
        ORRERY_ENTRY_POINT(GameEntity_ComponentAt),
        ORRERY_ENTRY_POINT(Component_IndexInOwner),
        ORRERY_ENTRY_POINT(GameEntity_IndexOfComponent),
        ORRERY_ENTRY_POINT(Component_GetComponentsIntoList),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentAlt),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentInChildren),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentInParents),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentsGeneral),
        ORRERY_ENTRY_POINT(GameEntity_FetchComponent),
        ORRERY_ENTRY_POINT(GameEntity_FetchComponentNoFlag),
        ORRERY_ENTRY_POINT(Component_FetchComponent),
        ORRERY_ENTRY_POINT(Component_GetTransform),
        ORRERY_ENTRY_POINT(Component_GetTransformAccess),
        ORRERY_ENTRY_POINT(GameEntity_GetTransformAccess),
        // The engine's own GameEntity_FindComponentInClassRange takes a class range.
        Binding("GameEntity_FindComponentInClassRange",
                static_cast<ScriptObject* (*)(ScriptObject*, ScriptObject*)>(&GameEntity_FindComponentInClassRange)),
        ORRERY_ENTRY_POINT(GameEntity_FirstRangeComponentId),
        ORRERY_ENTRY_POINT(GameEntity_FirstRangeComponentIdDirect),
        ORRERY_ENTRY_POINT(Component_GetComponentByName),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentByName),
        ORRERY_ENTRY_POINT(GameEntity_GetComponentByNameFlag),
        ORRERY_ENTRY_POINT(GameEntity_CreateNamed),
        ORRERY_ENTRY_POINT(GameEntity_FindByPath),
        ORRERY_ENTRY_POINT(GameEntity_IsActiveInHierarchy),
        ORRERY_ENTRY_POINT(GameEntity_GetActiveSelf),
        ORRERY_ENTRY_POINT(GameEntity_SetActive),
        ORRERY_ENTRY_POINT(GameEntity_SetActiveFlags),
        ORRERY_ENTRY_POINT_WITH(GameEntity_SetActiveByIds, ArrayCount<0, 1>{}),
    };
    return kTable;
}

}  // namespace orrery
