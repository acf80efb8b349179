// What immediate-mode and procedural draws issued by scripts share: the
// draw-context word every such draw hands the device (it names the program
// the device draws the primitives with; 0 is the device's default).
// Main thread.
#pragma once

#include <cstdint>

namespace orrery {

extern uint32_t g_drawContextWord;

}  // namespace orrery
