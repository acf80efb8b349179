// Scripts configure and query the gated render-side service behind its
// availability gate: settings with exact range checks, the two settings
// lists, the size settings the render side takes through a queued device
// callback, and the ungated request, submit and pass-through calls.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The script's request record: four values, a managed array of 32-bit
// values (may be null), four more values.
struct GatedRequestRecord {
    int32_t lead[4];
    ScriptObject* values;
    int32_t trail[4];
};
static_assert(sizeof(GatedRequestRecord) == 40);
static_assert(offsetof(GatedRequestRecord, values) == 16 && offsetof(GatedRequestRecord, trail) == 24);

inline constexpr const char kGatedServiceNotAvailableMessage[] = "The gated service is not available";

BindingTable GatedServiceBindings_Bindings();
void GatedServiceBindings_RegisterBindings();

}  // namespace orrery
