// The stored form of a material, the project's own, version 1: its order,
// shader, saved integers, flags, property values, name lists, tags, local
// switches, switched-off pass tags, textures, text and definition object,
// in declaration order. The shader, the textures and the definition object
// are references, so a copy of one entity keeps the shared assets. Texture
// values inside the property sheet hold device handles of this run and the
// shared block, the version and the render side's data block are run-time:
// none of them is stored; a read raises the version, so what was built for
// the material is built again.
#pragma once

#include "gfx/material.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kMaterialVersion = 1;

ORRERY_DECLARE_TRANSFER(Material);

}  // namespace orrery
