// Script entry points of the small render-side components (level mask,
// colour, dirty-tracked settings, vector pair, flags and a 24-byte record),
// the two constructors bound to managed objects, a few static entry points
// and the simplification of managed point lists.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// Where the report of an unregistered level-mask component says it comes from.
inline constexpr int32_t kLevelMaskUnregisteredLine = 128;
inline constexpr int32_t kScriptConstructedRecordLine = 15;

BindingTable ComponentAccessor_Bindings();
void ComponentAccessor_RegisterBindings();

}  // namespace orrery
