// The stored form of the sprite atlas, the project's own, version 1: per
// sprite key, the render fields of the packed sprite, textures and named
// references through the remap. Which keys the registry finds the atlas by
// is made again when the atlas is registered.
#pragma once

#include "components/sprite_atlas.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kSpriteAtlasVersion = 1;

ORRERY_DECLARE_TRANSFER(SpriteAtlas);

}  // namespace orrery
