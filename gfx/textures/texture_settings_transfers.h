// The stored forms of stream textures and of the third texture class, the
// project's own: the fields their setters write, in declaration order,
// version 1. A stream's state and its refresh count are run-time.
#pragma once

#include "gfx/textures/stream_texture.h"
#include "gfx/textures/texture_class_c.h"
#include "serialize/transfer.h"

namespace orrery {

inline constexpr int16_t kTextureSettingsFormVersion = 1;

ORRERY_DECLARE_TRANSFER(StreamTexture);
ORRERY_DECLARE_TRANSFER(TextureClassC);

}  // namespace orrery
