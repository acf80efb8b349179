// What the per-renderer light lists read of a draw item's materials: for
// each material slot of a mesh renderer's item (plain or procedural), the
// material's own render queue, its shader's default queue and the shader's
// pass the lists ask about, its first (-1: the shader has no pass). Items of
// other kinds, and slots without a material, give none. The render passes
// module installs it; it reads only what the items were built with, so the
// list jobs may call it on any thread.
#pragma once

#include <cstdint>

#include "render/culling/per_renderer_lists.h"

namespace orrery {

int32_t DrawItem_LightListMaterials(const DrawItem& item, LightListMaterial* out, int32_t capacity);

}  // namespace orrery
