// Script entry points between entities and their components: making the
// native entity of a new managed entity, adding components by managed type,
// and the walks from an entity to its transform and from a component to its
// owner. Object arguments are managed wrappers.
#pragma once

#include <cstdint>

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

BindingTable EntityComponentBindings();

}  // namespace orrery
