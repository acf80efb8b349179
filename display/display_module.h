// Install and uninstall of the display module: its classes, the interface
// layer's managers for every context slot (shutting down frees them with what
// they hold), the root list of outermost chained components and the input
// state.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Display_Classes();
bool Display_Install();
void Display_Uninstall();

}  // namespace orrery
