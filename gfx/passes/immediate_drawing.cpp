#include "gfx/passes/immediate_drawing.h"

namespace orrery {

uint32_t g_drawContextWord = 0;

}  // namespace orrery
