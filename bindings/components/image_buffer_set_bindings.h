// Scripts create, resize and destroy image buffer sets, whose address is
// the first argument.
#pragma once

#include "components/image_buffer_set.h"
#include "scripting/binding_table.h"

namespace orrery {

BindingTable ImageBufferSetBindings_Bindings();
void ImageBufferSetBindings_RegisterBindings();

}  // namespace orrery
