// Script entry points of the render batch exports: the sphere-entry export
// hands its id list as {pointer, count} with its two managed objects.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A negative count is an empty list.
void SphereEntryBatch_ExportScript(const int32_t* ids, int32_t count, ScriptObject* target,
                                   ScriptObject* extra);

BindingTable RenderBatchBindings();

}  // namespace orrery
