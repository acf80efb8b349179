// Script entry points between entities and their components: making the
// native entity of a new managed entity, adding components by managed type,
// and the walks from an entity to its transform and from a component to its
// owner. Object arguments are managed wrappers.
#pragma once

#include <cstdint>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr uint16_t kScriptEntityLabel = 58;
inline constexpr const char kAddComponentUnknownTypeMessage[] =
    "'%s' is not a component class the engine knows";
inline constexpr const char kAddComponentSecondTransformMessage[] =
    "An entity has exactly one transform component";

// The native entity of the managed entity being constructed: an entity with
// its transform component (of a tree of its own) as entry 0, registered,
// set up and bound to the wrapper, named after the text (none for null).
void GameEntity_CreateWithName(ScriptObject* self, const ScriptStringView* name);
// A new component of the native class of the managed type, added to the
// entity; its wrapper. A type that names no component class raises.
ScriptObject* GameEntity_AddComponent(ScriptObject* entity, ScriptObject* type);
// The wrapper of the entity's first component of the managed type's class
// or one derived from it; null when it has none (or the type names no class).
ScriptObject* GameEntity_GetComponent(ScriptObject* entity, ScriptObject* type);
// The wrapper of entry 0 of the entity's components, the transform.
ScriptObject* GameEntity_GetTransform(ScriptObject* entity);
// The wrapper of the component's owner, null when detached.
ScriptObject* Component_GetOwner(ScriptObject* component);

inline constexpr const char kComponentIndexMessage[] = "Component index out of range";

// The component at the index of the entity's list (null for a null entry);
// an index outside 0 .. count - 1 raises the index-range error.
ScriptObject* GameEntity_ComponentAt(ScriptObject* entity, int32_t index);
// The component's position in its owner's list; -1 without an owner or when
// the owner does not list it.
int32_t Component_IndexInOwner(ScriptObject* component);
// The same search from the entity; -1 for a null component.
int32_t GameEntity_IndexOfComponent(ScriptObject* entity, ScriptObject* component);

inline constexpr const char kComponentMissingOwnerMessage[] = "The component is not attached to an entity";
inline constexpr const char kComponentFetchMissingMessage[] = "There is no '%s' attached to the entity";

// Searches by managed type, every one through the engine's component search:
// into a list (appended), the first on the entity, in its children or
// parents, or with every option from the caller.
void Component_GetComponentsIntoList(ScriptObject* component, ScriptObject* type, ScriptObject* list);
ScriptObject* GameEntity_GetComponentAlt(ScriptObject* entity, ScriptObject* type);
ScriptObject* GameEntity_GetComponentInChildren(ScriptObject* entity, ScriptObject* type, bool includeInactive);
ScriptObject* GameEntity_GetComponentInParents(ScriptObject* entity, ScriptObject* type, bool includeInactive);
void GameEntity_GetComponentsGeneral(ScriptObject* entity, ScriptObject* type, bool optionA, bool recursive,
                                     bool includeInactive, bool upwards, ScriptObject* list);
// The first component of the type into the managed reference slot that ends
// at slotEnd (the 8 bytes before it). The component form raises when its
// owner has no such component.
void GameEntity_FetchComponent(ScriptObject* entity, ScriptObject* type, void* slotEnd);
void GameEntity_FetchComponentNoFlag(ScriptObject* entity, ScriptObject* type, void* slotEnd);
void Component_FetchComponent(ScriptObject* component, ScriptObject* type, void* slotEnd);
// The owner's transform; a detached component raises the missing-owner error.
ScriptObject* Component_GetTransform(ScriptObject* component);
// The 16 bytes of the owner's (or entity's) transform access.
void Component_GetTransformAccess(ScriptObject* component, TransformAccess* out);
void GameEntity_GetTransformAccess(ScriptObject* entity, TransformAccess* out);
// The first component in the class range of the managed type.
ScriptObject* GameEntity_FindComponentInClassRange(ScriptObject* entity, ScriptObject* type);
// The instance id of the entity's first component in the transform range;
// the default id for an entity that is not loaded, not an entity or has none.
void GameEntity_FirstRangeComponentId(const int32_t* entityId, int32_t* out);
void GameEntity_FirstRangeComponentIdDirect(ScriptObject* entity, int32_t* out);
// The first component whose class is named (derived classes too, unless the
// flag is clear: then the exact class only).
ScriptObject* Component_GetComponentByName(ScriptObject* component, const ScriptStringView* typeName);
ScriptObject* GameEntity_GetComponentByName(ScriptObject* entity, const ScriptStringView* typeName);
ScriptObject* GameEntity_GetComponentByNameFlag(ScriptObject* entity, const ScriptStringView* typeName,
                                                bool derived);
// A new entity (named, or with no name for null) under the entity's
// transform; its wrapper.
ScriptObject* GameEntity_CreateNamed(ScriptObject* entity, const ScriptStringView* name);
// The entity at a '/'-separated path of entity names from a root; null when
// none matches.
ScriptObject* GameEntity_FindByPath(const ScriptStringView* path);

// Calls by method name with the argument on the script objects of the
// entity's components (see scripting/named_calls.h): A the entity's own, B
// the entity's and its ancestors', C the entity's and its descendants'. A
// receiver's exception is raised into the caller after the calls stop. The
// component forms call on the component's owner.
void GameEntity_NamedCallA(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument);
void GameEntity_NamedCallB(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument);
void GameEntity_NamedCallC(ScriptObject* entity, const ScriptStringView* name, ScriptObject* argument);
void Component_NamedCallA(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument);
void Component_NamedCallB(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument);
void Component_NamedCallC(ScriptObject* component, const ScriptStringView* name, ScriptObject* argument);

bool GameEntity_IsActiveInHierarchy(ScriptObject* entity);
bool GameEntity_GetActiveSelf(ScriptObject* entity);
void GameEntity_SetActive(ScriptObject* entity, bool active);
void GameEntity_SetActiveFlags(ScriptObject* entity, bool active);
// Entities found by id in the map (nothing loaded, ids of other objects
// skipped) activated or deactivated.
void GameEntity_SetActiveByIds(const int32_t* ids, int32_t count, bool active);

BindingTable EntityComponentBindings();

}  // namespace orrery
