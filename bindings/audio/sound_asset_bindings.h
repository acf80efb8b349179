// Sound assets as scripts reach them: creation, name, set-up, frequency,
// load state and sample reads and writes by whole frames.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SoundAssetBindings_Table();
void SoundAssetBindings_Register();

}  // namespace orrery
