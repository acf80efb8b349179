// The math module's install and uninstall routines: what the transforms and
// the probe geometry install into the modules below (the entity hierarchy's
// transform access, the tetrahedral builder of the probe data build) and the
// renderer type table's reader of transform nodes. Both are harmless when run
// twice.
#pragma once

namespace orrery {

void Math_Install();
void Math_Uninstall();

}  // namespace orrery
