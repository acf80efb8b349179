// The record that binds a texture to a built-in render property. A record
// may demand one texture dimension; binding a texture of another dimension
// is logged as an error and still done.
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"

namespace orrery {

// The device's texture slots and every other binding share one record.
using TextureBinding = BuiltinTextureSlot;

// Name of a dimension code for messages ("Unknown" past the table).
const char* TextureDimension_Name(int32_t dimension);

void TargetModePair_SetChecked(TextureBinding* binding, int32_t textureId, int32_t dimension, int32_t value,
                               int32_t flag, const int32_t* propertyId);

}  // namespace orrery
