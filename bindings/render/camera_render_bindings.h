// Renders a script asks a camera for (into a target, immediately, with an
// override shader, for a request), copying another camera's settings, the
// camera's state described as text, and the command lists attached to its
// render events.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraRender_Bindings();
void CameraRender_RegisterBindings();

}  // namespace orrery
