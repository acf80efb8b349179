// Diagnostics and runtime-side entry points: script messages and
// exceptions into the engine log (naming their context object only on the
// main thread), empty managed results and outputs, the engine's named
// records, description texts, interface queries, keyed object lookups and
// fixed constants.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// Added to the script log type's mode for a logged script message.
inline constexpr uint32_t kScriptMessageModeBits = 0x804000;
inline constexpr int32_t kScriptMessageLine = 40;
// The managed classes the array results are made of.
inline constexpr char kNamedRecordClass[] = "NamedRecord";
inline constexpr char kEmptyArrayClass[] = "ScriptRecord";

BindingTable Diagnostics_Bindings();
void Diagnostics_RegisterBindings();

}  // namespace orrery
