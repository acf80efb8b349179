// The text module's start-up step: the font-face service is ready to open
// faces (FreeType itself starts with the first load); shutting down closes
// every face and frees the module's tables and layouts.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The shared font object and the native face settings: script objects with
// no stored form.
std::span<const EngineClass> Text_Classes();
bool Text_Install();
void Text_Uninstall();

}  // namespace orrery
