// Start-up and shutdown of the animation module: Animation_Install puts the
// engine services the accessors call behind their hook tables;
// Animation_Uninstall clears them. The module's classes are registered
// with them. Main thread.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Animation_Classes();
bool Animation_Install();
void Animation_Uninstall();

}  // namespace orrery
