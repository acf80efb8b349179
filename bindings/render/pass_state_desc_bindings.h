// Script entry points beside the pass-variant bindings: the native object of
// a new managed pass-variant collection, arrays of 16-byte records handed to
// the render code (timed or not) and the tear-down of the render registry.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr uint16_t kPassVariantCollectionLabel = 58;

BindingTable PassStateDescBindings();

}  // namespace orrery
