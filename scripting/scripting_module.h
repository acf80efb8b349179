// The scripting module's install step: the hooks the object model calls when
// an object with a managed wrapper goes away.
#pragma once

namespace orrery {

bool Scripting_Install();
void Scripting_Uninstall();

}  // namespace orrery
