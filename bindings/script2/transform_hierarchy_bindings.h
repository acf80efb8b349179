// Script entry points of the transform hierarchy, on the managed wrapper of a
// transform component: parent and children, local and world positions.
// Vectors cross as three floats.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr const char kTransformChildOutOfRangeMessage[] = "Transform child index %d is out of range";

// Re-parents (null parent: a root); keepWorld keeps the world pose, else the
// local values.
void Transform_SetParent(ScriptObject* transform, ScriptObject* parent, bool keepWorld);
ScriptObject* Transform_GetParent(ScriptObject* transform);
void Transform_SetLocalPosition(ScriptObject* transform, const Vector3f* value);
void Transform_GetLocalPosition(ScriptObject* transform, Vector3f* out);
void Transform_GetPosition(ScriptObject* transform, Vector3f* out);
int32_t Transform_GetChildCount(ScriptObject* transform);
// The child at the index; an index outside 0 .. count - 1 raises.
ScriptObject* Transform_GetChild(ScriptObject* transform, int32_t index);

BindingTable TransformHierarchyBindings();

}  // namespace orrery
