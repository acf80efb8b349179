// Texture format names for scripts.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

// Names for scripts: the name text as a new UTF-16 buffer (label 1, handed
// to the caller) in `out`.
void FormatCode_NameForScript(int32_t code, ScriptStringView* out);   // the table's name
void FormatCode_NameViaService(int32_t code, ScriptStringView* out);  // the naming service's

}  // namespace orrery
