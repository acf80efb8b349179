// The probe query entry points: scripts make a query over the engine's baked
// lighting probes, sample it at one position or a batch of positions, and
// destroy it.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

class ProbeQuery;

// Sets the query up on the current render settings' ambient set, attached to
// the current probe data.
void ProbeQuery_SetupForScript(ProbeQuery* query);
// Blends the probes around the position into 27 coefficients and a
// four-channel occlusion; the hint is the cell to start from (-1: none) and
// becomes the cell found.
void ProbeQuery_SampleOne(ProbeQuery* query, const float* position, int32_t* hint, float* coefficients,
                          float* blend);

BindingTable ProbeQueryScript_Bindings();
void ProbeQueryScript_RegisterBindings();

}  // namespace orrery
