// Install and uninstall of the navigation module: the navigation manager
// (with its build queue) and the navigation settings (with agent type 0),
// which every navigation operation reaches through their
// global pointers. Uninstall frees them; harmless twice.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Navigation_Classes();

bool Navigation_Install();
void Navigation_Uninstall();

}  // namespace orrery
