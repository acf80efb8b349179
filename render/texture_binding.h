// The record that binds a texture to a built-in render property. A record
// may demand one texture dimension; binding a texture of another dimension
// is logged as an error and still done.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kTextureDimensionAny = 1;

struct TextureBinding {
    int32_t textureId;
    int32_t dimension;
    int32_t requiredDimension;  // set by the owner; 1 accepts any dimension
    int32_t value;
    int32_t flag;
};
static_assert(sizeof(TextureBinding) == 20);

// Name of a dimension code for messages ("Unknown" past the table).
const char* TextureDimension_Name(int32_t dimension);

void TargetModePair_SetChecked(TextureBinding* binding, int32_t textureId, int32_t dimension, int32_t value,
                               int32_t flag, const int32_t* propertyId);

}  // namespace orrery
