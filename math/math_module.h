// The math module's install and uninstall routines: what the transforms and
// the probe geometry install into the modules below (the entity hierarchy's
// transform access, the tetrahedral builder of the probe data build) and the
// renderer type table's reader of transform nodes. Both are harmless when run
// twice.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Math_Classes();

void Math_Install();
void Math_Uninstall();

}  // namespace orrery
