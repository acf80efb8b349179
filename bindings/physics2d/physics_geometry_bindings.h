// Scripts validate and fix 2D geometry values, move points through
// transforms, wrap angles and find objects by instance id.
#pragma once

#include <cstdint>

#include "physics2d/physics_geometry_ops.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

void Capsule2D_EnsureLength(const Capsule2D* capsule, Capsule2D* out);
// An invalid transform is reported (the out value is then (0, 0)).
void Transform2D_TransformPoint(const Transform2D* transform, const Vector2f* point, Vector2f* out);
void Transform2D_InverseTransformPoint(const Transform2D* transform, const Vector2f* point, Vector2f* out);
// The angle wrapped into one turn; a non-finite angle is reported and gives 0.
float Angle_Apply(float angle);
// The wrapper of a loaded object with the id, null otherwise; nothing loads.
ScriptObject* ObjectByInstanceId_Get(const int32_t* instanceId);
float MathConstant1_Get();  // half a turn (pi)
float MathConstant2_Get();  // a whole turn (2 pi)

BindingTable PhysicsGeometryBindings_Bindings();
void PhysicsGeometryBindings_RegisterBindings();

}  // namespace orrery
