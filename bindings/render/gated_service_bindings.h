// Scripts configure and query the gated render-side service behind its
// availability gate: settings with exact range checks, the two settings
// lists, the size settings the render side takes through a queued device
// callback, and the ungated request, submit and pass-through calls; they
// describe its entries, apply operations to them by handle or through a
// material's named slot, read an entry's dimensions through a slot, and
// publish an entry's values as global properties under a base name.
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

// An entry as the script lays it out: texts and the object are managed
// references (the object a wrapper, null for none).
struct ScriptGatedServiceDescriptor {
    int64_t id;
    ScriptObject* text1;
    ScriptObject* text2;
    int32_t value;
    ScriptObject* object;
};
static_assert(offsetof(ScriptGatedServiceDescriptor, text1) == 8);
static_assert(offsetof(ScriptGatedServiceDescriptor, text2) == 16);
static_assert(offsetof(ScriptGatedServiceDescriptor, value) == 24);
static_assert(offsetof(ScriptGatedServiceDescriptor, object) == 32);

// What an entry not in use is described with.
inline constexpr const char kGatedEntryDefaultText1[] = "(none)";
inline constexpr const char kGatedEntryDefaultText2[] = "(unused)";

inline constexpr const char kGatedServiceNotAvailableMessage[] = "The gated service is not available";

BindingTable GatedServiceBindings_Bindings();
void GatedServiceBindings_RegisterBindings();

}  // namespace orrery
