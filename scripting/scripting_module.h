// The scripting module's install step: the hooks the object model calls when
// an object with a managed wrapper goes away.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The binding support objects scripts reach: none has a stored form.
std::span<const EngineClass> Scripting_Classes();
bool Scripting_Install();
void Scripting_Uninstall();

}  // namespace orrery
