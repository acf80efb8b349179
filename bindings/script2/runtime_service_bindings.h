// Script entry points that hand script text to the engine log: discarded
// (the text is still taken from the managed string), filed as an error, or
// filed as a value warning, each without an object (instance id -1). Any
// thread that may log.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kScriptLogErrorLine = 85;
inline constexpr int32_t kScriptLogWarningLine = 90;

BindingTable RuntimeServiceBindings();

}  // namespace orrery
