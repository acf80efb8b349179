// Start-up and shutdown of the image module: Image_Install sets every hook and
// registry the module provides to the modules below it, Image_Uninstall clears
// them. Both run on the main thread from the library's start-up steps; each is
// harmless when repeated.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Image_Classes();
bool Image_Install();
void Image_Uninstall();

}  // namespace orrery
