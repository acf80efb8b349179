/*
 * Registers the script tables of the math folder in one fixed order, geometry first and math
 * values last. The folder record carries only the address of the registering function, so building
 * the record registers nothing by itself.
 */
#include "bindings/math/math_bindings.h"

#include "bindings/math/bounds_geometry_bindings.h"
#include "bindings/math/math_value_bindings.h"
#include "bindings/math/transform_access_array_bindings.h"
#include "bindings/math/transform_access_bindings.h"
#include "bindings/math/transform_hierarchy_bindings.h"
#include "bindings/math/transform_node_ref_bindings.h"

namespace orrery {
namespace {

void RegisterMathTables() {
    Geometry_RegisterBindings();
    BindingTable_Register(TransformHierarchyBindings());
    BindingTable_Register(TransformNodeRefBindings());
    BindingTable_Register(TransformAccessBindings());
    BindingTable_Register(TransformAccessArrayBindings());
    BindingTable_Register(MathValueBindings());
}

}  // namespace

// Only the name and the registering hook are set; the other two stay null.
BindingFolder MathBindings_Folder() { return {"math", &RegisterMathTables, nullptr, nullptr}; }

}  // namespace orrery
