// Ends the process after an unrecoverable failure (out of memory, corrupted
// allocator state). Report the reason through LogReport first.
//
//   LogReport_Simple("Out of memory", __FILE__, __LINE__);
//   Process_FatalExit();
#pragma once

namespace orrery {

[[noreturn]] void Process_FatalExit();

}  // namespace orrery
