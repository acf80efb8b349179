// Entry points of the shape builder: lifetime, reset, groups, bounds, the
// summary and the builder's own operations.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

struct ShapeBuilder;

BindingTable ShapeBuilderBindings_Table();
// A builder the engine made has a current segment; any other record a
// script passes (a zeroed one) is the invalid-operation error before the
// builder is read or written.
void ShapeBuilder_RequireMade(const ShapeBuilder* builder);
void ShapeBuilderBindings_Register();

}  // namespace orrery
