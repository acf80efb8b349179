#include "bindings/script7/physics_object_bindings.h"

#include "physics2d/physics_body_ops.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Bodies.
inline constexpr auto& BodyHandle_GetPosition = ScriptOutEntry<&PhysicsBody_GetPosition, TargetWord>::Call;

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(BodyHandle_GetPosition),
};

}  // namespace

BindingTable PhysicsObjectBindings_Bindings() { return kBindings; }

void PhysicsObjectBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
