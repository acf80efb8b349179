// Property-name ids straight from a managed string argument, for entry points
// that want the id and never the text.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

// The id of the text the view holds (registered when new) written to `out`;
// answers `out`. `view` is the address of an argument record's view field:
// the record's own text is not needed and stays unconverted.
const int32_t* NameToId_FromManagedString(int32_t* out, ScriptStringView* const* view);

}  // namespace orrery
