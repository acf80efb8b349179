// The render settings entry points: environment lighting, fog, reflection,
// the primary light, two references and two integer settings of the
// engine's one render settings record.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RenderSettings_Bindings();
void RenderSettings_RegisterBindings();

}  // namespace orrery
