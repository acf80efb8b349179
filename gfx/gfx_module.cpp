#include "gfx/gfx_module.h"

#include "gfx/commands/command_stream.h"

namespace orrery {

// Textures, resource queries and render settings are called directly; the
// module owns the table of objects that command lists keep alive.
bool Gfx_Install() {
    RetainedObjectTable_Create();
    return true;
}

void Gfx_Uninstall() { RetainedObjectTable_Destroy(); }

}  // namespace orrery
