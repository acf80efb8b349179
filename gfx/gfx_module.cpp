#include "gfx/gfx_module.h"

#include "gfx/passes/blit_variants.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/texture_load.h"

namespace orrery {

// The graphics module fills no hook of a lower module yet: textures, resource
// queries and render settings are called directly. It owns the texture-load
// pools and their read queue; uninstall also forgets the copy materials and
// built-in textures and empties the temporary pool.
bool Gfx_Install() {
    TextureLoadPools_Init();
    return true;
}
void Gfx_Uninstall() {
    TemporaryTargetPool_Clear();
    PreparedVariantTable_Reset();
    BuiltinTextures_Reset();
    TextureLoadPools_Shutdown();
}

}  // namespace orrery
