// The objects module's install and uninstall routines: its hook slots start
// empty (the loader's queries, the instance-id resolve hook, the tetrahedral
// builder), so the modules above install theirs over a known state. Both are
// harmless when run twice.
#pragma once

namespace orrery {

void Objects_Install();
void Objects_Uninstall();

}  // namespace orrery
