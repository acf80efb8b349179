// Whether an address a caller hands over as a function lies in the code of
// a module the process has loaded (an executable segment of the program or
// of a shared library): a data or heap address called as a function would
// end the process. It does not prove the address starts a function.
#pragma once

namespace orrery {

// Null, or an address outside every loaded executable segment: false.
// Walks the loaded modules; for calls that are not on a hot path.
bool Platform_IsCodeAddress(const void* address);

}  // namespace orrery
