// The stored forms of bare textures, built-in textures, image textures,
// stream textures, the third texture class and resource objects, the
// project's own: the fields their setters and storage set-up write, in
// declaration order, version 1; every texture's keeps its sampler block. Device textures and backings, a
// stream's state and its refresh count are run-time: a copy's device texture is made from
// its stored pixels when it is applied.
#pragma once

#include "gfx/resource_object.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/stream_texture.h"
#include "gfx/textures/texture_class_c.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kTextureSettingsFormVersion = 1;

ORRERY_DECLARE_TRANSFER(TextureBase);
ORRERY_DECLARE_TRANSFER(GeneratedTexture);
ORRERY_DECLARE_TRANSFER(ImageTexture);
ORRERY_DECLARE_TRANSFER(StreamTexture);
ORRERY_DECLARE_TRANSFER(TextureClassC);
ORRERY_DECLARE_TRANSFER(ResourceObject);

}  // namespace orrery
