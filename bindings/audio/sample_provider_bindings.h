// Sample providers as scripts reach them by id: creation, format and frame
// counts, the managed handler (held by a runtime handle of its own),
// thresholds and callbacks, the value and the sample push.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SampleProviderBindings_Table();
void SampleProviderBindings_Register();

}  // namespace orrery
