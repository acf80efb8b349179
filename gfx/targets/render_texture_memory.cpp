/*
 * Keeps one process-wide record of render texture memory, zeroed on first use.
 */
#include "gfx/targets/render_texture_memory.h"

namespace orrery {

RenderTextureMemoryStats& RenderTextureMemoryStats_Get() {
    static RenderTextureMemoryStats stats;
    return stats;
}

}  // namespace orrery
