// Entry points that reach the graphics device directly: GPU buffers, vertex
// layouts, property sheets, scissor, viewport, projections and settings.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DeviceBindings_Table();
void DeviceBindings_Register();

}  // namespace orrery
