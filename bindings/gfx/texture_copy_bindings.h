// Texture copies as scripts ask for them: whole textures, one element with
// every mip, one mip of one element and a region of one mip, on the device
// and then on the CPU copies; and the copies between device records.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable TextureCopy_Bindings();
void TextureCopy_RegisterBindings();

}  // namespace orrery
