#include "gfx/gfx_module.h"

#include "gfx/passes/blit_variants.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/textures/builtin_textures.h"

namespace orrery {

// The graphics module fills no hook of a lower module yet: textures, resource
// queries and render settings are called directly. Uninstall forgets the
// copy materials and built-in textures and empties the temporary pool.
bool Gfx_Install() { return true; }
void Gfx_Uninstall() {
    TemporaryTargetPool_Clear();
    PreparedVariantTable_Reset();
    BuiltinTextures_Reset();
}

}  // namespace orrery
