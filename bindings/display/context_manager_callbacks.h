// The managed callbacks an interface context runs before its active id
// changes, invoked for the engine side through its callback hook.
#pragma once

namespace orrery {

void ContextManagerCallbacks_Install();
void ContextManagerCallbacks_Uninstall();

}  // namespace orrery
