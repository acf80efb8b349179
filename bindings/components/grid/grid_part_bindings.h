// Scripts set a grid data object's per-cell layer weights, weight textures
// and dirty regions, its scatter settings and per-cell values, and its
// placed instances. The object arrives as its native GridData; each engine
// operation receives the part the entry point names. Regions, layer
// indices and instance indices outside the object are argument or index
// errors raised before anything changes. Main thread.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kScatterPrototypeIndexLine = 424;
inline constexpr int32_t kScatterPrototypeModeLine = 430;
inline constexpr int32_t kGridRetiredOperationLine = 606;

BindingTable GridPartBindings_Bindings();
void GridPartBindings_RegisterBindings();

}  // namespace orrery
